// The windowing system the program runs on.
#pragma once

namespace displayserver {

// In a Wayland session the program runs through XWayland: its windows place
// themselves, dock to each other and stay on top, which Wayland leaves to the
// compositor alone. A platform the user chose (QT_QPA_PLATFORM) is kept, and
// without an X server to reach (DISPLAY) Qt picks as it would. Call before
// the application object is made.
void PreferX11();

} // namespace displayserver
