#include "sessionbus.h"

#include <QDBusConnection>
#include <QFileInfo>

namespace sessionbus {

bool Available()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QDBusConnection::sessionBus().isConnected();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // No address and no socket: asking for the bus could start one (X11
    // autolaunch), which is not ours to do.
    if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return false;
    return QDBusConnection::sessionBus().isConnected();
}

QDBusConnection Connection()
{
    return QDBusConnection::sessionBus();
}

} // namespace sessionbus
