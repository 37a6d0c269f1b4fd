#include "packs/slider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace slidergeom;

TEST(SliderGeometry, ThumbOffsetSpansTheTravel)
{
    struct Case
    {
        int value, min, max, travel, offset;
    };
    const Case cases[] = {
        {0, 0, 255, 113, 0},     {255, 0, 255, 113, 113}, {128, 0, 255, 113, 57},
        {300, 0, 255, 113, 113}, {-5, 0, 255, 113, 0},    {15, 10, 20, 100, 50},
        {5, 5, 5, 113, 0},       {100, 0, 200, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(thumbOffset(c.value, c.min, c.max, c.travel), c.offset)
            << c.value << " in " << c.min << ".." << c.max;
}

TEST(SliderGeometry, ValueAtOffsetClampsAndInvertsThumbOffset)
{
    EXPECT_EQ(valueAtOffset(0, 0, 255, 113), 0);
    EXPECT_EQ(valueAtOffset(113, 0, 255, 113), 255);
    EXPECT_EQ(valueAtOffset(-20, 0, 255, 113), 0);
    EXPECT_EQ(valueAtOffset(500, 0, 255, 113), 255);
    EXPECT_EQ(valueAtOffset(50, 10, 20, 100), 15);
    EXPECT_EQ(valueAtOffset(40, 7, 7, 113), 7);
    // With at least one pixel per value every value survives the round trip.
    for (int v = -50; v <= 50; ++v)
        ASSERT_EQ(valueAtOffset(thumbOffset(v, -50, 50, 113), -50, 50, 113), v);
}

TEST(SliderGeometry, SnapToIncrementStaysInRange)
{
    EXPECT_EQ(snapToIncrement(14, 0, 255, 10), 10);
    EXPECT_EQ(snapToIncrement(15, 0, 255, 10), 20);
    EXPECT_EQ(snapToIncrement(254, 0, 255, 10), 250); // 260 is past the maximum
    EXPECT_EQ(snapToIncrement(255, 0, 255, 10), 250);
    EXPECT_EQ(snapToIncrement(9, 3, 100, 10), 13);
    EXPECT_EQ(snapToIncrement(-4, -20, 20, 5), -5);
}

// The control panel's volume slider: 136 x 24, 0 ... 255, increment 10.
class Slider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        slider.resize(136, 24);
        slider.SetMinValue(0);
        slider.SetMaxValue(255);
        slider.SetIncrement(10);
        slider.SetValue(0);
    }

    void mouse(QEvent::Type type, int x, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at(x, slider.height() / 2);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, at, slider.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&slider, &event);
    }

    int thumbCentre() const { return slider.ThumbRect().center().x(); }

    // Waits until pred holds; false after timeoutMs.
    static bool waitFor(const std::function<bool()> &pred, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!pred()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    TSlider slider;
};

TEST_F(Slider, SetValueClampsAndSignalsEachChangeOnce)
{
    QSignalSpy changes(&slider, &TSlider::OnChange);
    slider.SetValue(121);
    EXPECT_EQ(slider.Value(), 121);
    EXPECT_EQ(changes.count(), 1);
    slider.SetValue(121);
    EXPECT_EQ(changes.count(), 1);
    slider.SetValue(300);
    EXPECT_EQ(slider.Value(), 255);
    slider.SetValue(1000);
    EXPECT_EQ(changes.count(), 2);
    slider.SetValue(-5);
    EXPECT_EQ(slider.Value(), 0);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(Slider, MaxValueBelowMinPlusIncrementOrUnchangedIsIgnored)
{
    slider.SetValue(200);
    QSignalSpy changes(&slider, &TSlider::OnChange);
    slider.SetMaxValue(9);
    EXPECT_EQ(slider.MaxValue(), 255);
    slider.SetMaxValue(-100);
    EXPECT_EQ(slider.MaxValue(), 255);
    slider.SetMaxValue(255);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(slider.Value(), 200);

    // A smaller maximum pulls the value in, signalling that change once.
    slider.SetMaxValue(10);
    EXPECT_EQ(slider.MaxValue(), 10);
    EXPECT_EQ(slider.Value(), 10);
    EXPECT_EQ(changes.count(), 1);
    slider.SetMaxValue(5000);
    EXPECT_EQ(slider.MaxValue(), 5000);
    EXPECT_EQ(slider.Value(), 10);
}

TEST_F(Slider, ReleaseOverTheThumbStopsTracking)
{
    QSignalSpy stops(&slider, &TSlider::OnStopTracking);
    mouse(QEvent::MouseButtonPress, thumbCentre());
    mouse(QEvent::MouseButtonRelease, thumbCentre());
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(slider.Value(), 0);

    // A release away from the thumb after a press on the track is no stop.
    mouse(QEvent::MouseButtonPress, 120);
    mouse(QEvent::MouseButtonRelease, 120);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(slider.Value(), 10);
}

// On a short medium several pixels share a value, so the thumb settles up to
// half a value's width from where the pointer put it; a drag of the thumb
// still ends in a stop wherever it is released, smooth or stepped.
TEST_F(Slider, EveryDragOfTheThumbEndsInAStopWhateverTheMaximum)
{
    for (const bool smooth : {true, false}) {
        slider.SetSmooth(smooth);
        for (const int max : {10, 11, 17, 25, 40, 57, 80, 99, 113, 114, 120}) {
            slider.SetIncrement(smooth ? 10 : std::max(1, max / 10));
            slider.SetMaxValue(max);
            for (int to = 0; to < slider.width(); ++to) {
                slider.SetValue(0);
                QSignalSpy stops(&slider, &TSlider::OnStopTracking);
                const int grab = thumbCentre();
                mouse(QEvent::MouseButtonPress, grab);
                mouse(QEvent::MouseMove, to);
                mouse(QEvent::MouseButtonRelease, to);
                ASSERT_EQ(stops.count(), 1)
                    << (smooth ? "smooth" : "stepped") << " maximum " << max << ", released at "
                    << to << " with the thumb at " << slider.ThumbRect().left() << ".."
                    << slider.ThumbRect().right();
            }
        }
    }
    // Not a drag: a press on the track pages, and its release is no stop.
    QSignalSpy stops(&slider, &TSlider::OnStopTracking);
    slider.SetValue(0);
    mouse(QEvent::MouseButtonPress, 130);
    mouse(QEvent::MouseButtonRelease, 130);
    EXPECT_EQ(stops.count(), 0);
}

TEST_F(Slider, DraggingTheThumbMovesTheValue)
{
    for (const bool smooth : {true, false}) {
        slider.SetValue(0);
        slider.SetSmooth(smooth);
        QSignalSpy stops(&slider, &TSlider::OnStopTracking);
        const int grab = thumbCentre();
        mouse(QEvent::MouseButtonPress, grab);
        // 114 pixels of travel for 255 values: 31 px is 69.3, 43 px is 96.2.
        mouse(QEvent::MouseMove, grab + 31);
        EXPECT_EQ(slider.Value(), smooth ? 69 : 70);
        mouse(QEvent::MouseMove, grab + 43);
        EXPECT_EQ(slider.Value(), smooth ? 96 : 100);
        EXPECT_EQ(thumbCentre(), smooth ? grab + 43 : grab + 45);
        mouse(QEvent::MouseButtonRelease, grab + 43);
        EXPECT_EQ(stops.count(), 1);
    }
}

TEST_F(Slider, TrackPressPagesAndRepeatsUntilRelease)
{
    QSignalSpy changes(&slider, &TSlider::OnChange);
    mouse(QEvent::MouseButtonPress, 130);
    EXPECT_EQ(slider.Value(), 10); // the first page comes at once
    QTest::qWait(TSlider::kRepeatMs - 100);
    EXPECT_EQ(slider.Value(), 10);
    EXPECT_TRUE(waitFor([&] { return slider.Value() == 20; }, 1000));
    EXPECT_TRUE(waitFor([&] { return slider.Value() == 30; }, 1000));
    mouse(QEvent::MouseButtonRelease, 130);
    QTest::qWait(2 * TSlider::kRepeatMs + 100);
    EXPECT_EQ(slider.Value(), 30);
    EXPECT_EQ(changes.count(), 3);

    // Pages go down as well, towards a press left of the thumb.
    mouse(QEvent::MouseButtonPress, 2);
    mouse(QEvent::MouseButtonRelease, 2);
    EXPECT_EQ(slider.Value(), 20);
}

TEST_F(Slider, PagingStopsWhenTheThumbReachesThePointer)
{
    slider.SetMaxValue(100);
    const int onForty = kMargin + thumbOffset(40, 0, 100, travel(136)) + kThumbWidth / 2;
    QSignalSpy stops(&slider, &TSlider::OnStopTracking);
    mouse(QEvent::MouseButtonPress, onForty);
    EXPECT_TRUE(waitFor([&] { return slider.Value() == 40; }, 3000));
    QTest::qWait(2 * TSlider::kRepeatMs + 100);
    EXPECT_EQ(slider.Value(), 40);
    // The pointer now rests on the thumb, so the release stops tracking.
    mouse(QEvent::MouseButtonRelease, onForty);
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(Slider, PagingThatStepsPastThePointerStopsThere)
{
    slider.SetMaxValue(100);
    // Between the thumb at 30 and the thumb at 40: no page lands on it.
    const int gap = kMargin + thumbOffset(40, 0, 100, travel(136)) - 1;
    slider.SetValue(30);
    ASSERT_GT(gap, slider.ThumbRect().right());
    QSignalSpy changes(&slider, &TSlider::OnChange);
    mouse(QEvent::MouseButtonPress, gap);
    EXPECT_EQ(slider.Value(), 40);
    QTest::qWait(2 * TSlider::kRepeatMs + 100);
    EXPECT_EQ(slider.Value(), 40);
    EXPECT_EQ(changes.count(), 1); // no swinging back and forth
    mouse(QEvent::MouseButtonRelease, gap);
}

} // namespace
