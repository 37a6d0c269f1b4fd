// The flat speed button shared by TKemBUTT and TKemBUTTT: a glyph of up to
// four images, an optional caption with an accelerator, groups of buttons of
// which one stays down, a caption colour that follows the pointer and an
// optional colour gradient behind the glyph.
#pragma once

#include "packs/colors.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

class QPainter;

namespace speedbutton {

using packs::TColor;

inline constexpr TColor clBlack = 0x000000u;
inline constexpr TColor clRed = 0x0000FFu;
inline constexpr TColor clGray = 0x808080u;
inline constexpr TColor clWhite = 0xFFFFFFu;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Up, disabled, down (pressed by the pointer), held (a grouped button that is
// Down); also the order of the images in a glyph.
enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// One colour channel of line i of a gradient of n lines from s towards e.
// Computed in extended precision and rounded to nearest, ties to even.
int GradientLevel(int s, int e, int n, int i);

// The n line colours of a gradient; none for n <= 0.
std::vector<QColor> GradientLines(const QColor &start, const QColor &end, int n);

struct Placement
{
    QPoint glyph;
    QRect caption;
};

// Where glyph and caption go inside `client`. Margin -1 centres them; Spacing
// -1 spreads the free space evenly (centred) or centres the caption in what
// the margin and the glyph leave.
Placement PlaceGlyphAndCaption(const QRect &client, QSize glyph, QSize caption,
                               TButtonLayout layout, int margin, int spacing);

// A picture without an alpha channel (a 24-bit bitmap) is see-through where it
// has the colour of its bottom-left pixel; one with alpha is kept as it is.
QPixmap MaskedGlyph(const QPixmap &glyph);

// The etched look of a disabled glyph: its dark pixels in `shadow` over a
// copy one pixel down and right in `highlight`, everything else clear.
QPixmap DeriveDisabled(const QPixmap &up, const QColor &highlight, const QColor &shadow);

} // namespace speedbutton

class TKemSpeedButton : public QAbstractButton
{
    Q_OBJECT
public:
    using TColor = speedbutton::TColor;
    using TButtonLayout = speedbutton::TButtonLayout;
    using TButtonState = speedbutton::TButtonState;

    ~TKemSpeedButton() override;

    // Store only: the caption takes them at the next enter or leave.
    TColor Color1() const { return m_color1; }
    void SetColor1(TColor value) { m_color1 = value; }
    TColor Color2() const { return m_color2; }
    void SetColor2(TColor value) { m_color2 = value; }
    // Store and repaint at once.
    TColor Color3() const { return m_color3; }
    void SetColor3(TColor value);
    TColor Color4() const { return m_color4; }
    void SetColor4(TColor value);
    bool KemJBF() const { return m_kemJBF; }
    void SetKemJBF(bool value);
    bool KemVertical() const { return m_kemVertical; }
    void SetKemVertical(bool value);

    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    bool Down() const { return m_down; }
    void SetDown(bool value);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool value);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout value);
    int Margin() const { return m_margin; }
    void SetMargin(int value);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int value);
    // NumGlyphs images side by side: up, disabled, down, held. A pixmap with
    // a device pixel ratio above 1 is drawn at its logical size.
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &value);
    // The caption; "&" marks its accelerator character.
    QString Caption() const { return text(); }
    void SetCaption(const QString &value) { setText(value); }

    // Run-time state.
    TButtonState State() const { return m_state; }
    bool Hovered() const { return m_hovered; }
    bool Pressing() const { return m_pressing; }
    // The caption's colour: the parent's text colour until the first enter or leave.
    QColor CaptionColor() const;

    // What a click with the pointer does (a grouped button goes down or up,
    // then the click), for the keyboard-less paths such as a screen reader's
    // press. Nothing while disabled or hidden, as the pointer cannot.
    void PerformClick();

    QSize sizeHint() const override { return size(); }

signals:
    void DblClick();

protected:
    explicit TKemSpeedButton(QWidget *parent);

    // Whether the class draws the gradient with the current settings.
    virtual bool GradientWanted() const = 0;
    // What goes under everything else on each paint.
    virtual void PaintBackground(QPainter &p) = 0;
    // The system colours (button face, highlight, shadow) are the same for
    // every button, whatever palette its parents hand down.
    static QPalette SystemColours();
    QColor ButtonFace() const;

    virtual void Click();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void MouseEnter();
    void MouseLeave();
    // Brings the hovered flag and the caption colour in line with the pointer.
    void UpdateTracking();
    // A member of the group went down or changed AllowAllUp.
    void GroupPressed(const TKemSpeedButton *sender);
    void NotifyGroup();
    // A release inside the button: a grouped button goes down or up.
    void ToggleGroupDown();
    void RebuildImages();
    void PaintGradient(QPainter &p);
    void PaintHeldPattern(QPainter &p, const QRect &r);
    void PaintGlyphAndCaption(QPainter &p, const QRect &client, QPoint offset);
    QPixmap ImageFor(TButtonState state) const;
    void RepaintNow();

    TColor m_color1 = speedbutton::clBlack;
    TColor m_color2 = speedbutton::clRed;
    TColor m_color3 = speedbutton::clGray;
    TColor m_color4 = speedbutton::clWhite;
    bool m_kemJBF = false;
    bool m_kemVertical = false;
    bool m_flat = false;
    bool m_transparent = true;
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    TButtonLayout m_layout = speedbutton::blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    int m_numGlyphs = 1;
    QPixmap m_glyph;

    TButtonState m_state = TButtonState::bsUp;
    bool m_hovered = false;
    bool m_pressing = false;
    QColor m_captionColor; // invalid: the inherited text colour
    std::array<QPixmap, 4> m_images;
};
