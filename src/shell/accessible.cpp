#include "accessible.h"

#include "controls/accessible.h"
#include "media/accessible.h"
#include "packs/accessible.h"

#include <QFrame>
#include <QWidget>

namespace shell {

namespace {

bool IsPlayerWindow(const QWidget *w)
{
    return w->inherits("Txspf") || w->inherits("TMbFm") || w->inherits("TMaxFm") ||
           w->inherits("TWJLBFM");
}

// The windows' plain frames with no name (the sunken boxes and panels drawn
// round keys and displays) only decorate: screen readers skip them.
bool IsBareFrame(const QWidget *widget)
{
    return widget->metaObject() == &QFrame::staticMetaObject &&
           packs::AccessibleName(widget).isEmpty() && IsPlayerWindow(widget->window());
}

// The display screen, the control panel and the full-screen window are plain
// widgets made windows: Qt would give them the role of a client area, which
// screen readers do not announce as a window. The play list is a dialog. All
// four read the controls inside their decorations as their own.
QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("Txspf") || className == QLatin1String("TMbFm") ||
        className == QLatin1String("TMaxFm"))
        return new packs::FlatAccessible(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == QLatin1String("TWJLBFM"))
        return new packs::FlatAccessible(static_cast<QWidget *>(object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

void InstallAccessible()
{
    controls::InstallAccessible();
    media::InstallAccessible();
    packs::AddDecorationTest(IsBareFrame);
    QAccessible::installFactory(Factory); // Qt keeps one of each factory
}

} // namespace shell
