/*
 * A horizontal slider whose value maps linearly onto the thumb's left edge inside the track;
 * slidergeom holds the pure arithmetic for that mapping. A left press on the thumb starts
 * Dragging, where each move recomputes the value from the pointer, snapped to Increment unless
 * Smooth. A press beside the thumb starts Paging: one Increment step at once, then one every
 * kRepeatMs from m_repeat until the thumb reaches the pointer, hits an end or the button is
 * released. Every value change goes through SetValue, which clamps, repaints, notifies
 * accessibility and emits OnChange; OnStopTracking comes from releases and from MoveTo.
 */
#include "slider.h"

#include <QAccessible>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace slidergeom {

// Width minus both margins and the thumb; the 136 px hint gives 136 - 12 - 10 = 114.
int travel(int widgetWidth)
{
    return std::max(0, widgetWidth - 2 * kMargin - kThumbWidth);
}

int thumbOffset(int value, int minValue, int maxValue, int travel)
{
    // An empty range or no room leaves the thumb at the track's start.
    if (maxValue <= minValue || travel <= 0)
        return 0;
    // The span is taken in qint64 because max - min can overflow int. Value 50 in 0..100 over 114
    // px: share 0.5, offset 57.
    const double share = double(std::clamp(value, minValue, maxValue) - qint64(minValue)) /
                         (qint64(maxValue) - minValue);
    return int(std::lround(share * travel));
}

int valueAtOffset(int offset, int minValue, int maxValue, int travel)
{
    if (maxValue <= minValue || travel <= 0)
        return minValue;
    // The inverse of thumbOffset: offset 57 of 114 over 0..100 gives 50.
    const double share = double(std::clamp(offset, 0, travel)) / travel;
    return int(minValue + std::llround(share * (qint64(maxValue) - minValue)));
}

// Rounds to the nearest step counted from minValue and steps back once if that passes maxValue.
// With min 0, max 10 and increment 4: 10 rounds to 3 steps, 12 > 10, so 8; 9 rounds to 2 steps, 8;
// -5 rounds to -1 step, -4, lifted to 0 by the final max.
int snapToIncrement(int value, int minValue, int maxValue, int increment)
{
    if (increment <= 0)
        return std::clamp(value, minValue, maxValue);
    const qint64 steps = std::llround(double(qint64(value) - minValue) / increment);
    qint64 snapped = minValue + steps * increment;
    if (snapped > maxValue)
        snapped -= increment;
    return int(std::max<qint64>(snapped, minValue));
}

} // namespace slidergeom

TSlider::TSlider(QWidget *parent) : QWidget(parent)
{
    // Each timeout takes one more page.
    m_repeat.setInterval(kRepeatMs);
    connect(&m_repeat, &QTimer::timeout, this, &TSlider::pageStep);
}

void TSlider::SetMinValue(int v)
{
    // A minimum is refused when unchanged or when it would leave less than one Increment of range.
    // SetValue(m_value) re-clamps the current value and emits OnChange only if it moved; update()
    // repaints anyway, because the thumb's position depends on the range.
    if (v == m_min || qint64(v) > qint64(m_max) - m_increment)
        return;
    m_min = v;
    SetValue(m_value);
    update();
}

void TSlider::SetMaxValue(int v)
{
    if (v == m_max || qint64(v) < qint64(m_min) + m_increment)
        return;
    m_max = v;
    SetValue(m_value);
    update();
}

void TSlider::SetValue(int v)
{
    // The accessibility event and OnChange come only after an actual change, in that order.
    v = std::clamp(v, m_min, m_max);
    if (v == m_value)
        return;
    m_value = v;
    update();
    QAccessibleValueChangeEvent changed(this, m_value);
    QAccessible::updateAccessibility(&changed);
    emit OnChange();
}

void TSlider::MoveTo(int v)
{
    SetValue(v);
    emit OnStopTracking();
}

void TSlider::SetIncrement(int v)
{
    if (v > 0)
        m_increment = v;
}

QRect TSlider::ThumbRect() const
{
    using namespace slidergeom;
    // The thumb is at most the widget's height and centred vertically; its left edge is the margin
    // plus the offset.
    const int h = std::min(kThumbHeight, height());
    const int left = kMargin + thumbOffset(m_value, m_min, m_max, travel(width()));
    return QRect(left, (height() - h) / 2, kThumbWidth, h);
}

QSize TSlider::sizeHint() const
{
    return QSize(136, 24);
}

bool TSlider::overThumb(int x) const
{
    const QRect thumb = ThumbRect();
    return x >= thumb.left() && x <= thumb.right();
}

int TSlider::pageDirection(int x) const
{
    if (overThumb(x))
        return 0;
    // -1 pages towards the minimum, +1 towards the maximum.
    return x < ThumbRect().left() ? -1 : 1;
}

void TSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Kept so pageStep can tell which side of the thumb the pointer is on; while dragging,
    // m_grabOffset keeps the thumb from jumping under the pointer.
    m_pointer = event->position().toPoint();
    if (overThumb(m_pointer.x())) {
        m_mode = Mode::Dragging;
        m_grabOffset = m_pointer.x() - ThumbRect().left();
        return;
    }
    m_mode = Mode::Paging;
    m_pageDir = pageDirection(m_pointer.x());
    // The first page is taken at once; after that the timer repeats it.
    pageStep();
    if (m_mode == Mode::Paging)
        m_repeat.start();
}

void TSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Recorded in every mode, so paging follows the pointer as it moves.
    m_pointer = event->position().toPoint();
    if (m_mode != Mode::Dragging)
        return;
    using namespace slidergeom;
    // The thumb's left edge relative to the track: pointer x 67 with grab offset 4 and margin 6
    // gives 57, which is 50 on 0..100 at width 136.
    const int offset = m_pointer.x() - m_grabOffset - kMargin;
    int v = valueAtOffset(offset, m_min, m_max, travel(width()));
    if (!m_smooth)
        v = snapToIncrement(v, m_min, m_max, m_increment);
    SetValue(v);
}

void TSlider::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The release that ends a drag of the thumb stops tracking wherever the
    // pointer is: the thumb settles on the nearest value, which on a short
    // range can leave it a few pixels from the pointer, and at the ends it
    // cannot follow at all.
    const bool endsDrag = event->button() == Qt::LeftButton && m_mode == Mode::Dragging;
    if (event->button() == Qt::LeftButton) {
        // Only the left button ends dragging or paging; other buttons still may emit
        // OnStopTracking below.
        m_repeat.stop();
        m_mode = Mode::Idle;
        update();
    }
    // Besides the end of a drag, a release over the thumb inside the widget also reports it, for
    // example when paging has brought the thumb under the pointer.
    if (endsDrag || (rect().contains(at) && overThumb(at.x())))
        emit OnStopTracking();
}

// One page towards the pointer; paging ends once the thumb has reached it.
void TSlider::pageStep()
{
    // Stops once the pointer is no longer on the side paging started towards, that is when the
    // thumb has reached or passed it, or when the mode has left Paging.
    if (m_mode != Mode::Paging || pageDirection(m_pointer.x()) != m_pageDir) {
        m_repeat.stop();
        return;
    }
    const int before = m_value;
    // The sum is taken in qint64 so a step near the int limits cannot overflow before the clamp.
    SetValue(
        int(std::clamp<qint64>(qint64(m_value) + qint64(m_pageDir) * m_increment, m_min, m_max)));
    // At either end nothing moves any more, so the timer stops.
    if (m_value == before)
        m_repeat.stop();
}

void TSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();

    // Sunken groove: dark upper edge, light lower edge.
    const qreal cy = height() / 2.0;
    // The groove runs between the margins, 5 px tall, centred; the darker fill over all but its
    // lowest 1.5 px leaves a lighter band below, and the white line under it is the lit lower
    // edge.
    const QRectF groove(slidergeom::kMargin + 1.5, cy - 2.5, width() - 2 * slidergeom::kMargin - 3,
                        5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x5d, 0x62));
    p.drawRoundedRect(groove, 2, 2);
    p.setBrush(QColor(0x2c, 0x2e, 0x32));
    p.drawRoundedRect(groove.adjusted(0, 0, 0, -1.5), 2, 2);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.drawLine(QPointF(groove.left() + 2, groove.bottom() + 0.5),
               QPointF(groove.right() - 2, groove.bottom() + 0.5));

    // Raised brushed-metal thumb.
    const QRectF thumb = QRectF(ThumbRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient metal(thumb.topLeft(), thumb.bottomLeft());
    // While dragging, the middle gradient stops are darker, so the thumb looks pressed.
    const bool down = m_mode == Mode::Dragging;
    metal.setColorAt(0.0, QColor(0xfb, 0xfb, 0xfc));
    metal.setColorAt(0.45, down ? QColor(0xc4, 0xc7, 0xcc) : QColor(0xd8, 0xdb, 0xdf));
    metal.setColorAt(0.55, down ? QColor(0xb4, 0xb8, 0xbe) : QColor(0xc6, 0xca, 0xd0));
    metal.setColorAt(1.0, QColor(0x9a, 0x9e, 0xa5));
    p.setBrush(metal);
    // The outline turns light grey when the slider is disabled.
    p.setPen(QPen(enabled ? QColor(0x4a, 0x4d, 0x52) : QColor(0x90, 0x90, 0x90), 1));
    p.drawRoundedRect(thumb, 2, 2);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1));
    p.drawLine(QPointF(thumb.left() + 1.5, thumb.top() + 1.5),
               QPointF(thumb.right() - 1.5, thumb.top() + 1.5));
    // Grip mark in the middle.
    const qreal gx = thumb.center().x();
    p.setPen(QPen(QColor(0x6a, 0x6e, 0x74), 1));
    // The grip is a dark and a light 1 px line side by side, inset 4 px from the thumb's top and
    // bottom.
    p.drawLine(QPointF(gx - 0.5, thumb.top() + 4), QPointF(gx - 0.5, thumb.bottom() - 4));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.drawLine(QPointF(gx + 0.5, thumb.top() + 4), QPointF(gx + 0.5, thumb.bottom() - 4));
}
