// Items that follow one another in the real program, seen and heard in real
// time: an audio CD's tracks and a play list's sound files, cut from one
// continuous tone, play through a sound server of the test's own with no
// silence where one item hands over to the next; the next key still acts at
// once; a list of one-colour clips, grabbed from the screen 100 times a
// second, shows each clip no longer than it lasts, with no dark frame between.
#include "platform/mci/mcilog.h"
#include "shell/XSPFM.h"
#include "support/discimages.h"
#include "support/shown.h"
#include "support/soundserver.h"
#include "x11/windowmanager.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

namespace {

constexpr int kRate = testtools::SoundServer::kRate;
constexpr int kFramesPerSector = 588;
// A stretch of silence longer than this inside the sound is a gap.
constexpr double kMaxSilenceMs = 4.0;

// The real program, its media command log timed by the program's clock.
struct Player
{
    QProcess process;
    QByteArray output;

    void start(const QStringList &args, QProcessEnvironment env)
    {
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zantor.mci=true"));
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                   QStringLiteral("%{time process} %{message}"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(ZANTOR_PLAYER_BIN), args);
    }
    // When the times-th log line with both words was written, in seconds of
    // the program's clock; -1 while it has not been.
    double loggedAt(const char *what, const char *name, int times = 1)
    {
        output += process.readAll();
        int n = 0;
        for (const QByteArray &line : output.split('\n'))
            if (line.contains(what) && line.contains(name) && ++n == times)
                return line.trimmed().split(' ').first().toDouble();
        return -1;
    }
    bool waitForLine(const char *what, const char *name, int times = 1, int ms = 20000)
    {
        return QTest::qWaitFor([&] { return loggedAt(what, name, times) >= 0; }, ms);
    }
    ~Player()
    {
        process.terminate();
        if (!process.waitForFinished(8000))
            process.kill();
    }
};

// A continuous tone of `frames` stereo 16-bit frames, as raw little-endian samples.
QByteArray tone(int frames, double frequency)
{
    QByteArray pcm(qsizetype(frames) * 4, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        const auto v = std::int16_t(
            std::lround(9000.0 * std::sin(2.0 * std::numbers::pi * frequency * i / kRate)));
        const std::int16_t lr[2] = {v, v};
        std::memcpy(pcm.data() + qsizetype(i) * 4, lr, 4);
    }
    return pcm;
}

QByteArray wavFile(const QByteArray &pcm)
{
    QByteArray head;
    const auto u32 = [&](std::uint32_t v) { head.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { head.append(reinterpret_cast<const char *>(&v), 2); };
    head += "RIFF";
    u32(36 + pcm.size());
    head += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    head += "data";
    u32(pcm.size());
    return head + pcm;
}

// Waits until the recording holds `ms` of sound, counted from its first
// sound, gaps included.
bool hearFor(testtools::SoundServer &server, double ms)
{
    return QTest::qWaitFor([&] { return testtools::SoundMs(server.Recorded(), kRate) >= ms; },
                           30000);
}

void click(QPoint at)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()),
                       QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// A disc image, and an album of two WAV files under a cue sheet (the first
// file's end inside a sector, track 2 running on into the second file).
TEST(SeamlessAdvance, AudioCdTracksOfOneToneJoinWithoutSilenceAndTheNextKeyActsAtOnce)
{
    x11test::Openbox wm;
    ASSERT_TRUE(wm.Start()) << "no window manager";
    // One tone cut into tracks of odd sector counts: 151, 263 and 97 sectors.
    const QByteArray pcm = tone(511 * kFramesPerSector, 440);
    constexpr int kFirstFileFrames = 200 * kFramesPerSector + 123;
    const struct
    {
        const char *name;
        QList<std::pair<const char *, QByteArray>> files;
    } cases[] = {
        {"disc image",
         {{"disc.bin", pcm},
          {"disc.cue", "FILE \"disc.bin\" BINARY\n"
                       "  TRACK 01 AUDIO\n"
                       "    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n"
                       "    INDEX 01 00:02:01\n"
                       "  TRACK 03 AUDIO\n"
                       "    INDEX 01 00:05:39\n"}}},
        {"album of audio files",
         {{"a.wav", wavFile(pcm.left(kFirstFileFrames * 4))},
          {"b.wav", wavFile(pcm.mid(kFirstFileFrames * 4))},
          {"disc.cue", "FILE \"a.wav\" WAVE\n"
                       "  TRACK 01 AUDIO\n"
                       "    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n"
                       "    INDEX 01 00:02:01\n"
                       "FILE \"b.wav\" WAVE\n"
                       "  TRACK 03 AUDIO\n"
                       "    INDEX 00 00:02:00\n"
                       "    INDEX 01 00:02:64\n"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testtools::SoundServer server;
        ASSERT_TRUE(server.Start());
        QTemporaryDir dir;
        for (const auto &[name, bytes] : c.files)
            ASSERT_TRUE(testtools::WriteFile(dir.filePath(name), bytes));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        server.AddTo(env);
        Player player;
        player.start({dir.filePath("disc.cue")}, env);

        // The disc once round and a little into track 1 again: no gap inside.
        constexpr double kTrackMs[] = {151 / 0.075, 263 / 0.075, 97 / 0.075};
        constexpr double kRoundMs = kTrackMs[0] + kTrackMs[1] + kTrackMs[2];
        ASSERT_TRUE(hearFor(server, kRoundMs + 300)) << player.output.constData();
        EXPECT_LE(testtools::LongestSilenceMs(server.Recorded(), kRate), kMaxSilenceMs);

        // The next key, a second into the second track, goes to the third then,
        // not at the track's end 2.5 s later.
        ASSERT_TRUE(hearFor(server, kRoundMs + kTrackMs[0] + 1000));
        const double clicked = testtools::SoundMs(server.Recorded(), kRate);
        click(Txspf::PlaceOnScreen(QGuiApplication::primaryScreen()->geometry().size(), {598, 468},
                                   110)
                  .panel +
              QPoint(309 + 103 + 17, 66 + 14));
        ASSERT_TRUE(player.waitForLine(mci::logline::kOpening, "Track03.cda"))
            << player.output.constData();
        EXPECT_LT(testtools::SoundMs(server.Recorded(), kRate) - clicked, 1500.0)
            << "track 3 opened " << testtools::SoundMs(server.Recorded(), kRate) - clicked
            << " ms of sound after the click";
    }
}

TEST(SeamlessAdvance, SoundFilesOfAListCutFromOneToneJoinWithoutSilence)
{
    testtools::SoundServer server;
    ASSERT_TRUE(server.Start());
    // Cut at odd sample counts.
    const QByteArray pcm = tone(57331 + 33957 + 48511, 550);
    QTemporaryDir dir;
    const QStringList files = {dir.filePath("a.wav"), dir.filePath("b.wav"), dir.filePath("c.wav")};
    ASSERT_TRUE(testtools::WriteFile(files[0], wavFile(pcm.left(57331 * 4))));
    ASSERT_TRUE(testtools::WriteFile(files[1], wavFile(pcm.mid(57331 * 4, 33957 * 4))));
    ASSERT_TRUE(testtools::WriteFile(files[2], wavFile(pcm.mid((57331 + 33957) * 4))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    server.AddTo(env);
    Player player;
    player.start(files, env);

    // Once round the list and a little into the first file again.
    ASSERT_TRUE(hearFor(server, pcm.size() / 4 * 1000.0 / kRate + 300))
        << player.output.constData();
    EXPECT_LE(testtools::LongestSilenceMs(server.Recorded(), kRate), kMaxSilenceMs);
}

// A region of the screen grabbed by ffmpeg, frame by frame as they come.
struct ScreenGrab
{
    QProcess process;
    QByteArray pending;
    QSize size;

    bool start(QRect region, int fps)
    {
        size = region.size();
        process.start(
            QStringLiteral("ffmpeg"),
            {"-hide_banner",
             "-loglevel",
             "error",
             "-f",
             "x11grab",
             "-draw_mouse",
             "0",
             "-framerate",
             QString::number(fps),
             "-video_size",
             QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
             "-i",
             QStringLiteral("%1+%2,%3").arg(qgetenv("DISPLAY")).arg(region.x()).arg(region.y()),
             "-fps_mode",
             "passthrough",
             "-f",
             "rawvideo",
             "-pix_fmt",
             "rgb24",
             "-"});
        return process.waitForStarted(5000);
    }
    // The frames grabbed since the last call, each as RGB bytes.
    QList<QByteArray> frames()
    {
        pending += process.readAllStandardOutput();
        const qsizetype bytes = qsizetype(size.width()) * size.height() * 3;
        QList<QByteArray> out;
        while (pending.size() >= bytes) {
            out << pending.left(bytes);
            pending.remove(0, bytes);
        }
        return out;
    }
    ~ScreenGrab()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

// Where the middle of the display screen's picture is, on the screen.
QPoint DisplayMiddle()
{
    const auto place =
        Txspf::PlaceOnScreen(QGuiApplication::primaryScreen()->geometry().size(), {598, 468}, 110);
    return place.display + QPoint(299, 234);
}

// The colour of a grabbed frame's middle, by its mean.
char colourOf(const uchar *rgb, int pixels)
{
    double r = 0, g = 0, b = 0;
    for (int i = 0; i < pixels; ++i) {
        r += rgb[i * 3];
        g += rgb[i * 3 + 1];
        b += rgb[i * 3 + 2];
    }
    r /= pixels, g /= pixels, b /= pixels;
    if (r < 40 && g < 40 && b < 40)
        return 'k'; // dark
    if (r > 150 && g < 80 && b < 80)
        return 'r';
    if (g > 90 && r < 80 && b < 80)
        return 'g';
    if (b > 150 && r < 80 && g < 80)
        return 'b';
    return '?'; // a frame drawn half of each
}

TEST(SeamlessAdvance, VideoListShowsEachClipAtMostItsLengthWithNoDarkFrameBetween)
{
    ASSERT_TRUE(testtools::Missing({"ffmpeg"}).isEmpty());
    // Sound of exactly their length (PCM, no encoder padding), as the picture's.
    QTemporaryDir dir;
    QStringList clips;
    for (const char *colour : {"red", "green", "blue"}) {
        clips << dir.filePath(QStringLiteral("%1.avi").arg(QLatin1String(colour)));
        ASSERT_TRUE(testtools::Run(
            "ffmpeg",
            {"-loglevel", "error", "-f", "lavfi", "-i",
             QStringLiteral("color=c=%1:size=320x240:rate=25:duration=2").arg(colour), "-f",
             "lavfi", "-i", "sine=frequency=330:duration=2:sample_rate=44100", "-c:v", "mpeg4",
             "-q:v", "5", "-c:a", "pcm_s16le", clips.last()},
            dir.path()));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
    Player player;
    player.start(clips, env);
    ASSERT_TRUE(player.process.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return testtools::ShowsAWindow(player.process); }, 15000));

    // The middle of the picture, 100 times a second.
    constexpr int kSide = 16, kFps = 100;
    const auto place =
        Txspf::PlaceOnScreen(QGuiApplication::primaryScreen()->geometry().size(), {598, 468}, 110);
    const QPoint at = place.display + QPoint(299 - kSide / 2, 234 - kSide / 2);
    QProcess grab;
    grab.start(QStringLiteral("ffmpeg"),
               {"-hide_banner", "-loglevel", "error", "-f", "x11grab", "-draw_mouse", "0",
                "-framerate", QString::number(kFps), "-video_size",
                QStringLiteral("%1x%1").arg(kSide), "-i",
                QStringLiteral("%1+%2,%3").arg(qgetenv("DISPLAY")).arg(at.x()).arg(at.y()),
                // Each frame once, as grabbed: the count is the time.
                "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_TRUE(grab.waitForStarted(5000));

    // Frames until the list has come round to red again after blue.
    QByteArray frames;
    QString seen; // one letter a frame, from the first coloured one
    const int frameBytes = kSide * kSide * 3;
    const auto roundDone = [&] {
        frames += grab.readAllStandardOutput();
        while (frames.size() >= frameBytes) {
            const char c =
                colourOf(reinterpret_cast<const uchar *>(frames.constData()), kSide * kSide);
            frames.remove(0, frameBytes);
            if (!seen.isEmpty() || c == 'r')
                seen += QLatin1Char(c);
        }
        return seen.contains(QRegularExpression(QStringLiteral("r+[^r]*g+[^g]*b+[^b]*r")));
    };
    const bool done = QTest::qWaitFor(roundDone, 20000);
    grab.terminate();
    grab.waitForFinished(5000);
    ASSERT_TRUE(done) << "frames seen: " << seen.toStdString();

    // Each clip that came and went whole (green, blue) held for at most
    // 2.1 s; nothing dark once the first picture was there.
    const QString round = seen.left(seen.lastIndexOf(QLatin1Char('b')) + 1);
    for (const QChar clip : {QLatin1Char('g'), QLatin1Char('b')}) {
        const qsizetype first = round.indexOf(clip), last = round.lastIndexOf(clip);
        EXPECT_LE((last - first + 1) * 1000.0 / kFps, 2100.0)
            << clip.toLatin1() << " held " << (last - first + 1) * 10
            << " ms: " << seen.toStdString();
    }
    EXPECT_FALSE(seen.contains(QLatin1Char('k'))) << "a dark frame: " << seen.toStdString();
}

// A 2 s clip of one colour with a 440 Hz tone of exactly its length.
bool MakeColourClip(const QString &file, const char *colour, const QString &dir)
{
    return testtools::Run(
        "ffmpeg",
        {"-loglevel", "error", "-f", "lavfi", "-i",
         QStringLiteral("color=c=%1:size=320x240:rate=25:duration=2").arg(QLatin1String(colour)),
         "-f", "lavfi", "-i", "sine=frequency=440:duration=2:sample_rate=44100", "-ac", "2", "-c:v",
         "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le", file},
        dir);
}

// A song, a video and a song in a list: the video's picture shows while it
// plays and goes with it, so that the song after it plays over the black
// panel and not under the video's last frame; the sound changes from one
// kind of medium to the other without a silence a listener would notice.
TEST(SeamlessAdvance, ASongAVideoAndASongShowThePictureOnlyForTheVideoAndKeepTheSoundGoing)
{
    ASSERT_TRUE(testtools::Missing({"ffmpeg"}).isEmpty());
    testtools::SoundServer server;
    ASSERT_TRUE(server.Start());
    QTemporaryDir dir;
    const QByteArray pcm = tone(2 * kRate, 440);
    const QStringList files = {dir.filePath("first.wav"), dir.filePath("green.avi"),
                               dir.filePath("last.wav")};
    ASSERT_TRUE(testtools::WriteFile(files[0], wavFile(pcm)));
    ASSERT_TRUE(MakeColourClip(files[1], "green", dir.path()));
    ASSERT_TRUE(testtools::WriteFile(files[2], wavFile(pcm)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    server.AddTo(env);
    Player player;
    player.start(files, env);
    ASSERT_TRUE(player.process.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return testtools::ShowsAWindow(player.process); }, 15000));

    constexpr int kSide = 16, kFps = 50;
    ScreenGrab grab;
    ASSERT_TRUE(grab.start(
        QRect(DisplayMiddle() - QPoint(kSide / 2, kSide / 2), QSize(kSide, kSide)), kFps));
    // One letter a frame, in the order grabbed. The grab can lag well behind
    // the player on a busy machine, so frames are judged by their order, not
    // by when they are read: the video's green, then the dark panel of the
    // song after it (a frozen last frame would stay green).
    QString seen;
    const auto look = [&] {
        for (const QByteArray &frame : grab.frames())
            seen += QLatin1Char(
                colourOf(reinterpret_cast<const uchar *>(frame.constData()), kSide * kSide));
        return player.loggedAt(mci::logline::kCuedStarts, "last.wav") >= 0 &&
               seen.contains(QRegularExpression(QStringLiteral("g+k{10,}$")));
    };
    const bool shown = QTest::qWaitFor(look, 20000);
    EXPECT_TRUE(shown) << "from the video on: " << seen.toStdString() << "\n"
                       << player.output.constData();
    // Both changes of kind, and the song after: once round the list.
    ASSERT_TRUE(hearFor(server, 6000 + 300)) << player.output.constData();
    EXPECT_LT(testtools::LongestSilenceMs(server.Recorded(), kRate), 300.0);
}

// A song with lyrics followed by one without: where the second begins, the
// first one's lyrics leave the display's panel.
TEST(SeamlessAdvance, TheLyricsOfTheSongBeforeGoWhereASongWithoutLyricsFollows)
{
    QTemporaryDir dir;
    const QStringList files = {dir.filePath("sung.wav"), dir.filePath("plain.wav")};
    ASSERT_TRUE(testtools::WriteFile(files[0], wavFile(tone(4 * kRate, 440))));
    ASSERT_TRUE(testtools::WriteFile(dir.filePath("sung.lrc"),
                                     QStringLiteral("[00:00.00]第一行歌词第一行歌词\n"
                                                    "[00:02.00]第二行歌词第二行歌词\n")
                                         .toUtf8()));
    ASSERT_TRUE(testtools::WriteFile(files[1], wavFile(tone(8 * kRate, 550))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
    Player player;
    player.start(files, env);
    ASSERT_TRUE(player.process.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return testtools::ShowsAWindow(player.process); }, 15000));

    // A band across the panel's middle, where the line sung now is lit.
    const QSize band(560, 48);
    ScreenGrab grab;
    ASSERT_TRUE(
        grab.start(QRect(DisplayMiddle() - QPoint(band.width() / 2, band.height() / 2), band), 10));
    const auto lit = [](const QByteArray &rgb) {
        int n = 0;
        for (qsizetype i = 0; i + 2 < rgb.size(); i += 3)
            n += uchar(rgb[i]) > 170 && uchar(rgb[i + 1]) > 200 && uchar(rgb[i + 2]) > 190;
        return n;
    };
    int most = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QByteArray &frame : grab.frames())
                most = std::max(most, lit(frame));
            return most > 50;
        },
        10000))
        << "the lyrics never showed";
    ASSERT_TRUE(player.waitForLine(mci::logline::kCuedStarts, "plain.wav"))
        << player.output.constData();
    grab.frames(); // what was grabbed before it began
    int left = -1;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QByteArray &frame : grab.frames())
                left = lit(frame);
            return left == 0;
        },
        3000))
        << left << " pixels of the lyrics before are still lit";
    EXPECT_EQ(player.loggedAt(mci::logline::kOpening, "plain.wav"), -1)
        << "the song after was opened, not cued";
}

} // namespace
