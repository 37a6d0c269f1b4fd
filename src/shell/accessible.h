// What screen readers see of the program: the interfaces of its own controls
// (controls, packs, media) and its windows as windows.
#pragma once

namespace shell {

// Installs every factory; a second call changes nothing. Call it before the
// first window is built.
void InstallAccessible();

} // namespace shell
