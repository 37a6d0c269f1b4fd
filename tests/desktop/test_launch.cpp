// The real program launched twice on one display and one session bus: the
// second launch hands its files to the first, which the media keys then
// drive through MPRIS, and which keeps the screensaver away while it plays.
#include "busclient.h"
#include "fakeservices.h"
#include "playerenv.h"
#include "support/media.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Visible windows whose title starts with `name` (Qt adds the program's name);
// every visible window with an empty pattern.
int CountWindows(const QString &name)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QProcess p;
    p.start(
        xdotool,
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         name.isEmpty() ? QStringLiteral(".") : QLatin1Char('^') + name + QStringLiteral("( |$)")});
    p.waitForFinished(10000);
    return int(QString::fromUtf8(p.readAllStandardOutput())
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size());
}

TEST(Launch, SecondLaunchHandsItsFilesToTheRunningPlayer)
{
    if (!BusClient::BusThere())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    QTemporaryDir runtime; // private to this test: no other player is found here
    BusClient client;
    FakeScreenSaver saver;
    ASSERT_TRUE(saver.Register(client.bus()));

    const QString red = testmedia::path("red.avi"), blue = testmedia::path("blue.avi");
    const QString clip = testmedia::path("clip.avi"), green = testmedia::path("green.avi");
    QProcess first;
    first.setProcessEnvironment(PlayerEnvironment(runtime.path()));
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(ZANTOR_PLAYER_BIN), {red, blue});
    ASSERT_TRUE(first.waitForStarted(5000));
    const auto title = [&] {
        return client.metadata().value(QStringLiteral("xesam:title")).toString();
    };
    // Its bus name comes once the windows are up and the first file plays.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return client.bus().interface()->isServiceRegistered(
                       QStringLiteral("org.mpris.MediaPlayer2.zantor")) &&
                   client.get(QStringLiteral("PlaybackStatus")).toString() ==
                       QStringLiteral("Playing");
        },
        20000));
    // Playing a video: the screensaver is held off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.calls.size() == 1; }, 5000));
    EXPECT_TRUE(saver.calls.first().startsWith(QStringLiteral("Inhibit zantor-player")));

    const int windows = CountWindows({});
    EXPECT_EQ(CountWindows(QStringLiteral("控制面板")), 1);
    QProcess second;
    second.setProcessEnvironment(PlayerEnvironment(runtime.path()));
    second.start(QStringLiteral(ZANTOR_PLAYER_BIN), {clip, green});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000))
        << "the second launch did not hand over and end";
    EXPECT_EQ(second.exitCode(), 0);

    // The handed files' first plays in the first player; hold it there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return title() == QStringLiteral("clip.avi"); }, 10000));
    client.player(QStringLiteral("Pause"));
    // No window came with the second launch.
    EXPECT_EQ(CountWindows({}), windows);
    EXPECT_EQ(CountWindows(QStringLiteral("控制面板")), 1);

    // The play list holds both launches' files: next goes round all four.
    // (A call that comes while a medium opens is carried out once it has.)
    for (const char *expected : {"green.avi", "red.avi", "blue.avi", "clip.avi"}) {
        client.player(QStringLiteral("Next"));
        client.player(QStringLiteral("Pause"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return title() == QString::fromLatin1(expected) &&
                       client.get(QStringLiteral("PlaybackStatus")).toString() ==
                           QStringLiteral("Paused");
            },
            10000))
            << expected << " expected, " << title().toStdString() << " playing";
    }

    // Quit, as the power key: the inhibit goes with the player.
    client.call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    int taken = 0, released = 0;
    for (const QString &call : saver.calls) {
        taken += call.startsWith(QStringLiteral("Inhibit "));
        released += call.startsWith(QStringLiteral("UnInhibit "));
    }
    EXPECT_GE(taken, 1);
    EXPECT_EQ(taken, released) << saver.calls.join(QLatin1Char(',')).toStdString();
}

} // namespace
