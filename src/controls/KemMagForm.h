// TKemMagForm: makes its form snap to the screen's edges while dragged, turns
// the form's border band into resize handles (a borderless form can then be
// resized), lets the form's own surface drag it, and can keep a corner resize
// at an aspect ratio. It sits in front of the form's event handling and runs
// its own move and resize loops.
#pragma once

#include "controls/magnetics.h"

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class TMargin
{
public:
    bool Enabled() const { return m_v.Enabled; }
    void SetEnabled(bool v) { m_v.Enabled = v; }
    int LeftMin() const { return m_v.LeftMin; }
    void SetLeftMin(int v) { m_v.LeftMin = v; }
    int LeftMax() const { return m_v.LeftMax; }
    void SetLeftMax(int v) { m_v.LeftMax = v; }
    int RightMin() const { return m_v.RightMin; }
    void SetRightMin(int v) { m_v.RightMin = v; }
    int RightMax() const { return m_v.RightMax; }
    void SetRightMax(int v) { m_v.RightMax = v; }
    int TopMin() const { return m_v.TopMin; }
    void SetTopMin(int v) { m_v.TopMin = v; }
    int TopMax() const { return m_v.TopMax; }
    void SetTopMax(int v) { m_v.TopMax = v; }
    int BottomMin() const { return m_v.BottomMin; }
    void SetBottomMin(int v) { m_v.BottomMin = v; }
    int BottomMax() const { return m_v.BottomMax; }
    void SetBottomMax(int v) { m_v.BottomMax = v; }

    const magnetics::Margins &Values() const { return m_v; }

private:
    magnetics::Margins m_v;
};

// Width, height and their quotient, each setter keeping the other two related.
class TRatio
{
public:
    TRatio(int width, int height);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    int Width() const { return m_width; }
    void SetWidth(int w);
    int Height() const { return m_height; }
    void SetHeight(int h);
    float AspectRatio() const { return m_aspectRatio; }
    // Keeps r as given and sets the reference size to 100 x (100 / r).
    void SetAspectRatio(float r);

private:
    bool m_enabled = false;
    int m_width = 0;
    int m_height = 0;
    float m_aspectRatio = 0;
};

class TResize
{
public:
    TResize(int width, int height) : m_ratio(width, height) {}

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    TRatio &Ratio() { return m_ratio; }
    const TRatio &Ratio() const { return m_ratio; }
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int v) { m_borderWidth = v; }

private:
    bool m_enabled = false;
    TRatio m_ratio;
    int m_borderWidth = 5;
};

class TKemMagForm : public QObject
{
    Q_OBJECT
public:
    // Called for each step of a drag with the proposed frame rectangle in
    // screen coordinates, in place of the built-in snapping.
    using TOnMovingEvent = std::function<void(TKemMagForm *sender, QRect &rect)>;

    // The owner is the form: a top-level widget, which also owns the component.
    explicit TKemMagForm(QWidget *owner);
    ~TKemMagForm() override;

    TMargin &Margin() { return m_margin; }
    const TMargin &Margin() const { return m_margin; }
    TResize &Resize() { return m_resize; }
    const TResize &Resize() const { return m_resize; }
    bool AlwaysOnScreen() const { return m_alwaysOnScreen; }
    void SetAlwaysOnScreen(bool v) { m_alwaysOnScreen = v; }
    bool AlwaysMoveable() const { return m_alwaysMoveable; }
    void SetAlwaysMoveable(bool v) { m_alwaysMoveable = v; }
    const TOnMovingEvent &OnMoving() const { return m_onMoving; }
    void SetOnMoving(TOnMovingEvent handler) { m_onMoving = std::move(handler); }

    QWidget *Form() const { return m_form; }

    // One step of a drag: OnMoving when assigned, else the snapping rule.
    // `proposed` is the form's frame rectangle in screen coordinates.
    void Moving(QRect &proposed);
    // One step of a resize of `edge` (magnetics::SizeEdge): the ratio rule.
    void Sizing(int edge, QRect &r);
    // The hit code for the pointer at `global`, starting from what the form
    // itself answers there (magnetics::HitCode).
    int HitTest(QPoint global, int startCode) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Loop { None, Move, Resize };

    void Watch(QObject *object);
    bool OwnSurface(QWidget *w, QPoint global) const;
    bool Press(QWidget *w, QMouseEvent *e);
    void Step(QPoint global);
    void EndLoop();
    void Hover(QWidget *w, QPoint global);
    void ShowBandCursor(int code);
    void RestoreCursor();

    TMargin m_margin;
    TOnMovingEvent m_onMoving;
    bool m_alwaysOnScreen = false;
    bool m_alwaysMoveable = false;
    QPointer<QWidget> m_form;
    TResize m_resize;
    QList<QPointer<QObject>> m_watched;

    Loop m_loop = Loop::None;
    int m_edge = 0;
    QPoint m_pressGlobal;
    QRect m_startFrame;      // the frame when the loop began
    QMargins m_frameMargins; // frame minus client, for placing the client rect

    bool m_cursorSet = false;
    bool m_formHadCursor = false;
    QCursor m_formCursor;
};
