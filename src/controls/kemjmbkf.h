// TKemJMBK: a container panel framed by a band of one-pixel bevel rings shaded
// from its own colour, raised or sunken; optionally a left press on it drags
// the window of its owner.
#pragma once

#include "packs/colors.h"

#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace kemjmbk {

// 0x00BBGGRR; with the highest bit set, the low byte names a system colour.
using packs::BlueOf;
using packs::cl3DDkShadow;
using packs::cl3DLight;
using packs::clBtnFace;
using packs::clBtnHighlight;
using packs::clBtnShadow;
using packs::clBtnText;
using packs::clGrayText;
using packs::clHighlight;
using packs::clHighlightText;
using packs::clInfoBk;
using packs::clInfoText;
using packs::clSystemColor;
using packs::clWindow;
using packs::clWindowText;
using packs::GreenOf;
using packs::IsSystemColor;
using packs::MakeColor;
using packs::RedOf;
using packs::ResolveColor;
using packs::TColor;

// The colour a new panel takes: red 156, green 199, blue 231.
inline constexpr TColor DefaultPanelColor = 15189916u;

enum class Edge { Bottom, Top, Left, Right };

// Darkens (d > 0) or lightens (d < 0) each component of the colour's low three
// bytes by d, clamped to 0...255. A system colour is shaded from its own bytes.
TColor Shade(TColor base, int d);

// The shade offset of one edge of ring i.
int RingDelta(Edge edge, bool raised, int ring);

// The colour of one edge of ring i for the given panel colour.
TColor RingColor(TColor base, bool raised, Edge edge, int ring);

// Index of the last ring worth drawing: rings past the larger side of the
// panel fall wholly outside it, so a huge SWSI costs no more than that.
int LastDrawnRing(int swsi, int width, int height);

// Pixels covered by a horizontal or vertical line drawn from `from` towards
// `to`, the start included and the end excluded (either direction).
QRect LinePixels(QPoint from, QPoint to);

} // namespace kemjmbk

class TKemJMBK : public QWidget
{
    Q_OBJECT
public:
    using TColor = kemjmbk::TColor;
    enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

    // The owner is also the initial parent; its window is what SFYD drags.
    explicit TKemJMBK(QWidget *owner = nullptr);
    ~TKemJMBK() override;

    // Called by the form once it has applied its settings; from then on a new
    // SWSI repaints at once.
    void Loaded();

    int SWSI() const { return m_swsi; }
    void SetSWSI(int value);
    bool KemSZT() const { return m_kemSZT; }
    void SetKemSZT(bool value);
    bool SFYD() const { return m_sfyd; }
    void SetSFYD(bool value) { m_sfyd = value; }
    QWidget *Owner() const { return m_owner; }

    // Published as `color`; Pascal names ignore case, so this is the Color property.
    TColor Color() const;
    void SetColor(TColor value);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment value);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut value);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value);

signals:
    void MouseDown(Qt::MouseButton button, QPoint pos);
    void MouseMove(QPoint pos);
    void MouseUp(Qt::MouseButton button, QPoint pos);
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void PressAt(QMouseEvent *event);
    void StartWindowDrag(QPoint globalPos);
    QWidget *DraggedWindow() const;

    int m_swsi = 3;
    bool m_kemSZT = true;
    bool m_sfyd = false;
    bool m_ready = false;
    QPointer<QWidget> m_owner;

    TColor m_color = kemjmbk::DefaultPanelColor;
    bool m_parentColor = false;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    TBevelCut m_bevelOuter = TBevelCut::bvRaised;
    TBevelCut m_bevelInner = TBevelCut::bvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;

    bool m_clicked = false;
    // Window drag run by hand when the platform offers no system move.
    bool m_dragging = false;
    bool m_systemMove = false; // the window manager was asked to move the window
    QPoint m_dragOffset;
};
