// The desktop's session bus, used only when it is already there.
#pragma once

class QDBusConnection;

namespace sessionbus {

// True when the session bus can be reached without starting one: its address
// is in the environment or its socket is in the user's runtime folder. Without
// it every desktop service is skipped, silently and at once.
bool Available();

// The session bus connection; call only when Available().
QDBusConnection Connection();

} // namespace sessionbus
