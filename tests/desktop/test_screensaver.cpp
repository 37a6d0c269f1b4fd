// The screensaver kept away while a video plays, against stand-in services on
// a private session bus.
#include "busclient.h"
#include "fakeservices.h"
#include "platform/desktop/screensaver.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/desktop.h"
#include "shell/launch.h"
#include "shell/panelfixture.h"

#include <memory>

namespace {

// Polls for up to 5 s until the recorded calls equal expected exactly, in order and in number, so
// a duplicated or extra call fails the wait even when every expected call has arrived.
bool WaitFor(const QStringList &calls, const QStringList &expected)
{
    return QTest::qWaitFor([&] { return calls == expected; }, 5000);
}

class Inhibit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skipped SetUp keeps the body from running, so no fake service is registered against a
        // bus that is not there.
        if (!BusClient::BusThere())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    }
    BusClient client;
};

TEST_F(Inhibit, TakenAndReleasedThroughTheScreenSaverService)
{
    FakeScreenSaver saver;
    ASSERT_TRUE(saver.Register(client.bus()));
    screensaver::Inhibitor inhibitor(QStringLiteral("zantor-player"), QStringLiteral("video"));
    inhibitor.SetInhibited(true);
    inhibitor.SetInhibited(true); // held already: no second call
    // The list must hold exactly one Inhibit, which is what shows that the repeated
    // SetInhibited(true) sent nothing.
    ASSERT_TRUE(WaitFor(saver.calls, {QStringLiteral("Inhibit zantor-player video")}));
    inhibitor.SetInhibited(false);
    EXPECT_TRUE(WaitFor(saver.calls, {QStringLiteral("Inhibit zantor-player video"),
                                      QStringLiteral("UnInhibit 42")}));

    // Let go before the service answered: the cookie it gives is returned.
    saver.calls.clear();
    inhibitor.SetInhibited(true);
    inhibitor.SetInhibited(false);
    // Each Inhibit gets the next cookie from the fake, so this second one is released as 43, after
    // 42 for the first.
    EXPECT_TRUE(WaitFor(saver.calls, {QStringLiteral("Inhibit zantor-player video"),
                                      QStringLiteral("UnInhibit 43")}));
}

TEST_F(Inhibit, ThePortalStandsInWithoutAScreenSaverService)
{
    FakePortal portal;
    ASSERT_TRUE(portal.Register(client.bus()));
    auto inhibitor = std::make_unique<screensaver::Inhibitor>(QStringLiteral("zantor-player"),
                                                              QStringLiteral("video"));
    inhibitor->SetInhibited(true);
    // Flag 8: the session going idle.
    ASSERT_TRUE(WaitFor(portal.calls, {QStringLiteral("Inhibit 8 video")}));
    inhibitor->SetInhibited(false);
    EXPECT_TRUE(
        WaitFor(portal.calls, {QStringLiteral("Inhibit 8 video"), QStringLiteral("Close")}));
}

class PlayerInhibit : public PanelFixture
{
protected:
    PlayerInhibit() : PanelFixture(250) {}
    void SetUp() override
    {
        if (!BusClient::BusThere())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        ASSERT_TRUE(saver.Register(client.bus()));
        ASSERT_TRUE(link.StartBusServices());
    }
    BusClient client;
    FakeScreenSaver saver;
    // Members are built in declaration order, so launcher exists before link is given it, and both
    // come after the fixture's forms.
    shell::Launcher launcher{forms};
    shell::DesktopLink link{forms, launcher};
};

TEST_F(PlayerInhibit, HeldWhileAVideoPlays)
{
    const QString video = file(QStringLiteral("clip.mpg"));
    forms.WJLBFM()->AppendFiles({video});
    forms.MbFm()->PlayPlayList();
    link.Refresh();
    const QString taken = QStringLiteral("Inhibit zantor-player 正在播放视频");
    // The reason sent here is the player's own text, not the "video" passed in the tests above.
    ASSERT_TRUE(WaitFor(saver.calls, {taken}));

    // Paused, and the timer that follows the playback lets go.
    mci.setMode(MCI_MODE_PAUSE);
    // The release comes from the timer noticing the paused mode, with no Refresh call from the
    // test.
    EXPECT_TRUE(WaitFor(saver.calls, {taken, QStringLiteral("UnInhibit 42")}));
    mci.setMode(MCI_MODE_PLAY);
    EXPECT_TRUE(WaitFor(saver.calls, {taken, QStringLiteral("UnInhibit 42"), taken}));
    // Played to the end.
    mci.setMode(MCI_MODE_STOP);
    EXPECT_TRUE(WaitFor(saver.calls, {taken, QStringLiteral("UnInhibit 42"), taken,
                                      QStringLiteral("UnInhibit 43")}));
    mci.setMode(MCI_MODE_PLAY);
    // Playing again adds a fifth call, a new Inhibit; only the count is checked, and the stop key
    // below must then add a sixth that releases cookie 44.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.calls.size() == 5; }, 5000));
    // The stop key.
    forms.MbFm()->KemBUTT4Click();
    link.Refresh();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return saver.calls.size() == 6 && saver.calls.last() == QStringLiteral("UnInhibit 44");
        },
        5000));
}

TEST_F(PlayerInhibit, SoundAloneLeavesTheScreenSaverBe)
{
    // The device reports no video, so the file counts as sound only and playing it must take no
    // inhibition.
    mci.setDevCaps(MCI_GETDEVCAPS_HAS_VIDEO, 0);
    forms.WJLBFM()->AppendFiles({file(QStringLiteral("song.mp3"))});
    forms.MbFm()->PlayPlayList();
    ASSERT_EQ(forms.MbFm()->KemMedia1()->Mode(), dmPlaying);
    link.Refresh();
    // A call would have been sent by the refresh; give it time to arrive.
    QTest::qWait(300);
    EXPECT_TRUE(saver.calls.isEmpty());
}

} // namespace
