// TKemMedia's bar of media buttons: glyphs, sizing, painting, and the mouse
// and keys that run the buttons' operations.
#include "KemMEDIAP.h"
#include "KemMEDIAP_layout.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

// The glyphs live in a static library; their resources are registered by hand.
static void InitMediabarResources()
{
    // Registers the mediabar resource collection so that the ":/mediabar/" paths read by LoadGlyph
    // resolve; LoadGlyphs calls this before each load.
    Q_INIT_RESOURCE(mediabar);
}

namespace {

// Indexed by TMPBtnType, so the order must match the enum from btPlay (0) to btEject (8). Joined
// with a kind prefix, gkDisabled and btStop give the resource name "DI_MPSTOP".
constexpr const char *kButtonNames[kButtonCount] = {
    "MPPLAY", "MPPAUSE", "MPSTOP", "MPNEXT", "MPPREV", "MPSTEP", "MPBACK", "MPRECORD", "MPEJECT",
};
// Indexed by TGlyphKind: gkEnabled "EN", gkDisabled "DI", gkColored "CL". The three entries match
// the three Glyphs slots of TButtonInfo.
constexpr const char *kKindPrefixes[] = {"EN", "DI", "CL"};
// The glyphs' background, drawn as the button face.
constexpr QRgb kTransparentOlive = qRgb(128, 128, 0);

// The system colours the bar is drawn in, from the widget's palette.
QColor WindowFrame(const QPalette &p)
{
    return p.color(QPalette::Shadow);
}
QColor BtnFace(const QPalette &p)
{
    return p.color(QPalette::Button);
}
QColor BtnShadow(const QPalette &p)
{
    return p.color(QPalette::Dark);
}
QColor BtnHighlight(const QPalette &p)
{
    return p.color(QPalette::Light);
}

// Reads one glyph as BMP and turns each olive background pixel fully transparent. The alpha byte
// is masked off before comparing. If the read fails, the image is null, both loops run zero times,
// and an empty pixmap comes back.
QPixmap LoadGlyph(const QString &name)
{
    // Read as BMP without asking the image plugins to guess: at start-up
    // their load would wait for the engine's, which holds the dynamic loader.
    QImageReader reader(QStringLiteral(":/mediabar/") + name, "BMP");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    // ARGB32 makes every scan line an array of 32-bit QRgb values, which the cast below relies on.
    // It also supplies the alpha channel that the zeroed pixels need.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & RGB_MASK) == (kTransparentOlive & RGB_MASK))
                line[x] = 0;
    }
    return QPixmap::fromImage(image);
}

// A function-local static, so it is built on first use. All TKemMedia instances share it, so
// SetErrorHandler replaces it for every bar at once.
TKemMedia::ErrorHandler &BarErrorHandler()
{
    static TKemMedia::ErrorHandler handler = [](const QString &text) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                              text);
    };
    return handler;
}

// An operation's error goes to the handler instead of through the event loop.
template <typename F> void Guarded(F f)
{
    // EMCIDeviceError is caught first so its QString message passes unchanged. Other
    // std::exception types pass what() decoded as UTF-8. Anything not derived from std::exception
    // propagates.
    try {
        f();
    } catch (const EMCIDeviceError &e) {
        BarErrorHandler()(e.message());
    } catch (const std::exception &e) {
        BarErrorHandler()(QString::fromUtf8(e.what()));
    }
}

} // namespace

void TKemMedia::SetErrorHandler(ErrorHandler handler)
{
    BarErrorHandler() = std::move(handler);
}

// Loads 9 × 3 glyphs and keeps the largest width and height seen over all of them. It then adds 8
// across and 4 down; with a widest glyph of 16 × 12, MinButtonSize becomes (24, 16).
void TKemMedia::LoadGlyphs()
{
    InitMediabarResources();
    m_minButtonSize = QPoint(0, 0);
    for (int b = 0; b < kButtonCount; ++b) {
        for (int kind = gkEnabled; kind <= gkColored; ++kind) {
            const QPixmap glyph =
                LoadGlyph(QString::asprintf("%s_%s", kKindPrefixes[kind], kButtonNames[b]));
            m_buttons[b].Glyphs[kind] = glyph;
            m_minButtonSize.setX(std::max(m_minButtonSize.x(), glyph.width()));
            m_minButtonSize.setY(std::max(m_minButtonSize.y(), glyph.height()));
        }
    }
    m_minButtonSize += QPoint(8, 4);
}

// Counts the Visible flags of m_buttons, not m_visibleButtons. It returns at least 1, so the
// layout functions never size a bar for zero buttons.
int TKemMedia::VisibleButtonCount() const
{
    int count = 0;
    for (const TButtonInfo &info : m_buttons)
        count += info.Visible ? 1 : 0;
    return std::max(count, 1);
}

// The width comes from BarWidthFor at the current button width, and the height is kept. SetBarSize
// then refits unless the bar is updating.
void TKemMedia::AdjustWidth()
{
    SetBarSize(mediabar::BarWidthFor(VisibleButtonCount(), m_buttonWidth), height());
    update();
}

void TKemMedia::Updating()
{
    m_updating = true;
}

void TKemMedia::Updated()
{
    // Must be cleared before AdjustWidth; otherwise SetBarSize and resizeEvent would both skip
    // FitSize.
    m_updating = false;
    AdjustWidth();
}

void TKemMedia::SetBarSize(int width, int height)
{
    resize(width, height);
    // sizeHint returns the current size, so a layout must be told that the hint changed.
    updateGeometry();
    // A hidden widget gets its resize event only when shown: fit it now.
    if (!isVisible() && !m_updating)
        FitSize();
}

void TKemMedia::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_updating)
        FitSize();
}

void TKemMedia::FitSize()
{
    // FitBar derives the button width and the bar size from the visible count, the minimum button
    // size and the current size. The bar is resized only when the fitted size differs from the
    // current one.
    const mediabar::BarFit fit = mediabar::FitBar(VisibleButtonCount(), m_minButtonSize.x(),
                                                  m_minButtonSize.y(), width(), height());
    m_buttonWidth = fit.buttonWidth;
    if (fit.width != width() || fit.height != height())
        SetBarSize(fit.width, fit.height);
}

void TKemMedia::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    // The face shows only where no button lies: an empty bar, or one sized while updating.
    painter.fillRect(rect(), BtnFace(pal));
    painter.setPen(WindowFrame(pal));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    int x = 0;
    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_buttons[b].Visible)
            continue;
        DrawButton(painter, TMPBtnType(b), x);
        // Buttons are spaced m_buttonWidth - 1 apart so that neighbours share one frame column.
        // With a width of 24, the first three visible buttons start at x = 0, 23 and 46.
        x += m_buttonWidth - 1;
    }
}

// Draws the frame, face and bevel: highlight top and left, shadow bottom and right. A pressed
// button gets a shadowed top-left and no bottom-right bevel. Then come the centred glyph and the
// focus frame.
void TKemMedia::DrawButton(QPainter &painter, TMPBtnType button, int x)
{
    const QPalette &pal = palette();
    const bool down = m_buttonDown && button == m_currentButton;
    const int w = m_buttonWidth;
    const int h = height();

    painter.fillRect(x, 0, w, h, WindowFrame(pal));
    painter.fillRect(x + 1, 1, w - 2, h - 2, BtnFace(pal));
    // The bevel's lines leave out their last point.
    const QColor shadow = BtnShadow(pal);
    const QColor topLeft = down ? shadow : BtnHighlight(pal);
    painter.fillRect(x + 1, 2, 1, h - 3, topLeft);
    painter.fillRect(x + 1, 1, w - 2, 1, topLeft);
    if (!down) {
        painter.fillRect(x + 2, h - 2, w - 4, 1, shadow);
        painter.fillRect(x + w - 2, 2, 1, h - 3, shadow);
    }

    const TButtonInfo &info = m_buttons[button];
    TGlyphKind kind = gkDisabled;
    // The same rule as ButtonUsable, plus the widget's own enabled state. A usable button shows
    // its colored or plain glyph; any other button shows the disabled glyph.
    if (isEnabled() && (m_autoEnable ? info.AutoEnabled : info.Enabled))
        kind = info.Colored ? gkColored : gkEnabled;
    const QPixmap &glyph = info.Glyphs[kind];
    // Centred by integer halves: with w = 24 and a 16-pixel glyph, left is x + 12 - 8 = x + 4.
    // Pressed, it moves one pixel right and down.
    int left = x + w / 2 - glyph.width() / 2;
    int top = h / 2 - glyph.height() / 2;
    if (down) {
        ++left;
        ++top;
    }
    painter.drawPixmap(left, top, glyph);

    if (hasFocus() && button == m_focusedButton) {
        QRect focus(x + 3, 3, w - 6, h - 6);
        if (down)
            focus.translate(1, 1);
        QPen dotted(pal.color(QPalette::ButtonText));
        dotted.setDashPattern({1, 1});
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // QPainter draws a rectangle one pixel beyond its width and height with a one-pixel pen,
        // so shrinking keeps the dots inside the w-6 by h-6 area.
        painter.drawRect(focus.adjusted(0, 0, -1, -1));
    }
}

void TKemMedia::RepaintButton(int left)
{
    // repaint paints synchronously, so the pressed or released look shows before the click's
    // operation runs.
    repaint(left, 0, m_buttonWidth, height());
}

bool TKemMedia::ButtonUsable(TMPBtnType button) const
{
    return m_autoEnable ? m_buttons[button].AutoEnabled : m_buttons[button].Enabled;
}

void TKemMedia::Press(int x)
{
    std::array<bool, kButtonCount> visible{};
    for (int b = 0; b < kButtonCount; ++b)
        visible[b] = m_buttons[b].Visible;
    // HitButton maps x to a visible button and its left edge. A miss (button < 0) or an unusable
    // button ignores the press.
    const mediabar::Hit hit = mediabar::HitButton(visible, m_buttonWidth, x);
    if (hit.button < 0 || !ButtonUsable(TMPBtnType(hit.button)))
        return;
    m_currentButton = TMPBtnType(hit.button);
    if (m_currentButton != m_focusedButton) {
        m_focusedButton = m_currentButton;
        // A full repaint is needed because the old focus frame lies on another button.
        repaint();
    }
    m_currentRect = QRect(hit.left, 0, m_buttonWidth, height());
    m_mousePressed = true;
    m_buttonDown = true;
    RepaintButton(hit.left);
    // Grabbing the mouse makes the release arrive here even if it happens off the widget.
    grabMouse();
}

void TKemMedia::Release()
{
    releaseMouse();
    // Whatever the operation does, the press is over.
    struct EndPress
    {
        bool &pressed;
        // Clears m_mousePressed on every exit, including the early return and an exception from
        // ClickButton, which mouseReleaseEvent's Guarded catches.
        ~EndPress() { pressed = false; }
    } endPress{m_mousePressed};
    // The click runs only if this widget saw the press and the pointer is still over the button,
    // as mouseMoveEvent tracks in m_buttonDown.
    if (!m_mousePressed || !m_buttonDown)
        return;
    m_buttonDown = false;
    RepaintButton(m_currentRect.left());
    ClickButton();
    AfterClick();
}

void TKemMedia::AfterClick()
{
    // Also after OnClick vetoed the operation.
    if (m_autoEnable && m_errorCode == 0 && m_deviceOpen) {
        UpdateAutoButtons(m_currentButton);
        ApplyAutoButtons();
    }
}

void TKemMedia::PressButton(TMPBtnType button)
{
    // The range check keeps an out-of-range value from indexing m_buttons. Unlike Press, there is
    // no grab and no down state, and the whole click runs inside Guarded.
    if (button >= kButtonCount || !m_buttons[button].Visible || !ButtonUsable(button))
        return;
    Guarded([this, button] {
        m_currentButton = button;
        if (m_focusedButton != button) {
            m_focusedButton = button;
            update();
        }
        ClickButton();
        AfterClick();
    });
}

void TKemMedia::ClickButton()
{
    bool DoDefault = true;
    FireClick(m_currentButton, DoDefault);
    if (!DoDefault)
        return;
    // An exception from the operation leaves this function, so FirePostClick is skipped.
    switch (m_currentButton) {
    case btPlay:
        Play();
        break;
    case btPause:
        Pause();
        break;
    case btStop:
        Stop();
        break;
    case btNext:
        Next();
        break;
    case btPrev:
        Previous();
        break;
    case btStep:
        Step();
        break;
    case btBack:
        Back();
        break;
    case btRecord:
        StartRecording();
        break;
    case btEject:
        Eject();
        break;
    }
    // Read again: Next and Previous may have made it btPlay.
    FirePostClick(m_currentButton);
}

void TKemMedia::KeyDown(int key)
{
    // Unlike AfterClick, the auto buttons are updated here whatever the error code or open state.
    if (key == Qt::Key_Space) {
        // The Enabled flag decides, with or without AutoEnable.
        if (!m_buttons[m_focusedButton].Enabled)
            return;
        m_currentButton = m_focusedButton;
        ClickButton();
        if (m_autoEnable) {
            UpdateAutoButtons(m_currentButton);
            ApplyAutoButtons();
        }
        return;
    }
    // keyPressEvent lets only Space, Left and Right through, so any key other than Left means
    // Right.
    const int step = key == Qt::Key_Left ? -1 : 1;
    // Moves to the nearest visible button in that direction; at either end, focus stays where it
    // was. With focus on btNext, btPrev hidden and Right pressed, focus lands on btStep.
    for (int b = m_focusedButton + step; b >= 0 && b < kButtonCount; b += step) {
        if (m_buttons[b].Visible) {
            m_focusedButton = TMPBtnType(b);
            update();
            return;
        }
    }
}

void TKemMedia::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    Press(event->position().toPoint().x());
}

void TKemMedia::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click counts as a fresh press, so its release runs the operation again.
    mousePressEvent(event);
}

void TKemMedia::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mousePressed)
        return QWidget::mouseMoveEvent(event);
    // While pressed, the button looks down only while the pointer is inside CurrentRect.
    const bool inside = m_currentRect.contains(event->position().toPoint());
    if (inside != m_buttonDown) {
        m_buttonDown = inside;
        RepaintButton(m_currentRect.left());
    }
}

void TKemMedia::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The operation's exception is reported here rather than leaving the event handler.
    Guarded([this] { Release(); });
}

void TKemMedia::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Left && key != Qt::Key_Right)
        return QWidget::keyPressEvent(event);
    Guarded([this, key] { KeyDown(key); });
}

void TKemMedia::focusInEvent(QFocusEvent *)
{
    // The focus frame is drawn only while hasFocus(), so gaining or losing focus needs a full
    // repaint.
    repaint();
}

void TKemMedia::focusOutEvent(QFocusEvent *)
{
    repaint();
}
