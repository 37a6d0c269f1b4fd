/*
 * Filters every event of the application while an InputHold lives: user input to widgets outside
 * the open widget is swallowed, and with a key handler every key press goes to that handler
 * instead of its target. It also replaces the accessibility input gate with its own Allows check,
 * and puts the previous gate back when it is destroyed.
 */
#include "inputhold.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <utility>

namespace shell {

namespace {
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}
} // namespace

InputHold::InputHold(QWidget *open, KeyHandler keys) : m_open(open), m_keys(std::move(keys))
{
    qApp->installEventFilter(this);
    m_outerGate = packs::SetInputGate([this](const QWidget *w) { return Allows(w); });
}

InputHold::~InputHold()
{
    packs::SetInputGate(std::move(m_outerGate));
    qApp->removeEventFilter(this);
}

bool InputHold::Allows(const QWidget *w) const
{
    // False for every widget once the open widget is destroyed, since the QPointer then reads
    // null, so all input is held from then on.
    return m_open && w && (w == m_open || m_open->isAncestorOf(w));
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInput(event->type()))
        return false;
    // Window-level input is passed on to the widget under it, and judged there.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    // Key presses go to the handler before the open-widget check, so even keys typed into the open
    // widget are consumed.
    if (event->type() == QEvent::KeyPress && m_keys) {
        m_keys(*static_cast<QKeyEvent *>(event));
        return true;
    }
    return !Allows(widget);
}

} // namespace shell
