// Opens a web address in the desktop's default browser.
#pragma once

class QUrl;

namespace platform {

// Hands url to the desktop (xdg-open or the portal), never through a shell;
// false when the desktop could not be asked. Only http and https are opened.
bool OpenWebPage(const QUrl &url);

} // namespace platform
