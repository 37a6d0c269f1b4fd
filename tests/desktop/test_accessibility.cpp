// The real player as a screen reader sees it: with the accessibility bus up
// and a screen reader said to run, its control panel's keys, sliders and time
// display are found by name and role over AT-SPI, the pause key is pressed
// through its action, and the time display is read while a file plays.
#include "busclient.h"
#include "playerenv.h"
#include "support/media.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// One run of the AT-SPI probe against the player: its exit code and output.
struct Probe
{
    int code = -1;
    QString out;
};

Probe RunProbe(qint64 pid, const QStringList &args)
{
    QProcess p;
    p.start(kPython, QStringList{QStringLiteral(ZANTOR_ATSPI_PROBE), QString::number(pid)} + args);
    Probe r;
    // The loop runs meanwhile: the player's bus answers do not depend on it,
    // but the test's own bus connection stays served.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return r;
}

// "mm:ss" as seconds; -1 for anything else.
int Seconds(const QString &time)
{
    static const QRegularExpression mmss(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch m = mmss.match(time);
    return m.hasMatch() ? m.captured(1).toInt() * 60 + m.captured(2).toInt() : -1;
}

// What Orca does when it starts: it says a screen reader runs, on the bus
// that hands out the accessibility bus (started for the call if need be).
bool SayScreenReaderRuns(QDBusConnection &bus)
{
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"),
                      QVariant::fromValue(QDBusVariant(true))});
    const QDBusMessage reply = bus.call(set, QDBus::Block, 20000);
    EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    return reply.type() != QDBusMessage::ErrorMessage;
}

TEST(Accessibility, AScreenReaderFindsReadsAndPressesThePanelsControls)
{
    if (!BusClient::BusThere())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    QProcess check;
    check.start(kPython, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    ASSERT_TRUE(check.waitForFinished(20000) && check.exitCode() == 0)
        << "python3-pyatspi is missing";

    QTemporaryDir runtime;
    BusClient client;
    ASSERT_TRUE(SayScreenReaderRuns(client.bus()));

    QProcess player;
    QProcessEnvironment env = PlayerEnvironment(runtime.path());
    env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")); // the bus alone turns it on
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    // A 20 s file: time enough to read the display move and to pause.
    player.start(QStringLiteral(ZANTOR_PLAYER_BIN), {testmedia::path("live.ts")});
    ASSERT_TRUE(player.waitForStarted(5000));
    const qint64 pid = player.processId();
    const auto status = [&] { return client.get(QStringLiteral("PlaybackStatus")).toString(); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return client.bus().interface()->isServiceRegistered(
                       QStringLiteral("org.mpris.MediaPlayer2.zantor")) &&
                   status() == QStringLiteral("Playing");
        },
        20000));

    // The time display reads as one "mm:ss" value, and moves on while playing.
    const auto shownSeconds = [&] {
        const Probe p = RunProbe(
            pid, {QStringLiteral("text"), QStringLiteral("播放时间"), QStringLiteral("label")});
        return p.code == 0 ? Seconds(p.out) : -1;
    };
    int first = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (first = shownSeconds()) >= 1; }, 20000))
        << "the time display never read 00:01 or later";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownSeconds() > first; }, 10000))
        << "the time display stayed at " << first << " s";

    // The panel's tree, as a screen reader walks it.
    const Probe tree = RunProbe(pid, {QStringLiteral("tree"), QStringLiteral("控制面板")});
    ASSERT_EQ(tree.code, 0);
    std::printf("%s\n", qPrintable(tree.out));
    if (const QString out = qEnvironmentVariable("ZANTOR_TREE_OUT"); !out.isEmpty()) {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(tree.out.toUtf8() + '\n');
    }
    for (const char *line :
         {"[frame] '控制面板'", "[push button] '暂停' actions: Press",
          "[push button] '关闭MEDIA播放器' actions: Press", "[push button] '文件列表播放'",
          "[push button] '声道'", "[slider] '音量调节' = '", "[slider] '调整当前位置' = '",
          "[label] '播放时间' = '00:", "[label] 'STERO'"})
        EXPECT_TRUE(tree.out.contains(QString::fromUtf8(line))) << line;
    // The seconds read with the minutes are no element of their own.
    EXPECT_TRUE(tree.out.contains(
        QRegularExpression(QStringLiteral("\\[label\\] '' = '\\d\\d' \\{hidden\\}"))));

    // The pause key, pressed through its action, pauses as a click does; a
    // second press plays on.
    for (const char *expected : {"Paused", "Playing"}) {
        const Probe press = RunProbe(
            pid, {QStringLiteral("press"), QStringLiteral("暂停"), QStringLiteral("push button")});
        ASSERT_EQ(press.code, 0) << press.out.toStdString();
        EXPECT_EQ(press.out, QStringLiteral("Press"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return status() == QLatin1String(expected); }, 10000))
            << expected << " expected, " << status().toStdString();
    }

    client.call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(player.exitCode(), 0);
}

} // namespace
