// SIGTERM and SIGINT, turned into a call on the UI thread, so the program can
// close its media devices and windows as it does when the user quits.
#pragma once

#include <functional>

namespace termination {
// Installs the handlers; onSignal runs from the event loop. Call once.
void OnTerminationSignal(std::function<void()> onSignal);
} // namespace termination
