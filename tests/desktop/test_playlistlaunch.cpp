// Play-list files given to the real program: an .m3u8 on the command line
// plays its entries in turn (a relative name, a full path, a file named in
// GBK, and a missing one that is passed over), and a .pls handed over by a
// second launch joins them.
#include "busclient.h"
#include "playerenv.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A one-second song.
bool MakeSong(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                              "sine=frequency=660:duration=1", "-c:a", "libmp3lame", "-b:a", "64k",
                              path}) == 0;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Visible windows whose title starts with name.
int CountWindows(const QString &name)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QLatin1Char('^') + name + QStringLiteral("( |$)")});
    p.waitForFinished(10000);
    return int(
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size());
}

TEST(PlayListLaunch, AListsEntriesPlayInTurnAndAHandedOverListJoinsThem)
{
    if (!BusClient::BusThere())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    QTemporaryDir runtime, dir;
    const QString one = dir.filePath(QStringLiteral("music/one.mp3"));
    const QString two = dir.filePath(QStringLiteral("elsewhere/two.mp3"));
    const QString three = dir.filePath(QStringLiteral("more/three.mp3"));
    for (const QString &song : {one, two, three})
        ASSERT_TRUE(MakeSong(song));
    // "歌曲.mp3" named in GBK, as an older system named it; the list, being
    // .m3u8, names it in UTF-8.
    const QString staged = dir.filePath(QStringLiteral("staged.mp3"));
    ASSERT_TRUE(MakeSong(staged));
    QStringEncoder gbk("GB18030");
    const QByteArray gbkName =
        QFile::encodeName(dir.path()) + '/' + QByteArray(gbk.encode(QStringLiteral("歌曲.mp3")));
    ASSERT_EQ(std::rename(QFile::encodeName(staged).constData(), gbkName.constData()), 0);
    const QString list = dir.filePath(QStringLiteral("music/list.m3u8"));
    ASSERT_TRUE(WriteFile(list, "#EXTM3U\n#EXTINF:1,One\none.mp3\n" + two.toUtf8() +
                                    "\n../歌曲.mp3\nmissing.mp3\n"));
    const QString pls = dir.filePath(QStringLiteral("more/more.pls"));
    ASSERT_TRUE(WriteFile(pls, "[playlist]\nFile1=three.mp3\nNumberOfEntries=1\n"));

    BusClient client;
    QProcess player;
    player.setProcessEnvironment(PlayerEnvironment(runtime.path()));
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    player.start(QStringLiteral(ZANTOR_PLAYER_BIN), {list});
    ASSERT_TRUE(player.waitForStarted(5000));
    const auto title = [&] {
        return client.metadata().value(QStringLiteral("xesam:title")).toString();
    };
    // On the bus once the windows are up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return client.bus().interface()->isServiceRegistered(
                QStringLiteral("org.mpris.MediaPlayer2.zantor"));
        },
        20000));

    // Each title as it comes, until the list has come round to its first.
    QStringList played;
    const QStringList expected = {"one.mp3", "two.mp3", QStringLiteral("歌曲.mp3"), "one.mp3"};
    const bool round = QTest::qWaitFor(
        [&] {
            const QString now = title();
            if (!now.isEmpty() && (played.isEmpty() || played.last() != now))
                played << now;
            return played.size() >= expected.size();
        },
        30000);
    EXPECT_TRUE(round) << played.join(u',').toStdString();
    EXPECT_EQ(played.mid(0, expected.size()), expected);
    // The missing entry is passed over quietly, as in any play list.
    EXPECT_EQ(CountWindows(QStringLiteral("错误")), 0);

    // A second launch hands its list over: its entry joins and plays.
    QProcess second;
    second.setProcessEnvironment(PlayerEnvironment(runtime.path()));
    second.start(QStringLiteral(ZANTOR_PLAYER_BIN), {pls});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == QStringLiteral("three.mp3"); }, 10000))
        << title().toStdString() << " playing";

    client.call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(player.exitCode(), 0);
}

} // namespace
