// Horizontal slider drawn like the silver front panel of a video player.
#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>

// Thumb position arithmetic. The thumb's left edge travels over
// [0, travel] pixels from the track's start.
namespace slidergeom {

constexpr int kMargin = 6; // track ends inset from the widget's edges
constexpr int kThumbWidth = 10;
constexpr int kThumbHeight = 14;

// Pixels the thumb can move in a widget of this width.
int travel(int widgetWidth);
// Thumb offset for a value (rounded); 0 when the range is empty.
int thumbOffset(int value, int minValue, int maxValue, int travel);
// Nearest value for a thumb offset; offsets outside [0, travel] are clamped.
int valueAtOffset(int offset, int minValue, int maxValue, int travel);
// The nearest of minValue, minValue + increment, ... not above maxValue.
int snapToIncrement(int value, int minValue, int maxValue, int increment);

} // namespace slidergeom

class TSlider : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRepeatMs = 400;

    explicit TSlider(QWidget *parent = nullptr);

    // A new maximum below MinValue + Increment is ignored, as is a minimum
    // above MaxValue - Increment or an Increment below 1. Value is clamped
    // into the range and OnChange fires only when it actually changes.
    int MinValue() const { return m_min; }
    void SetMinValue(int v);
    int MaxValue() const { return m_max; }
    void SetMaxValue(int v);
    int Value() const { return m_value; }
    void SetValue(int v);
    int Increment() const { return m_increment; }
    void SetIncrement(int v);
    bool Smooth() const { return m_smooth; }
    void SetSmooth(bool v) { m_smooth = v; }

    // As the thumb dragged to v and let go: the value set (clamped, OnChange
    // when it changes), then OnStopTracking. Screen readers set values so.
    void MoveTo(int v);

    // True while the thumb is held with the left button.
    bool Tracking() const { return m_mode == Mode::Dragging; }

    QRect ThumbRect() const;
    QSize sizeHint() const override;

signals:
    void OnChange();
    void OnStopTracking();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Mode { Idle, Dragging, Paging };

    // The thumb's column over the whole height counts as the thumb, so a
    // press or release a little above or below it still hits.
    bool overThumb(int x) const;
    int pageDirection(int x) const;
    void pageStep();

    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    int m_increment = 1;
    bool m_smooth = false;

    Mode m_mode = Mode::Idle;
    int m_grabOffset = 0; // pointer x minus thumb left while dragging
    int m_pageDir = 0;    // -1 or +1 while paging
    QPoint m_pointer;
    QTimer m_repeat;
};
