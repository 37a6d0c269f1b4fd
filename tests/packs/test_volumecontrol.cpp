/*
 * Checks how TVolumeControl ties a TSlider to the process-wide wave-out level. A slider move
 * writes value × 256 to both channels at once, and a refresh timer copies outside changes onto the
 * slider without writing them back. The fixture pins the level to 0x8000 per channel before
 * binding, so a freshly bound slider reads 128. waitForTick sleeps past one refresh period so the
 * timer's effect can be seen.
 */
#include "packs/slider.h"
#include "packs/volumecontrol.h"
#include "platform/waveout.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Field-by-field equality, so a whole stereo level can be checked in one expectation.
bool operator==(const waveout::Level &a, const waveout::Level &b)
{
    return a.left == b.left && a.right == b.right;
}

// The level is process-wide: each test starts from a known one and puts
// back what it found.
class VolumeControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = waveout::volume();
        // 0x8000 per channel is 128 × 256, which BindingShowsTheCurrentLevel expects as the
        // slider's value.
        waveout::setVolume({0x8000, 0x8000});
        slider = std::make_unique<TSlider>();
        slider->SetMaxValue(255);
        slider->SetIncrement(10);
        control.SetWaveTrackBar(slider.get());
    }
    void TearDown() override { waveout::setVolume(saved); }

    // Until the refresh timer has fired at least once more.
    static void waitForTick() { QTest::qWait(TVolumeControl::kRefreshMs + 150); }

    waveout::Level saved;
    std::unique_ptr<TSlider> slider;
    TVolumeControl control;
};

TEST(VolumeLevel, IsValueTimes256ClampedToSixteenBits)
{
    EXPECT_EQ(TVolumeControl::levelForValue(0), 0);
    EXPECT_EQ(TVolumeControl::levelForValue(121), 30976);
    EXPECT_EQ(TVolumeControl::levelForValue(255), 65280);
    // 256 × 256 = 65536 no longer fits in sixteen bits, so it and anything larger clamp to 0xFFFF;
    // negative values clamp to 0.
    EXPECT_EQ(TVolumeControl::levelForValue(256), 0xFFFF);
    EXPECT_EQ(TVolumeControl::levelForValue(100000), 0xFFFF);
    EXPECT_EQ(TVolumeControl::levelForValue(-1), 0);
}

TEST_F(VolumeControl, BindingShowsTheCurrentLevel)
{
    EXPECT_EQ(control.WaveTrackBar(), slider.get());
    EXPECT_EQ(slider->Value(), 128);
}

TEST_F(VolumeControl, SliderChangeSetsBothChannels)
{
    slider->SetValue(121);
    EXPECT_TRUE((waveout::volume() == waveout::Level{30976, 30976}));
    slider->SetValue(0);
    EXPECT_TRUE((waveout::volume() == waveout::Level{0, 0}));
}

TEST_F(VolumeControl, ExternalChangeShowsOnTheSliderAtTheNextTick)
{
    waveout::setVolume({0x4000, 0x6000});
    EXPECT_EQ(slider->Value(), 128); // not before the timer
    waitForTick();
    // The slider shows the mean of both channels over 256: (0x4000 + 0x6000) / 512 = 40960 / 512 =
    // 80.
    EXPECT_EQ(slider->Value(), (0x4000 + 0x6000) / 512);
    // Showing the level must not write it back rounded and balanced.
    EXPECT_TRUE((waveout::volume() == waveout::Level{0x4000, 0x6000}));
}

TEST_F(VolumeControl, RefreshLeavesTheUsersSettingAlone)
{
    slider->SetValue(200);
    waitForTick();
    waitForTick();
    EXPECT_EQ(slider->Value(), 200);
    // 200 × 256 = 51200 on each channel. Over two ticks the timer neither moves the slider nor
    // rewrites the level.
    EXPECT_TRUE((waveout::volume() == waveout::Level{51200, 51200}));
}

TEST_F(VolumeControl, RebindingMovesToTheNewSliderAndSurvivesItsDeletion)
{
    TSlider other;
    other.SetMaxValue(255);
    control.SetWaveTrackBar(&other);
    slider->SetValue(10);
    // After rebinding, the old slider is ignored: its move to 10 leaves the level at the fixture's
    // 0x8000.
    EXPECT_TRUE((waveout::volume() == waveout::Level{0x8000, 0x8000}));
    other.SetValue(20);
    EXPECT_TRUE((waveout::volume() == waveout::Level{5120, 5120}));

    control.SetWaveTrackBar(slider.get());
    // Deleting the bound slider must clear the binding, and the next tick must keep the last level
    // of 20 × 256.
    slider.reset();
    EXPECT_EQ(control.WaveTrackBar(), nullptr);
    waitForTick();
    EXPECT_TRUE((waveout::volume() == waveout::Level{5120, 5120}));
}

} // namespace
