/*
 * Opens only valid http or https addresses, through the desktop's default handler.
 */
#include "webpage.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool OpenWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    // False also when the desktop cannot open it.
    return QDesktopServices::openUrl(url);
}

} // namespace platform
