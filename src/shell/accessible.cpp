#include "accessible.h"

#include "controls/accessible.h"
#include "media/accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace shell {

namespace {

// The display screen, the control panel and the full-screen window are plain
// widgets made windows: Qt would give them the role of a client area, which
// screen readers do not announce as a window.
QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("Txspf") || className == QLatin1String("TMbFm") ||
        className == QLatin1String("TMaxFm"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessible()
{
    controls::InstallAccessible();
    media::InstallAccessible();
    QAccessible::installFactory(Factory); // Qt keeps one of each factory
}

} // namespace shell
