/*
 * Sets QT_QPA_PLATFORM to xcb when a Wayland session also offers an X display and the user chose
 * no platform.
 */
#include "displayserver.h"

#include <QByteArray>
#include <QtGlobal>

namespace displayserver {

void PreferX11()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                         qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (wayland)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

} // namespace displayserver
