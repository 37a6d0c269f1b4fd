/*
 * Draws a whole number as a centred row of seven-segment digits. paintEvent turns the value into a
 * fixed-width string with digitString, each character into a bit mask with segmentMask, and each
 * cell from DigitRect into seven polygons with segmentPolygons; bit s of the mask picks the lit or
 * unlit brush for polygon s. Setters that change the digit count or size relayout and repaint,
 * while the colour and value setters only repaint. ReadTogetherWith links two displays and keeps a
 * flag on the partner it points to.
 */
#include "lcddisplay.h"

#include "colors.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kDigitGap = 3; // pixels between two digit cells
// SetNumDigits clamps to 1..10; ten is the number of digits in the largest int (2147483647), so at
// the maximum no value is cut.
constexpr int kMaxDigits = 10;

// A segment is a long hexagon between two joint points, pointed at both ends.
QPolygonF horizontalSegment(qreal x0, qreal x1, qreal y, qreal t, qreal gap)
{
    // h is half the thickness: the two points sit on the centre line y and the shoulders h above
    // and below it. The gap pulls both ends in so segments meeting at a joint do not touch; with
    // x0 = 0, x1 = 10, t = 5 and gap = 1 the tips are at x = 1 and x = 9.
    const qreal h = t / 2;
    const qreal a = x0 + gap;
    const qreal b = x1 - gap;
    return QPolygonF(
        {{a, y}, {a + h, y - h}, {b - h, y - h}, {b, y}, {b - h, y + h}, {a + h, y + h}});
}

// The same hexagon turned upright, with its tips on the centre line x.
QPolygonF verticalSegment(qreal x, qreal y0, qreal y1, qreal t, qreal gap)
{
    const qreal h = t / 2;
    const qreal a = y0 + gap;
    const qreal b = y1 - gap;
    return QPolygonF(
        {{x, a}, {x + h, a + h}, {x + h, b - h}, {x, b}, {x - h, b - h}, {x - h, a + h}});
}

} // namespace

namespace lcd {

QString digitString(int value, int numDigits)
{
    if (numDigits <= 0)
        return {};
    // A negative value gives dashes only, e.g. -5 on 2 digits is "--".
    if (value < 0)
        return QString(numDigits, QLatin1Char('-'));
    const QString digits = QString::number(value);
    // A longer number keeps its leading digits: 1234 on 2 digits is "12".
    if (digits.size() >= numDigits)
        return digits.left(numDigits);
    // Zero-padding on the left: 7 on 3 digits is "007".
    return QString(numDigits - digits.size(), QLatin1Char('0')) + digits;
}

unsigned segmentMask(QChar c)
{
    static constexpr unsigned kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                             0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Digits index the table by their offset from '0'.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return kDigits[c.unicode() - '0'];
    if (c == QLatin1Char('-'))
        return 0x40;
    return 0;
}

std::array<QPolygonF, 7> segmentPolygons(const QRectF &cell)
{
    // Thickness from the smaller of the width and half the height; the default 13 x 23 cell gives
    // min(13, 11.5) / 4.5 ≈ 2.56, gap ≈ 0.51. The floor of 1.5 keeps very small cells readable.
    const qreal t = std::max<qreal>(1.5, std::min(cell.width(), cell.height() / 2) / 4.5);
    const qreal gap = t / 5;
    // Joints are inset by half a thickness so each segment's outer edge stays inside the cell.
    const qreal x0 = cell.left() + t / 2;
    const qreal x1 = cell.right() - t / 2;
    const qreal y0 = cell.top() + t / 2;
    const qreal ym = cell.center().y();
    const qreal y1 = cell.bottom() - t / 2;
    // Order a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle,
    // so index s matches bit s of segmentMask.
    return {horizontalSegment(x0, x1, y0, t, gap), verticalSegment(x1, y0, ym, t, gap),
            verticalSegment(x1, ym, y1, t, gap),   horizontalSegment(x0, x1, y1, t, gap),
            verticalSegment(x0, ym, y1, t, gap),   verticalSegment(x0, y0, ym, t, gap),
            horizontalSegment(x0, x1, ym, t, gap)};
}

} // namespace lcd

TLcdDisplay::TLcdDisplay(QWidget *parent)
    : QWidget(parent), m_lit(packs::fromBgr(packs::kPaleCyan)), m_unlit(128, 128, 128)
{}

void TLcdDisplay::SetNumDigits(int n)
{
    // Equal counts skip the relayout and repaint.
    n = std::clamp(n, 1, kMaxDigits);
    if (n == m_numDigits)
        return;
    m_numDigits = n;
    updateGeometry();
    update();
}

void TLcdDisplay::SetValue(int v)
{
    if (v == m_value)
        return;
    m_value = v;
    update();
}

void TLcdDisplay::ReadTogetherWith(TLcdDisplay *next)
{
    // The old partner loses its flag before the new one gets it; nullptr just unlinks. m_readWith
    // is a QPointer, so a deleted partner reads as null.
    if (m_readWith)
        m_readWith->m_readByOther = false;
    m_readWith = next;
    if (next)
        next->m_readByOther = true;
}

void TLcdDisplay::SetDigitWidth(int w)
{
    // Width and height are floored and always relayout, even when unchanged.
    m_digitWidth = std::max(w, 3);
    updateGeometry();
    update();
}

void TLcdDisplay::SetDigitHeight(int h)
{
    m_digitHeight = std::max(h, 5);
    updateGeometry();
    update();
}

void TLcdDisplay::SetBackgroundColor(const QColor &c)
{
    m_background = c;
    update();
}

void TLcdDisplay::SetLitColor(const QColor &c)
{
    m_lit = c;
    update();
}

void TLcdDisplay::SetUnlitColor(const QColor &c)
{
    m_unlit = c;
    update();
}

QRectF TLcdDisplay::DigitRect(int i) const
{
    // Example: 2 digits of 13 px with a 3 px gap make a 29 px row; in a 33 px wide widget digit 0
    // starts at x = 2 and digit 1 at x = 18. The cell is centred vertically too.
    const int rowWidth = m_numDigits * m_digitWidth + (m_numDigits - 1) * kDigitGap;
    const qreal left = (width() - rowWidth) / 2.0 + i * (m_digitWidth + kDigitGap);
    const qreal top = (height() - m_digitHeight) / 2.0;
    return QRectF(left, top, m_digitWidth, m_digitHeight);
}

QSize TLcdDisplay::sizeHint() const
{
    // The row plus 4 px across and 2 px down; the defaults give 33 x 25.
    return QSize(m_numDigits * m_digitWidth + (m_numDigits - 1) * kDigitGap + 4, m_digitHeight + 2);
}

void TLcdDisplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background is filled before antialiasing is switched on; NoPen makes the segments
    // fill-only.
    p.fillRect(rect(), m_background);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // digitString pads or cuts to m_numDigits, which is at least 1, so each cell gets one
    // character.
    const QString shown = lcd::digitString(m_value, m_numDigits);
    for (int i = 0; i < shown.size(); ++i) {
        const unsigned mask = lcd::segmentMask(shown.at(i));
        const auto segments = lcd::segmentPolygons(DigitRect(i));
        for (int s = 0; s < 7; ++s) {
            // Unlit segments are still drawn, in the unlit colour.
            p.setBrush((mask >> s) & 1 ? m_lit : m_unlit);
            p.drawPolygon(segments[std::size_t(s)]);
        }
    }
}
