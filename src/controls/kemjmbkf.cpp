#include "controls/kemjmbkf.h"

#include "platform/windowmanager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace kemjmbk {

namespace {

int ClampByte(long long v)
{
    if (v < 0)
        v = 0;
    if (v > 255)
        v = 255;
    return int(v);
}

} // namespace

TColor Shade(TColor base, int d)
{
    return MakeColor(ClampByte(RedOf(base) - (long long)d), ClampByte(GreenOf(base) - (long long)d),
                     ClampByte(BlueOf(base) - (long long)d));
}

int RingDelta(Edge edge, bool raised, int ring)
{
    switch (edge) {
    case Edge::Bottom:
        return raised ? 46 - 3 * ring : -10 - ring;
    case Edge::Top:
        return raised ? -10 - ring : 16 - 3 * ring;
    case Edge::Left:
        return raised ? 22 - 3 * ring : 12 - 3 * ring;
    case Edge::Right:
        return raised ? 36 - 3 * ring : -12 - 3 * ring;
    }
    return 0;
}

TColor RingColor(TColor base, bool raised, Edge edge, int ring)
{
    return Shade(base, RingDelta(edge, raised, ring));
}

int LastDrawnRing(int swsi, int width, int height)
{
    return std::min(swsi, std::max(width, height) - 1);
}

QRect LinePixels(QPoint from, QPoint to)
{
    if (from.y() == to.y()) {
        if (to.x() > from.x())
            return QRect(QPoint(from.x(), from.y()), QPoint(to.x() - 1, from.y()));
        if (to.x() < from.x())
            return QRect(QPoint(to.x() + 1, from.y()), QPoint(from.x(), from.y()));
        return {};
    }
    if (from.x() == to.x()) {
        if (to.y() > from.y())
            return QRect(QPoint(from.x(), from.y()), QPoint(from.x(), to.y() - 1));
        return QRect(QPoint(from.x(), to.y() + 1), QPoint(from.x(), from.y()));
    }
    return {};
}

} // namespace kemjmbk

using namespace kemjmbk;

namespace {

// One frame of the panel's own bevel: top and left in `top`, right and bottom
// (with the two far corners) in `bottom`; shrinks `r` by `width` pixels.
void Frame3D(QPainter &p, QRect &r, const QColor &top, const QColor &bottom, int width)
{
    for (int k = 0; k < width && r.width() > 0 && r.height() > 0; ++k) {
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), top);
        p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), top);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottom);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottom);
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace

TKemJMBK::TKemJMBK(QWidget *owner) : QWidget(owner), m_owner(owner)
{
    // Every pixel is ours to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TKemJMBK::~TKemJMBK() = default;

void TKemJMBK::Loaded()
{
    m_ready = true;
}

void TKemJMBK::SetSWSI(int value)
{
    m_swsi = value;
    // A hidden panel has nothing on screen to refresh; its next paint draws
    // the same picture.
    if (m_ready)
        repaint();
}

void TKemJMBK::SetKemSZT(bool value)
{
    // Deliberately no repaint: the new look shows with the next paint.
    m_kemSZT = value;
    m_ready = true;
}

TKemJMBK::TColor TKemJMBK::Color() const
{
    if (m_parentColor) {
        if (auto *panel = qobject_cast<TKemJMBK *>(parentWidget()))
            return panel->Color();
        return clBtnFace;
    }
    return m_color;
}

void TKemJMBK::SetColor(TColor value)
{
    if (value == m_color && !m_parentColor)
        return;
    m_color = value;
    m_parentColor = false;
    update();
}

void TKemJMBK::SetParentColor(bool value)
{
    if (value == m_parentColor)
        return;
    m_parentColor = value;
    update();
}

void TKemJMBK::SetCaption(const QString &value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    update();
}

void TKemJMBK::SetAlignment(Qt::Alignment value)
{
    m_alignment = value & Qt::AlignHorizontal_Mask;
    update();
}

void TKemJMBK::SetBevelOuter(TBevelCut value)
{
    m_bevelOuter = value;
    update();
}

void TKemJMBK::SetBevelInner(TBevelCut value)
{
    m_bevelInner = value;
    update();
}

void TKemJMBK::SetBevelWidth(int value)
{
    m_bevelWidth = std::max(1, value);
    update();
}

void TKemJMBK::SetBorderWidth(int value)
{
    m_borderWidth = std::max(0, value);
    update();
}

void TKemJMBK::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const TColor colour = Color();

    // The plain panel first: fill, its own bevels, border and caption.
    p.fillRect(rect(), ResolveColor(colour, pal));
    QRect r = rect();
    auto bevel = [&](TBevelCut cut) {
        if (cut == TBevelCut::bvNone)
            return;
        const bool lowered = cut == TBevelCut::bvLowered;
        const QColor light = ResolveColor(clBtnHighlight, pal);
        const QColor dark = ResolveColor(clBtnShadow, pal);
        Frame3D(p, r, lowered ? dark : light, lowered ? light : dark, m_bevelWidth);
    };
    bevel(m_bevelOuter);
    r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    bevel(m_bevelInner);
    if (!m_caption.isEmpty()) {
        p.setPen(pal.color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(r, int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, m_caption);
    }

    // The moulded band: ring i of each edge, bottom, top, left, right, each
    // line including its start and excluding its end.
    const int w = width() - 1;
    const int h = height() - 1;
    const int last = LastDrawnRing(m_swsi, width(), height());
    for (int i = 0; i <= last; ++i) {
        auto line = [&](Edge edge, QPoint from, QPoint to) {
            const QRect px = LinePixels(from, to);
            if (!px.isEmpty())
                p.fillRect(px, ResolveColor(RingColor(colour, m_kemSZT, edge, i), pal));
        };
        line(Edge::Bottom, {i, h - i}, {w - i, h - i});
        line(Edge::Top, {i, i}, {w - i, i});
        line(Edge::Left, {i, i}, {i, h - i});
        line(Edge::Right, {w - i, i}, {w - i, h - i});
    }
}

QWidget *TKemJMBK::DraggedWindow() const
{
    // A panel without an owner drags the window it sits in.
    return m_owner ? m_owner->window() : const_cast<TKemJMBK *>(this)->window();
}

void TKemJMBK::StartWindowDrag(QPoint globalPos)
{
    QWidget *win = DraggedWindow();
    m_clicked = false;
    // The window manager's own move when it offers one (startSystemMove);
    // without one (offscreen, a bare X server) we move the window ourselves
    // from the press offset until the button comes up.
    if (QWindow *handle = win->windowHandle(); handle && handle->startSystemMove()) {
        m_systemMove = true;
        return;
    }
    m_dragging = true;
    m_dragOffset = globalPos - win->pos();
}

void TKemJMBK::PressAt(QMouseEvent *event)
{
    m_systemMove = false;
    emit MouseDown(event->button(), event->position().toPoint());
    if (m_sfyd && event->button() == Qt::LeftButton)
        StartWindowDrag(event->globalPosition().toPoint());
}

void TKemJMBK::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_clicked = true;
    PressAt(event);
}

void TKemJMBK::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit DblClick();
    PressAt(event);
}

void TKemJMBK::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Like the system's move loop, a window drag keeps its moves and its
        // release to itself.
        if (event->buttons() & Qt::LeftButton) {
            DraggedWindow()->move(event->globalPosition().toPoint() - m_dragOffset);
            return;
        }
        m_dragging = false; // the release went elsewhere
    }
    emit MouseMove(event->position().toPoint());
}

void TKemJMBK::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_systemMove && event->button() == Qt::LeftButton) {
        // The manager's move takes the release for itself; one that reaches
        // us came before the move began (a busy manager), which would then
        // hold the keyboard until the next click.
        m_systemMove = false;
        windowmanager::CancelSystemMove(DraggedWindow());
    }
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        return;
    }
    if (event->button() == Qt::LeftButton && m_clicked) {
        m_clicked = false;
        if (rect().contains(event->position().toPoint()))
            emit Click();
    }
    emit MouseUp(event->button(), event->position().toPoint());
}
