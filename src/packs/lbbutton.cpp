#include "lbbutton.h"

#include <QDialog>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

TLbButton::TLbButton(QWidget *parent) : TLbButton(QString(), parent) {}

TLbButton::TLbButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setAttribute(Qt::WA_Hover);
    // Connected before anyone else, so this only notes the click; the modal
    // result is applied in event() once every handler has returned.
    connect(this, &QAbstractButton::clicked, this, [this] { ++m_clicks; });
}

// Mouse release, key release, shortcut and animated click all arrive as
// events, so the click's handlers have run when the base class returns.
bool TLbButton::event(QEvent *e)
{
    // A counter, not a flag: a handler may run a nested event loop that
    // delivers further events to this button before the outer one returns.
    const quint64 before = m_clicks;
    const bool handled = QPushButton::event(e);
    if (m_clicks != before)
        applyModalResult();
    return handled;
}

void TLbButton::applyModalResult()
{
    if (m_modalResult == mrNone)
        return;
    if (auto *dialog = qobject_cast<QDialog *>(window()))
        dialog->done(m_modalResult);
}

void TLbButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool down = isDown() || isChecked();
    const bool hover = enabled && underMouse() && !down;

    QColor top(0xfa, 0xfa, 0xfb), bottom(0xdc, 0xde, 0xe2);
    if (hover) {
        top = QColor(0xff, 0xff, 0xff);
        bottom = QColor(0xe4, 0xec, 0xf6);
    } else if (down) {
        top = QColor(0xc8, 0xcb, 0xd0);
        bottom = QColor(0xe2, 0xe4, 0xe8);
    }
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setBrush(fill);
    QColor border = hover ? QColor(0x5b, 0x8d, 0xc9) : QColor(0x8a, 0x8e, 0x96);
    if (!enabled)
        border = QColor(0xb8, 0xb8, 0xb8);
    p.setPen(border);
    p.drawRoundedRect(frame, 2.5, 2.5);

    QRect textRect = rect().adjusted(3, 2, -3, -2);
    if (down)
        textRect.translate(1, 1);
    if (!icon().isNull()) {
        const QSize is = iconSize();
        const QRect iconRect(textRect.left(), textRect.center().y() - is.height() / 2 + 1,
                             is.width(), is.height());
        icon().paint(&p, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        textRect.setLeft(iconRect.right() + 4);
    }
    p.setPen(
        palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        focus.backgroundColor = bottom;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
