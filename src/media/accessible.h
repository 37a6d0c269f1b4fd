// What screen readers see of the media device's button bar: a tool bar of
// push buttons, one for each visible button, pressed as the pointer does.
#pragma once

namespace media {

// Installs the bar's factory; a second call changes nothing. Call it before
// the first bar is built.
void InstallAccessible();

} // namespace media
