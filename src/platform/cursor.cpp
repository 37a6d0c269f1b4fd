#include "cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {
int counter = 0;

void apply(bool wasShown)
{
    const bool shown = counter >= 0;
    if (shown == wasShown || !qGuiApp)
        return;
    // One override for every window of the program, the engine's output
    // windows inside them included (they inherit the cursor of their host).
    if (shown)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}
} // namespace

int ShowCursor(bool show)
{
    const bool wasShown = counter >= 0;
    counter += show ? 1 : -1;
    apply(wasShown);
    return counter;
}

int CursorCounter()
{
    return counter;
}

void ResetCursorCounter()
{
    const bool wasShown = counter >= 0;
    counter = 0;
    apply(wasShown);
}

} // namespace platform
