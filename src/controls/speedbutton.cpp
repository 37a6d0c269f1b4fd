/*
 * Draws and drives a hand-painted push button that can be flat, grouped so that one member stays
 * down, and backed by a colour gradient. Free functions in the speedbutton namespace compute
 * gradient lines, glyph and caption positions, see-through glyphs and the etched disabled glyph,
 * and paintEvent combines them on each paint. Mouse handlers move m_state between up, down, held
 * and disabled, while m_pressing and m_hovered follow the pointer. The group setters call
 * GroupPressed on sibling buttons of the same parent. RebuildImages must run whenever the glyph,
 * the image count or the application palette changes, because ImageFor only reads the cached
 * m_images.
 */
#include "speedbutton.h"

#include "packs/colors.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace speedbutton {

// Example: s = 0, e = 255, n = 4 gives 63.75 per line, so i = 1 yields 64 and i = 2 yields 127.5,
// which rounds to 128. A falling channel takes the mirrored branch, so s = 255, e = 0, i = 1
// yields 191. Equal ends also take that branch and give s.
int GradientLevel(int s, int e, int n, int i)
{
    // An n of zero or less would divide by zero, so the start level is returned.
    if (n <= 0)
        return s;
    // nearbyint rounds in the current mode: to nearest, ties to even.
    if (e > s)
        return s + int(std::nearbyint((long double)(e - s) / n * i));
    return s - int(std::nearbyint((long double)(s - e) / n * i));
}

// i stops at n - 1, so the last line falls one step short of end: n = 4 from 0 to 255 gives 0, 64,
// 128, 191. A non-positive n leaves the vector empty.
std::vector<QColor> GradientLines(const QColor &start, const QColor &end, int n)
{
    std::vector<QColor> lines;
    for (int i = 0; i < n; ++i)
        lines.emplace_back(GradientLevel(start.red(), end.red(), n, i),
                           GradientLevel(start.green(), end.green(), n, i),
                           GradientLevel(start.blue(), end.blue(), n, i));
    return lines;
}

Placement PlaceGlyphAndCaption(const QRect &client, QSize glyph, QSize caption,
                               TButtonLayout layout, int margin, int spacing)
{
    // across means glyph and caption sit side by side, so the main axis is horizontal; otherwise
    // the main axis is vertical.
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    const bool hasGlyph = !glyph.isEmpty();
    const bool hasCaption = !caption.isEmpty();
    // An absent part is zeroed because an invalid QSize is -1 by -1, which would otherwise shift
    // the sums below.
    if (!hasGlyph)
        glyph = QSize(0, 0);
    if (!hasCaption)
        caption = QSize(0, 0);
    // With one of the two missing there is nothing to space.
    if (!hasGlyph || !hasCaption)
        spacing = 0;

    // avail and cross are the client's extent along and across the main axis; g and t are the two
    // parts' extents along it.
    const int avail = across ? client.width() : client.height();
    const int cross = across ? client.height() : client.width();
    const int g = across ? glyph.width() : glyph.height();
    const int t = across ? caption.width() : caption.height();
    // Example along a 100-wide client with a 16 glyph and a 40 caption: with both -1, spacing =
    // margin = (100 - 56) / 3 = 14, so the glyph is at 14 and the caption at 44. With margin -1
    // and spacing 4, margin is (100 - 60) / 2 = 20. Integer division leaves any remainder after
    // the caption.
    if (margin == -1) {
        if (spacing == -1) {
            spacing = (avail - (g + t)) / 3;
            margin = spacing;
        } else {
            margin = (avail - (g + spacing + t)) / 2;
        }
    } else if (spacing == -1) {
        // With margin 4 this gives (100 - 20 - 40) / 2 = 20, putting the caption at 40..80,
        // centred in the 80 pixels left after the margin and the glyph.
        spacing = (avail - (margin + g) - t) / 2;
    }

    int glyphAt, captionAt;
    if (layout == blGlyphLeft || layout == blGlyphTop) {
        glyphAt = margin;
        captionAt = margin + g + spacing;
    } else {
        // blGlyphRight and blGlyphBottom count the margin from the far edge and place the caption
        // before the glyph.
        glyphAt = avail - margin - g;
        captionAt = glyphAt - spacing - t;
    }
    // Adding 1 before halving rounds an odd leftover up: a cross of 41 and a 16 glyph give (25 +
    // 1) / 2 = 13.
    const int glyphCross = (cross - (across ? glyph.height() : glyph.width()) + 1) / 2;
    const int captionCross = (cross - (across ? caption.height() : caption.width()) + 1) / 2;

    Placement p;
    if (across) {
        p.glyph = client.topLeft() + QPoint(glyphAt, glyphCross);
        p.caption = QRect(client.topLeft() + QPoint(captionAt, captionCross), caption);
    } else {
        p.glyph = client.topLeft() + QPoint(glyphCross, glyphAt);
        p.caption = QRect(client.topLeft() + QPoint(captionCross, captionAt), caption);
    }
    return p;
}

QPixmap MaskedGlyph(const QPixmap &glyph)
{
    // A null pixmap, or one with its own alpha, is returned unchanged.
    if (glyph.isNull() || glyph.hasAlphaChannel())
        return glyph;
    // Converting to ARGB32 makes every scanline a run of QRgb values, which the cast below relies
    // on.
    QImage img = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel is the key: every pixel exactly equal to it becomes fully transparent,
    // wherever it lies.
    const QRgb key = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    QPixmap result = QPixmap::fromImage(img);
    // The result keeps the source's device pixel ratio, so it draws at the same logical size.
    result.setDevicePixelRatio(glyph.devicePixelRatio());
    return result;
}

QPixmap DeriveDisabled(const QPixmap &up, const QColor &highlight, const QColor &shadow)
{
    if (up.isNull())
        return {};
    const QImage src = up.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // step is the device pixel ratio rounded and at least 1. At ratio 2 the highlight moves two
    // device pixels, which is one logical pixel.
    const int step = std::max(1, int(std::lround(up.devicePixelRatio())));
    // A pixel counts as dark when it is more than half opaque and its grey level is below 128.
    // Only dark pixels are copied, in the flat highlight or shadow colour.
    auto dark = [&](int x, int y) {
        const QRgb px = src.pixel(x, y);
        return qAlpha(px) > 127 && qGray(px) < 128;
    };
    // Highlight first, one (logical) pixel down and right, so the shadow copy lies over it.
    for (const auto &[d, colour] : {std::pair{step, highlight.rgb()}, {0, shadow.rgb()}})
        for (int y = 0; y + d < src.height(); ++y)
            for (int x = 0; x + d < src.width(); ++x)
                if (dark(x, y))
                    out.setPixel(x + d, y + d, colour);
    QPixmap result = QPixmap::fromImage(out);
    result.setDevicePixelRatio(up.devicePixelRatio());
    return result;
}

} // namespace speedbutton

using namespace speedbutton;

TKemSpeedButton::TKemSpeedButton(QWidget *parent) : QAbstractButton(parent)
{
    // A speed button never takes the keyboard focus; keys go to its form.
    setFocusPolicy(Qt::NoFocus);
    // Moves without a button held reach the button too: tracking follows them.
    setMouseTracking(true);
    // sizeHint returns the current size, so this starting size is also the hint until the button
    // is resized.
    resize(225, 41);
}

TKemSpeedButton::~TKemSpeedButton() = default;

QPalette TKemSpeedButton::SystemColours()
{
    // The application palette is used, not this widget's, so palettes inherited from parents do
    // not change frames, faces or the disabled glyph.
    return QApplication::palette();
}

QColor TKemSpeedButton::ButtonFace() const
{
    return packs::ResolveColor(packs::clBtnFace, SystemColours());
}

QColor TKemSpeedButton::CaptionColor() const
{
    // m_captionColor stays invalid until MouseEnter or MouseLeave sets it from Color2 or Color1.
    return m_captionColor.isValid() ? m_captionColor : palette().color(QPalette::WindowText);
}

// repaint paints at once, whereas update only schedules a paint, so changes to the hover colour
// and the Kem settings show immediately.
void TKemSpeedButton::RepaintNow()
{
    // A button not yet on screen draws the same picture at its first paint.
    if (isVisible())
        repaint();
}

void TKemSpeedButton::SetColor3(TColor value)
{
    m_color3 = value;
    RepaintNow();
}

void TKemSpeedButton::SetColor4(TColor value)
{
    m_color4 = value;
    RepaintNow();
}

void TKemSpeedButton::SetKemJBF(bool value)
{
    m_kemJBF = value;
    RepaintNow();
}

void TKemSpeedButton::SetKemVertical(bool value)
{
    m_kemVertical = value;
    RepaintNow();
}

void TKemSpeedButton::SetFlat(bool value)
{
    // An unchanged value returns early, here and in the setters below, which spares a repaint or a
    // group notification.
    if (value == m_flat)
        return;
    m_flat = value;
    update();
}

void TKemSpeedButton::SetTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    update();
}

void TKemSpeedButton::SetGroupIndex(int value)
{
    if (value == m_groupIndex)
        return;
    m_groupIndex = value;
    // Siblings now in the same group compare Down states and take this button's AllowAllUp.
    NotifyGroup();
}

void TKemSpeedButton::SetDown(bool value)
{
    // An ungrouped button is never Down, so any request becomes false.
    if (m_groupIndex == 0)
        value = false;
    if (value == m_down)
        return;
    // The last button down in a group stays down unless the group allows all up.
    if (m_down && !m_allowAllUp)
        return;
    // A disabled button keeps bsDisabled; paintEvent restores up or held when the button is
    // enabled again.
    m_down = value;
    if (isEnabled())
        m_state = value ? TButtonState::bsExclusive : TButtonState::bsUp;
    update();
    // Going down raises whichever sibling of the group is down; going up notifies no one.
    if (value)
        NotifyGroup();
}

void TKemSpeedButton::SetAllowAllUp(bool value)
{
    if (value == m_allowAllUp)
        return;
    m_allowAllUp = value;
    NotifyGroup();
}

void TKemSpeedButton::NotifyGroup()
{
    // Only direct children of the same parent form a group, and group 0 means no group.
    if (m_groupIndex == 0 || !parentWidget())
        return;
    const auto siblings =
        parentWidget()->findChildren<TKemSpeedButton *>(Qt::FindDirectChildrenOnly);
    for (TKemSpeedButton *b : siblings)
        if (b != this)
            b->GroupPressed(this);
}

// m_down is cleared directly rather than through SetDown, whose AllowAllUp rule would refuse to
// raise the last button down. AllowAllUp is copied from the sender, so changing it on one member
// carries it to the members of the group.
void TKemSpeedButton::GroupPressed(const TKemSpeedButton *sender)
{
    if (sender->m_groupIndex != m_groupIndex)
        return;
    if (sender->m_down && m_down) {
        m_down = false;
        m_state = TButtonState::bsUp;
        update();
    }
    m_allowAllUp = sender->m_allowAllUp;
}

void TKemSpeedButton::SetLayout(TButtonLayout value)
{
    if (value == m_layout)
        return;
    m_layout = value;
    update();
}

void TKemSpeedButton::SetMargin(int value)
{
    // -1 means automatic, and anything below it is rejected; SetSpacing has no such bound.
    if (value == m_margin || value < -1)
        return;
    m_margin = value;
    update();
}

void TKemSpeedButton::SetSpacing(int value)
{
    if (value == m_spacing)
        return;
    m_spacing = value;
    update();
}

void TKemSpeedButton::SetNumGlyphs(int value)
{
    // Clamped to the four states: 0 becomes 1 and 6 becomes 4.
    value = std::clamp(value, 1, 4);
    if (value == m_numGlyphs)
        return;
    m_numGlyphs = value;
    RebuildImages();
    update();
}

void TKemSpeedButton::SetGlyph(const QPixmap &value)
{
    m_glyph = value;
    RebuildImages();
    update();
}

void TKemSpeedButton::RebuildImages()
{
    // All four slots are cleared first, so a null glyph leaves no images, and slots past NumGlyphs
    // stay null.
    m_images = {};
    if (m_glyph.isNull())
        return;
    // Cut in device pixels so a high-resolution glyph stays sharp.
    const int width = m_glyph.width() / m_numGlyphs;
    // Example: a 70-wide glyph with four images gives 17 device pixels each, and the last 2
    // columns are not used.
    for (int k = 0; k < m_numGlyphs; ++k) {
        QPixmap image = m_glyph.copy(k * width, 0, width, m_glyph.height());
        image.setDevicePixelRatio(m_glyph.devicePixelRatio());
        m_images[k] = MaskedGlyph(image);
    }
    // With a single image, the disabled slot is derived from the up image in the system Light and
    // Dark colours; ImageFor falls back for the other slots.
    if (m_numGlyphs < 2)
        m_images[1] = DeriveDisabled(m_images[0], SystemColours().color(QPalette::Light),
                                     SystemColours().color(QPalette::Dark));
}

QPixmap TKemSpeedButton::ImageFor(TButtonState state) const
{
    // A held button without its own image looks pressed; anything else missing looks up.
    if (state == TButtonState::bsExclusive && m_images[3].isNull())
        state = TButtonState::bsDown;
    // The enum order matches the image slots, so the state is the index, and an empty slot falls
    // back to the up image. Example: with three images, a held button shows image 2, the down
    // image.
    const int index = int(state);
    return m_images[index].isNull() ? m_images[0] : m_images[index];
}

bool TKemSpeedButton::event(QEvent *event)
{
    // The caption's accelerator (grabbed by setText) clicks at once, with no
    // animated press.
    if (event->type() == QEvent::Shortcut) {
        if (isEnabled() && isVisible())
            Click();
        // Returning true keeps the base class from handling the shortcut with its own press
        // animation.
        return true;
    }
    return QAbstractButton::event(event);
}

void TKemSpeedButton::keyPressEvent(QKeyEvent *event)
{
    // Ignored so that key presses propagate to the parent instead of reaching QAbstractButton's
    // Space handling.
    event->ignore();
}

void TKemSpeedButton::keyReleaseEvent(QKeyEvent *event)
{
    event->ignore();
}

void TKemSpeedButton::Click()
{
    // Virtual so that derived buttons can add to the click. The argument is the checked flag,
    // which is always false here.
    emit clicked(false);
}

void TKemSpeedButton::ToggleGroupDown()
{
    // SetDown may refuse to raise the last held button, so the state is read back from m_down
    // afterwards, which keeps a refused release drawn as held.
    SetDown(!m_down);
    m_state = m_down ? TButtonState::bsExclusive : TButtonState::bsUp;
    update();
}

void TKemSpeedButton::PerformClick()
{
    if (!isEnabled() || !isVisible())
        return;
    if (m_groupIndex != 0)
        ToggleGroupDown();
    Click();
}

void TKemSpeedButton::MouseEnter()
{
    // No hover starts while a widget has grabbed the mouse, such as another button being held. The
    // caption colour comes from Color2; TColor keeps red in the low byte, as clRed = 0x0000FF
    // shows, hence fromBgr.
    if (m_flat && !m_hovered && isEnabled() && !QWidget::mouseGrabber()) {
        m_hovered = true;
        m_captionColor = packs::fromBgr(m_color2);
        RepaintNow();
    }
}

void TKemSpeedButton::MouseLeave()
{
    // Not while pressing: dragging out keeps the hover colour until the release, whose
    // UpdateTracking settles it.
    if (m_flat && m_hovered && isEnabled() && !m_pressing) {
        m_hovered = false;
        m_captionColor = packs::fromBgr(m_color1);
        update();
    }
}

void TKemSpeedButton::UpdateTracking()
{
    if (!m_flat || !isEnabled())
        return;
    // widgetAt finds disabled widgets too, as the pointer test should.
    if (QApplication::widgetAt(QCursor::pos()) == this) {
        // The flag is first set to the opposite value so that the guard in MouseEnter or
        // MouseLeave passes and the colour is applied again.
        m_hovered = false;
        MouseEnter();
    } else {
        m_hovered = true;
        MouseLeave();
    }
}

void TKemSpeedButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    MouseEnter();
}

void TKemSpeedButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    MouseLeave();
}

void TKemSpeedButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Enabling or disabling repaints and rechecks the pointer, because enter and leave may have
    // been refused while disabled.
    if (event->type() == QEvent::EnabledChange) {
        update();
        UpdateTracking();
    } else if (event->type() == QEvent::ApplicationPaletteChange) {
        RebuildImages(); // the disabled image takes the system's colours
    }
}

void TKemSpeedButton::mousePressEvent(QMouseEvent *event)
{
    // Only the left button presses. A held button keeps its held look, but m_pressing is set
    // either way so that moves and the release are tracked.
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    if (!m_down) {
        m_state = TButtonState::bsDown;
        update();
    }
    m_pressing = true;
}

void TKemSpeedButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press as well.
    mousePressEvent(event);
    // DblClick is only emitted while the button is down, which only a grouped button can be.
    if (event->button() == Qt::LeftButton && m_down)
        emit DblClick();
}

void TKemSpeedButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressing) {
        // While pressed, the look follows the pointer: inside and not Down shows bsDown, and
        // outside shows up or held again. update runs only on a change.
        const bool inside = rect().contains(event->position().toPoint());
        TButtonState next = m_down ? TButtonState::bsExclusive : TButtonState::bsUp;
        if (inside && !m_down)
            next = TButtonState::bsDown;
        if (next != m_state) {
            m_state = next;
            update();
        }
    } else if (!m_hovered) {
        // A move with no hover recorded rechecks the pointer, catching an enter that MouseEnter
        // refused, for instance during a grab.
        UpdateTracking();
    }
}

void TKemSpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressing)
        return;
    m_pressing = false;
    const bool inside = rect().contains(event->position().toPoint());
    // Ungrouped buttons pop up. Grouped ones toggle only on a release inside; otherwise they
    // return to their Down state.
    if (m_groupIndex == 0) {
        m_state = TButtonState::bsUp;
        update();
    } else if (inside) {
        ToggleGroupDown();
    } else {
        m_state = m_down ? TButtonState::bsExclusive : TButtonState::bsUp;
        update();
    }
    // The click may run a modal window or take the button away.
    const QPointer<TKemSpeedButton> self(this);
    if (inside)
        Click();
    // self becomes null if the click deleted the button, so tracking is only updated on a live
    // object.
    if (self)
        UpdateTracking();
}

void TKemSpeedButton::PaintGradient(QPainter &p)
{
    const QPalette pal = SystemColours();
    // Color3 and Color4 are resolved against the system colours, like the button face.
    const QColor start = packs::ResolveColor(m_color3, pal);
    const QColor end = packs::ResolveColor(m_color4, pal);
    // One line per pixel along the chosen axis: rows when vertical, columns otherwise.
    const int n = m_kemVertical ? height() : width();
    // Built anew on each paint; a zero extent has no lines at all.
    const std::vector<QColor> lines = GradientLines(start, end, n);
    for (int i = 0; i < n; ++i) {
        if (m_kemVertical)
            p.fillRect(QRect(0, i, width(), 1), lines[i]);
        else
            p.fillRect(QRect(i, 0, 1, height()), lines[i]);
    }
}

void TKemSpeedButton::PaintHeldPattern(QPainter &p, const QRect &r)
{
    p.fillRect(r, ButtonFace());
    // Dense4Pattern dots the highlight colour over the face, which gives a held button its
    // checkered fill.
    p.fillRect(
        r, QBrush(packs::ResolveColor(packs::clBtnHighlight, SystemColours()), Qt::Dense4Pattern));
}

void TKemSpeedButton::PaintGlyphAndCaption(QPainter &p, const QRect &client, QPoint offset)
{
    const QPixmap image = ImageFor(m_state);
    // Sizes are logical, so a glyph with ratio 2 occupies half its device pixels on each axis.
    const QSize glyphSize = image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
    const int flags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignCenter;
    QSize captionSize;
    const QString caption = text();
    // The caption is measured with TextShowMnemonic, so the & marker adds no width.
    if (!caption.isEmpty())
        captionSize = p.fontMetrics().size(flags, caption);
    const Placement at =
        PlaceGlyphAndCaption(client, glyphSize, captionSize, m_layout, m_margin, m_spacing);

    if (!image.isNull()) {
        const QRect glyphRect(at.glyph + offset, glyphSize);
        // An opaque button shows the face where the glyph is clear.
        if (!m_transparent && m_state != TButtonState::bsExclusive)
            p.fillRect(glyphRect, ButtonFace());
        p.drawPixmap(glyphRect.topLeft(), image);
    }
    if (!caption.isEmpty()) {
        const QRect textRect = at.caption.translated(offset);
        const int textFlags =
            flags | (layoutDirection() == Qt::RightToLeft ? Qt::TextForceRightToLeft
                                                          : Qt::TextForceLeftToRight);
        // A disabled caption is etched like the glyph: Light one pixel down and right, then Dark
        // over it.
        if (m_state == TButtonState::bsDisabled) {
            p.setPen(SystemColours().color(QPalette::Light));
            p.drawText(textRect.translated(1, 1), textFlags, caption);
            p.setPen(SystemColours().color(QPalette::Dark));
        } else {
            p.setPen(CaptionColor());
        }
        p.drawText(textRect, textFlags, caption);
    }
}

void TKemSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    // Order matters: the subclass background comes first, then the gradient, the frame or face,
    // the held pattern, and finally glyph and caption on top.
    PaintBackground(p);
    if (m_kemJBF && GradientWanted())
        PaintGradient(p);

    // The state is settled here: disabling forces bsDisabled and ends any press, and the first
    // paint after re-enabling returns the button to held or up.
    if (!isEnabled()) {
        m_state = TButtonState::bsDisabled;
        m_pressing = false;
    } else if (m_state == TButtonState::bsDisabled) {
        m_state = m_down && m_groupIndex != 0 ? TButtonState::bsExclusive : TButtonState::bsUp;
    }
    const bool sunk = m_state == TButtonState::bsDown || m_state == TButtonState::bsExclusive;

    QRect face = rect();
    if (!m_flat) {
        // A push-button frame, two pixels deep, over a face-coloured fill.
        const QPalette pal = SystemColours();
        p.fillRect(face, ButtonFace());
        const QColor outerLight = sunk ? pal.color(QPalette::Shadow) : pal.color(QPalette::Light);
        const QColor outerDark = sunk ? pal.color(QPalette::Light) : pal.color(QPalette::Shadow);
        const QColor innerLight = sunk ? pal.color(QPalette::Dark) : pal.color(QPalette::Midlight);
        const QColor innerDark = sunk ? pal.color(QPalette::Midlight) : pal.color(QPalette::Dark);
        // Two rings, outer then inner. Each draws top and left in its light colour and bottom and
        // right in its dark colour, then shrinks the face by one pixel. sunk swaps the colours, so
        // the frame looks pressed.
        for (const auto &[light, dark] :
             {std::pair{outerLight, outerDark}, {innerLight, innerDark}}) {
            // A face with no width or height left stops the rings.
            if (face.width() <= 0 || face.height() <= 0)
                break;
            p.fillRect(QRect(face.left(), face.top(), face.width(), 1), light);
            p.fillRect(QRect(face.left(), face.top(), 1, face.height()), light);
            p.fillRect(QRect(face.left(), face.bottom(), face.width(), 1), dark);
            p.fillRect(QRect(face.right(), face.top(), 1, face.height()), dark);
            face.adjust(1, 1, -1, -1);
        }
    } else {
        // A flat button fills its face only when it is raised, not hovered or disabled, and
        // opaque, so a hovered flat button shows what lies behind it.
        if (!sunk && (!m_hovered || !isEnabled()) && !m_transparent)
            p.fillRect(face, ButtonFace());
        face.adjust(1, 1, -1, -1);
    }
    // A hovered flat button skips the held pattern.
    if (m_state == TButtonState::bsExclusive && (!m_flat || !m_hovered))
        PaintHeldPattern(p, face);

    // A sunk button draws its glyph and caption one pixel down and right.
    PaintGlyphAndCaption(p, face, sunk ? QPoint(1, 1) : QPoint(0, 0));
}
