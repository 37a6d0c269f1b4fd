#include "dialogsinfront.h"

#include "platform/windowmanager.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QWindow>

namespace shell {

namespace {

bool IsDialog(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Dialog || type == Qt::Sheet);
}

// A shown window of the program that a dialog may belong to: not a menu, a
// tip or the dialog itself.
bool CanOwn(const QWidget *w, const QWidget *dialog)
{
    if (!w || w == dialog || !w->isWindow() || !w->isVisible())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

QWidget *WidgetOf(const QWindow *window)
{
    if (!window)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// The window and those it belongs to, in turn (a file dialog, the play list
// it was opened from, the display screen the play list belongs to).
QList<const QWidget *> Chain(const QWidget *w)
{
    QList<const QWidget *> chain;
    while (w && !chain.contains(w) && chain.size() < 16) {
        chain << w;
        w = w->windowHandle() ? WidgetOf(w->windowHandle()->transientParent()) : nullptr;
    }
    return chain;
}

bool ShownTopmost(const QWidget *w)
{
    return w->isVisible() && windowmanager::IsTopmost(w);
}

bool ReachesTopmost(const QWidget *w)
{
    for (const QWidget *c : Chain(w))
        if (ShownTopmost(c))
            return true;
    return false;
}

// A topmost window of the program is shown that would cover the dialog.
bool TopmostShown(const QWidget *dialog)
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != dialog && ShownTopmost(w))
            return true;
    return false;
}

} // namespace

DialogsInFront::DialogsInFront()
{
    qApp->installEventFilter(this);
}

DialogsInFront::~DialogsInFront()
{
    qApp->removeEventFilter(this);
}

QWidget *DialogsInFront::OwnerFor(const QWidget *dialog)
{
    QWidget *active = QApplication::activeWindow();
    if (!CanOwn(active, dialog) || Chain(active).contains(dialog))
        active = nullptr;
    if (active && ReachesTopmost(active))
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (CanOwn(w, dialog) && windowmanager::IsTopmost(w) && !Chain(w).contains(dialog))
            return w;
    return active;
}

bool DialogsInFront::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() ||
        !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!IsDialog(w))
        return false;
    // The show comes before the window maps: what is set here holds as it does.
    if (type == QEvent::Show)
        Opening(w);
    else
        Closing(w);
    return false;
}

void DialogsInFront::Opening(QWidget *dialog)
{
    QWidget *active = QApplication::activeWindow();
    m_returnTo.insert(dialog, CanOwn(active, dialog) ? active : nullptr);
    // Belonging to its owner, the window manager keeps the dialog above it
    // and in its band.
    QWidget *owner = OwnerFor(dialog);
    if (owner && dialog->windowHandle() && owner->windowHandle())
        dialog->windowHandle()->setTransientParent(owner->windowHandle());
    // And in the band itself, for managers that do not lift a dialog with its owner.
    const bool band = TopmostShown(dialog);
    if (band || windowmanager::IsTopmost(dialog))
        windowmanager::SetTopmost(dialog, band);
    windowmanager::KeepPositionTrue(dialog);
    windowmanager::Activate(dialog);
}

void DialogsInFront::Closing(QWidget *dialog)
{
    QWidget *back = m_returnTo.take(dialog);
    if (!back || !back->isVisible())
        back =
            dialog->windowHandle() ? WidgetOf(dialog->windowHandle()->transientParent()) : nullptr;
    // Unless another window has taken the keyboard meanwhile: with no window
    // manager nothing else would give it back.
    const QWidget *active = QApplication::activeWindow();
    if (back && back->isVisible() && (!active || active == dialog))
        windowmanager::Activate(back);
}

} // namespace shell
