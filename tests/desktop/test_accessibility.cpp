// The real player as a screen reader sees it: with the accessibility bus up
// and a screen reader said to run, its control panel's keys, sliders and time
// display are found by name and role over AT-SPI, the pause key is pressed
// through its action, and the time display is read while a file plays. The
// frames that only decorate are no elements of their own.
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

// The player started with a screen reader said to run, playing a 20 s file:
// time enough to read the display move and to pause.
class Accessibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!BusClient::BusThere())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        QProcess check;
        check.start(kPython, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        ASSERT_TRUE(check.waitForFinished(20000) && check.exitCode() == 0)
            << "python3-pyatspi is missing";
        ASSERT_TRUE(SayScreenReaderRuns(client.bus()));

        QProcessEnvironment env = PlayerEnvironment(runtime.path());
        env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")); // the bus alone turns it on
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(QStringLiteral(ZANTOR_PLAYER_BIN), {testmedia::path("live.ts")});
        ASSERT_TRUE(player.waitForStarted(5000));
        pid = player.processId();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return client.bus().interface()->isServiceRegistered(
                           QStringLiteral("org.mpris.MediaPlayer2.zantor")) &&
                       status() == QStringLiteral("Playing");
            },
            20000));
    }
    void TearDown() override
    {
        if (player.state() == QProcess::NotRunning)
            return;
        client.call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit"));
        if (!QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, 15000)) {
            player.kill();
            player.waitForFinished();
        }
    }
    QString status() { return client.get(QStringLiteral("PlaybackStatus")).toString(); }

    QTemporaryDir runtime;
    BusClient client;
    QProcess player;
    qint64 pid = 0;
};

TEST_F(Accessibility, AScreenReaderFindsReadsAndPressesThePanelsControls)
{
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

// The sunken boxes and bevels drawn round the keys and displays are no
// elements: a reader walking the windows meets no shown unnamed frame or panel,
// finds every control of the display screen and the control panel, and each
// element's parent is the one it was reached from.
TEST_F(Accessibility, BareFramesAreLeftOutAndEveryControlIsThere)
{
    Probe trees;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            trees = RunProbe(pid, {QStringLiteral("trees")});
            return trees.code == 0 && trees.out.contains(QStringLiteral("[frame] '控制面板'"));
        },
        20000))
        << trees.out.toStdString();

    // Hidden elements are passed over by readers (the lyrics views hide
    // while nothing sings).
    static const QRegularExpression bare(
        QStringLiteral("^ *\\[(frame|panel|filler)\\] ''(?!.*hidden).*$"),
        QRegularExpression::MultilineOption);
    QStringList bareLines;
    for (auto it = bare.globalMatch(trees.out); it.hasNext();)
        bareLines << it.next().captured(0).trimmed();
    EXPECT_TRUE(bareLines.isEmpty()) << bareLines.size() << " unnamed frames:\n"
                                     << bareLines.join('\n').toStdString();

    const struct
    {
        const char *role;
        const char *name;
    } controls[] = {
        {"frame", "控制面板"},
        {"panel", "MEDIA播放器"},
        {"push button", "关闭MEDIA播放器"},
        {"push button", "弹出光驱"},
        {"push button", "播放光盘"},
        {"push button", "暂停"},
        {"push button", "停止"},
        {"push button", "下一个"},
        {"push button", "上一个"},
        {"push button", "步进"},
        {"push button", "步退"},
        {"push button", "文件列表播放"},
        {"push button", "声道"},
        {"push button", "功能"},
        {"slider", "音量调节"},
        {"slider", "调整当前位置"},
        {"label", "播放时间"},
        {"label", "STERO"},
        {"label", "L/2"},
        {"label", "R/2"},
        {"label", "财务软件欢迎下载试用 点击进入"},
        {"label", "即将升级请关注"},
        {"label", "MEDIA CD"},
        {"image", "MADE IN CHINA"},
        {"list", "光盘文件列表"},
        {"label", "Zantor媒体播放器"},
        {"frame", "画面"},
    };
    for (const auto &c : controls) {
        const QString line =
            QStringLiteral("[%1] '%2'").arg(QString::fromUtf8(c.role), QString::fromUtf8(c.name));
        EXPECT_TRUE(trees.out.contains(line)) << line.toStdString();
    }

    const Probe parents = RunProbe(pid, {QStringLiteral("parents")});
    ASSERT_EQ(parents.code, 0);
    EXPECT_TRUE(parents.out.isEmpty()) << parents.out.toStdString();
}

} // namespace
