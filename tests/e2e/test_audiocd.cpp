// The real program with the test audio CD image (three 3 s tracks of 440, 660
// and 880 Hz) standing in for the CD-ROM drive: the image (cut to a second a
// track) "goes in" while the player runs and its tracks play by themselves,
// in order and round again, into the WAV file the engine writes in real time;
// the next and previous keys, pressed through the X server, change track.
#include "platform/mci/mcilog.h"
#include "shell/XSPFM.h"
#include "support/discimages.h"
#include "support/media.h"
#include "support/shown.h"
#include "support/wavtones.h"
#include "x11/windowmanager.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include <gtest/gtest.h>

namespace {

// The media command log's line for a play (MCI_PLAY).
constexpr char kPlayCommand[] = "command=0x806 ";
// Log lines that begin with the seconds since the program started.
const QPair<QString, QString> kTimedLog{QStringLiteral("QT_MESSAGE_PATTERN"),
                                        QStringLiteral("%{time process} %{message}")};

struct Player
{
    QProcess process;
    QByteArray output;

    void start(const QStringList &args, const QList<QPair<QString, QString>> &env)
    {
        QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
        all.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
        all.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zantor.mci=true"));
        all.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (const auto &[name, value] : env)
            all.insert(name, value);
        process.setProcessEnvironment(all);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(ZANTOR_PLAYER_BIN), args);
    }
    // How often the log names a track file being opened.
    int opened(const char *track)
    {
        output += process.readAll();
        int n = 0;
        for (const QByteArray &line : output.split('\n'))
            if (line.contains(mci::logline::kOpening) && line.contains(track))
                ++n;
        return n;
    }
    // When the device was told to play after the times-th open of track
    // ended, in seconds of the program's clock; -1 while it has not been.
    // Needs the program's log lines to start with their time (kTimedLog).
    double playedAt(const char *track, int times)
    {
        output += process.readAll();
        int n = 0;
        for (const QByteArray &line : output.split('\n')) {
            if (line.contains(mci::logline::kOpenFlags) && line.contains(track))
                ++n;
            else if (n == times && line.contains(kPlayCommand))
                return loggedAt(line);
        }
        return -1;
    }
    // When the times-th open of track began, as playedAt.
    double openedAt(const char *track, int times)
    {
        output += process.readAll();
        int n = 0;
        for (const QByteArray &line : output.split('\n'))
            if (line.contains(mci::logline::kOpening) && line.contains(track) && ++n == times)
                return loggedAt(line);
        return -1;
    }
    static double loggedAt(const QByteArray &line)
    {
        return line.trimmed().split(' ').first().toDouble();
    }
    bool seen(const char *text)
    {
        output += process.readAll();
        return output.contains(text);
    }
    void end()
    {
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(8000)) << "the program hangs";
    }
};

QPoint panelPoint(QPoint inPanel)
{
    const auto place =
        Txspf::PlaceOnScreen(QGuiApplication::primaryScreen()->geometry().size(), {598, 468}, 110);
    return place.panel + inPanel;
}

void click(QPoint at)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty());
    QProcess::execute(xdotool,
                      {QStringLiteral("mousemove"), QString::number(at.x()),
                       QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// The keys of the transport row lie at 309 + left, 66 in the control panel, 34 x 28.
const QPoint kNextKey(309 + 103 + 17, 66 + 14);
const QPoint kPreviousKey(309 + 137 + 17, 66 + 14);

// The tones heard so far: the engine writes each opened track's sound to the
// file anew, so it is looked at while the tracks play.
struct Heard
{
    QString file;
    std::set<int> tones;
    void look()
    {
        const testtools::Wav wav = testtools::ReadWav(file);
        for (int tone : {440, 660, 880})
            if (wav.mono.size() > 4410 && testtools::ToneAmplitude(wav, tone) > 0.05 &&
                testtools::ToneShare(wav, tone) > 0.9)
                tones.insert(tone);
    }
};

// Copies the test image into dir as <name>.cue / <name>.bin.
bool copyImage(const QString &dir, const char *image, const QString &name)
{
    const QString from = testmedia::path(image);
    QByteArray cue = testtools::ReadFile(from + QStringLiteral(".cue"));
    cue.replace(QByteArray(image) + ".bin", (name + QStringLiteral(".bin")).toUtf8());
    return testtools::WriteFile(dir + '/' + name + QStringLiteral(".cue"), cue) &&
           QFile::copy(from + QStringLiteral(".bin"), dir + '/' + name + QStringLiteral(".bin"));
}

// The test audio CD cut to the first second of each track, as <name>.cue /
// <name>.bin in dir: played in real time, a round takes three seconds.
bool copyShortAudioCd(const QString &dir, const QString &name)
{
    constexpr qsizetype kTrackBytes = 225 * 2352, kSecondBytes = 75 * 2352;
    const QByteArray image = testtools::ReadFile(testmedia::path("audiocd.bin"));
    QByteArray bin;
    for (int t = 0; t < 3; ++t)
        bin += image.mid(t * kTrackBytes, kSecondBytes);
    QByteArray cue = testtools::ReadFile(testmedia::path("audiocd.cue"));
    cue.replace("audiocd.bin", (name + QStringLiteral(".bin")).toUtf8());
    cue.replace("INDEX 01 00:03:00", "INDEX 01 00:01:00");
    cue.replace("INDEX 01 00:06:00", "INDEX 01 00:02:00");
    return image.size() == 3 * kTrackBytes && cue.contains("00:02:00") &&
           testtools::WriteFile(dir + '/' + name + QStringLiteral(".bin"), bin) &&
           testtools::WriteFile(dir + '/' + name + QStringLiteral(".cue"), cue);
}

TEST(AudioCd, InsertedWhileRunningItsTracksPlayInTurnAndRoundAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(copyShortAudioCd(dir.path(), QStringLiteral("staged")));
    const QString cue = dir.filePath(QStringLiteral("disc.cue"));
    const QString out = dir.filePath(QStringLiteral("out.wav"));

    Player player;
    player.start({},
                 {{QStringLiteral("ZANTOR_CDROM"), cue}, {QStringLiteral("ZANTOR_AO_FILE"), out}});
    ASSERT_TRUE(player.process.waitForStarted(5000));
    // Up, with the drive looked at while empty, before the disc goes in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return testtools::ShowsAWindow(player.process); }, 15000));
    QTest::qWait(2500);
    EXPECT_EQ(player.opened("Track01.cda"), 0) << "an empty drive plays nothing";

    // The disc goes in (the cue names staged.bin).
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("staged.cue")), cue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.opened("Track01.cda") == 1; }, 8000))
        << player.output.data();
    // Each track follows the one before at its end, and the first the last.
    Heard heard{out, {}};
    const auto follows = [&](const char *track, int times) {
        return QTest::qWaitFor(
            [&] {
                heard.look();
                return player.opened(track) == times;
            },
            6000);
    };
    EXPECT_TRUE(follows("Track02.cda", 1));
    EXPECT_TRUE(follows("Track03.cda", 1));
    EXPECT_TRUE(follows("Track01.cda", 2)) << player.output.data();
    player.end();
    EXPECT_EQ(heard.tones, (std::set<int>{440, 660, 880})) << "not every track was heard";
}

// A click while a track opens is held back with the rest of the input:
// each key is pressed once its track plays. A track ends by itself 3 s
// after it starts, so a key's track opens before that, by the program's
// own clock.
::testing::AssertionResult keyTakes(Player &player, QPoint key, const char *from, int fromTimes,
                                    const char *to, int toTimes)
{
    double played = -1, opened = -1;
    if (!QTest::qWaitFor([&] { return (played = player.playedAt(from, fromTimes)) >= 0; }, 15000))
        return ::testing::AssertionFailure() << from << " never played";
    click(panelPoint(key));
    if (!QTest::qWaitFor([&] { return (opened = player.openedAt(to, toTimes)) >= 0; }, 15000))
        return ::testing::AssertionFailure() << to << " never opened";
    if (opened - played >= 3.0)
        return ::testing::AssertionFailure() << to << " opened " << opened - played << " s into "
                                             << from << ": at its end, not by the key";
    return ::testing::AssertionSuccess();
}

// The full 3 s tracks, so that the keys act before a track ends by itself.
TEST(AudioCd, NextAndPreviousKeysChangeTrack)
{
    x11test::Openbox wm;
    ASSERT_TRUE(wm.Start()) << "no window manager";
    QTemporaryDir dir;
    ASSERT_TRUE(copyImage(dir.path(), "audiocd", QStringLiteral("disc")));
    Player player;
    // Named alone, the image plays as the disc key plays a disc.
    player.start({dir.filePath(QStringLiteral("disc.cue"))}, {kTimedLog});
    ASSERT_TRUE(player.process.waitForStarted(5000));
    EXPECT_TRUE(keyTakes(player, kNextKey, "Track01.cda", 1, "Track02.cda", 1))
        << "the next key did not go to track 2\n"
        << player.output.data();
    EXPECT_TRUE(keyTakes(player, kPreviousKey, "Track02.cda", 1, "Track01.cda", 2))
        << "the previous key did not go back to track 1\n"
        << player.output.data();
    EXPECT_EQ(player.opened("Track03.cda"), 0);
    player.end();
}

// The program's shown window whose title starts so; empty while there is none.
QString windowTitled(const Player &player, const QString &start)
{
    const QString pid = QString::number(player.process.processId());
    for (const QString &id : x11test::RunTool("xdotool", {"search", "--onlyvisible", "--pid", pid})
                                 .split(u'\n', Qt::SkipEmptyParts)) {
        const QString title =
            x11test::RunTool("xprop", {"-id", id, "_NET_WM_NAME"}).section(u'"', 1, 1);
        if (title.startsWith(start))
            return title;
    }
    return {};
}

// An album kept as one FLAC file under a GBK cue sheet, as Chinese listeners
// keep them: named alone it plays as a disc, the keys go by its tracks (a
// pre-gap ends the track before, as on a disc), each track sounds as its part
// of the file, and the sheet's titles name it.
TEST(AudioCd, AnAlbumUnderACueSheetPlaysAsADiscTrackByTrack)
{
    if (const QString missing = testtools::Missing({"ffmpeg"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    ASSERT_TRUE(x11test::HaveTools({"xdotool", "xprop"}));
    x11test::Openbox wm;
    ASSERT_TRUE(wm.Start()) << "no window manager";
    QTemporaryDir dir;
    // 3 s of 440, 660 and 880 Hz, one after the other.
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    for (int tone : {440, 660, 880})
        args << "-f"
             << "lavfi"
             << "-i" << QStringLiteral("sine=frequency=%1:duration=3:sample_rate=44100").arg(tone);
    args << "-filter_complex"
         << "concat=n=3:v=0:a=1"
         << "-ac"
         << "2"
         << "专辑.flac";
    ASSERT_TRUE(testtools::Run("ffmpeg", args, dir.path()));
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(testtools::WriteFile(
        dir.filePath("专辑.cue"),
        gbk.encode(QStringLiteral("TITLE \"中文专辑\"\r\nPERFORMER \"歌手\"\r\n"
                                  "FILE \"专辑.flac\" WAVE\r\n"
                                  "  TRACK 01 AUDIO\r\n    TITLE \"第一首\"\r\n"
                                  "    INDEX 01 00:00:00\r\n"
                                  "  TRACK 02 AUDIO\r\n    TITLE \"第二首\"\r\n"
                                  "    PERFORMER \"嘉宾\"\r\n"
                                  "    INDEX 00 00:02:50\r\n    INDEX 01 00:03:00\r\n"
                                  "  TRACK 03 AUDIO\r\n    TITLE \"第三首\"\r\n"
                                  "    INDEX 01 00:06:00\r\n"))));
    const QString out = dir.filePath("out.wav");
    Player player;
    player.start({dir.filePath("专辑.cue")}, {kTimedLog, {QStringLiteral("ZANTOR_AO_FILE"), out}});
    ASSERT_TRUE(player.process.waitForStarted(5000));
    Heard heard{out, {}};
    EXPECT_TRUE(keyTakes(player, kNextKey, "Track01.cda", 1, "Track02.cda", 1))
        << "the next key did not go to track 2\n"
        << player.output.data();
    // Track 2 sounds as its part of the file, and is named by the sheet.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            heard.look();
            return heard.tones.count(660);
        },
        8000))
        << "track 2 was not heard";
    QString title;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !(title = windowTitled(player, QStringLiteral("第二首"))).isEmpty(); }, 8000));
    EXPECT_TRUE(title.startsWith(QStringLiteral("第二首 - 嘉宾 - "))) << title.toStdString();
    EXPECT_TRUE(keyTakes(player, kPreviousKey, "Track02.cda", 1, "Track01.cda", 2))
        << "the previous key did not go back to track 1\n"
        << player.output.data();
    EXPECT_FALSE(player.seen("zantor-player: ")) << "a problem was told";
    player.end();
}

} // namespace
