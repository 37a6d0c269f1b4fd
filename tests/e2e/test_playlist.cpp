// A play list of three short clips on the real engine: it plays through by
// itself and wraps to the first; the keys and the slider act on the device.
#include "media/KemMEDIAP.h"
#include "packs/lcddisplay.h"
#include "packs/slider.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/forms.h"
#include "support/media.h"

#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(PlayListOnTheEngine, PlaysThroughWrapsAndObeysTheKeys)
{
    qputenv("ZANTOR_AO", "null");
    Forms forms;
    forms.Show();
    TMbFm *panel = forms.MbFm();
    const QStringList clips = {testmedia::path("red.avi"), testmedia::path("green.avi"),
                               testmedia::path("blue.avi")};
    panel->AppendAndPlay(clips);

    // Record each item as it starts, until the list has come round to the first again.
    QStringList played{QFileInfo(panel->CurrentFile).fileName()};
    int maxSlider = 0, maxSeconds = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString now = QFileInfo(panel->CurrentFile).fileName();
        if (now != played.last())
            played << now;
        maxSlider = std::max(maxSlider, panel->Slider3()->Value());
        maxSeconds = std::max(maxSeconds, panel->lcdd2()->Value());
    });
    watch.start(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return played.size() >= 4; }, 15000));
    EXPECT_EQ(played.mid(0, 4), (QStringList{"red.avi", "green.avi", "blue.avi", "red.avi"}));
    EXPECT_GT(maxSlider, 0) << "the position slider followed the playback";
    EXPECT_EQ(maxSeconds, 1) << "the seconds display counted the 2 s clips";

    // Next plays the following entry on the device.
    panel->KemBUTT5Click();
    EXPECT_EQ(QFileInfo(panel->CurrentFile).fileName(), "green.avi");
    EXPECT_EQ(panel->KemMedia1()->Mode(), dmPlaying);
    panel->KemBUTT2Click();
    EXPECT_EQ(QFileInfo(panel->CurrentFile).fileName(), "red.avi");

    // Seek on release, then a step forward, both while playing.
    panel->Slider3()->SetValue(25);
    panel->Slider3StopTracking();
    EXPECT_GE(panel->KemMedia1()->Position(), 25);
    EXPECT_LT(panel->KemMedia1()->Position(), 40);
    const int before = panel->KemMedia1()->Position();
    panel->KemBUTT6Click(); // steps a tenth of the medium: 5 units of 50
    EXPECT_GE(panel->KemMedia1()->Position(), before + 4);
    EXPECT_EQ(panel->KemMedia1()->Mode(), dmPlaying);

    panel->KemBUTT4Click();
    EXPECT_EQ(panel->KemMedia1()->Mode(), dmNotReady);
}

} // namespace
