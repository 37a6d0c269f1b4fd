// Commands from outside the windows (the desktop's media keys, a later
// launch, a message about either) wait while a medium opens: the control
// panel keeps painting meanwhile and holds its keys back, and such a command
// runs once the medium has opened.
#pragma once

#include <QObject>

#include <functional>

class TMbFm;

namespace shell {

// Runs `command` at once when no medium is opening on the panel, else once
// none is. Dropped when `context` or the panel goes first.
void RunWhenIdle(const TMbFm &panel, const QObject *context, std::function<void()> command);

} // namespace shell
