/*
 * Implements the anti-aliased label. A setter whose value changes the size hint relayouts and
 * repaints, while colour setters only repaint. paintEvent fills the caption's outline: the shadow
 * first, then the text over it.
 */
#include "aalabel.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <cstdlib>

TAALabel::TAALabel(QWidget *parent) : QWidget(parent)
{
    // Only the text is painted; the parent shows through everywhere else.
    setAutoFillBackground(false);
}

void TAALabel::changed()
{
    // updateGeometry lets layouts pick up the new sizeHint.
    updateGeometry();
    update();
}

void TAALabel::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    changed();
}

void TAALabel::SetFont(const QFont &f)
{
    setFont(f);
    changed();
}

void TAALabel::SetColor(const QColor &c)
{
    m_color = c;
    update();
}

void TAALabel::SetShadowOffsetX(int dx)
{
    m_shadowX = dx;
    changed();
}

void TAALabel::SetShadowOffsetY(int dy)
{
    m_shadowY = dy;
    changed();
}

void TAALabel::SetShadowColor(const QColor &c)
{
    m_shadowColor = c;
    update();
}

void TAALabel::SetGradient(bool on)
{
    m_gradient = on;
    update();
}

void TAALabel::SetGradientStartColor(const QColor &c)
{
    m_gradientStart = c;
    update();
}

void TAALabel::SetGradientEndColor(const QColor &c)
{
    m_gradientEnd = c;
    update();
}

QPainterPath TAALabel::TextPath() const
{
    QPainterPath path;
    // The baseline sits at the font's ascent, so the outline's top lands at y = 0.
    path.addText(QPointF(0, QFontMetricsF(font()).ascent()), font(), m_caption);
    return path;
}

QSize TAALabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Leaves room for the shadow on either side: an advance of 50.2 and a shadow of -3 give a
    // width of 51 + 3 = 54.
    return QSize(int(std::ceil(fm.horizontalAdvance(m_caption))) + std::abs(m_shadowX),
                 int(std::ceil(fm.height())) + std::abs(m_shadowY));
}

void TAALabel::paintEvent(QPaintEvent *)
{
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath text = TextPath();
    // A shadow up or left moves the text instead, so neither leaves the widget.
    text.translate(std::max(0, -m_shadowX), std::max(0, -m_shadowY));
    // With offsets -3 and 2, the text is moved 3 right and its shadow is filled at x 0, y 2, under
    // the text.
    if (m_shadowX != 0 || m_shadowY != 0)
        p.fillPath(text.translated(m_shadowX, m_shadowY), m_shadowColor);
    if (m_gradient) {
        // The gradient spans only the text's own height, whatever the widget's height.
        const QRectF box = text.boundingRect();
        QLinearGradient fill(0, box.top(), 0, box.bottom());
        fill.setColorAt(0, m_gradientStart);
        fill.setColorAt(1, m_gradientEnd);
        p.fillPath(text, fill);
    } else {
        p.fillPath(text, m_color);
    }
}
