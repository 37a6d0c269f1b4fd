/*
 * In a Wayland session that also offers an X display, points the toolkit at its X11 backend,
 * unless a platform was already chosen in the environment.
 */
#include "session.h"

#include <QByteArray>
#include <QtGlobal>

namespace session {

void PreferX11()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                         qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (wayland)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

} // namespace session
