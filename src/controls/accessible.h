// What screen readers see of the program's own controls: the speed buttons
// (push buttons, or check boxes and radio buttons where grouped) and the
// bevel frame panels: a named one is a panel, one without a name is left out
// and its children read in its place.
#pragma once

namespace controls {

// Installs the interfaces' factory (and the packs' one beneath it); a second
// call changes nothing. Call it before the first window is built.
void InstallAccessible();

} // namespace controls
