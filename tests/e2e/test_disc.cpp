// The real program with a video CD image standing in for the CD-ROM drive:
// the image "goes in" while the player runs, the disc starts by itself, its
// first track plays with picture and sound through the raw-sector reader and
// the second follows by itself.
#include "controls/KemBUTTF.h"
#include "media/KemMEDIAP.h"
#include "packs/lcddisplay.h"
#include "platform/drives/drives.h"
#include "platform/mci/mcilog.h"
#include "shell/MB001.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "support/discimages.h"
#include "support/media.h"
#include "support/shown.h"
#include "x11/windowmanager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

double litShare(const QImage &image)
{
    qint64 lit = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            lit += qGray(image.pixel(x, y)) > 24;
    return image.isNull() ? 0 : double(lit) * 16 / (double(image.width()) * image.height());
}

// Whether the display window shows a picture within the wait.
bool pictureShown(int waitMs, double *share = nullptr)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const auto place = Txspf::PlaceOnScreen(screen->geometry().size(), {598, 468}, 110);
    const QRect panel5(place.display + QPoint(17, 14), QSize(562, 414));
    double last = 0;
    const bool shown = QTest::qWaitFor(
        [&] {
            last = litShare(
                screen->grabWindow(0, panel5.x(), panel5.y(), panel5.width(), panel5.height())
                    .toImage());
            return last > 0.5;
        },
        waitMs);
    if (share)
        *share = last;
    return shown;
}

// The real program with the sound off, its output gathered as it comes.
struct Player
{
    QProcess process;
    QByteArray output;

    void start(const QStringList &args, const QList<QPair<QString, QString>> &env = {})
    {
        QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
        all.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
        all.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (const auto &[name, value] : env)
            all.insert(name, value);
        process.setProcessEnvironment(all);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(ZANTOR_PLAYER_BIN), args);
    }
    bool seen(const char *text)
    {
        output += process.readAll();
        return output.contains(text);
    }
};

TEST(DiscImage, InsertedWhileRunningItPlaysBothTracksThroughTheRawReader)
{
    if (const QString missing = testtools::Missing({"ffmpeg", "vcdimager"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(testtools::MakeVideoCd(dir.path(), 2, 3, QStringLiteral("staged")));
    const QString cue = dir.filePath(QStringLiteral("disc.cue"));

    Player player;
    player.start({}, {{QStringLiteral("ZANTOR_CDROM"), cue}, // empty drive: nothing there yet
                      {QStringLiteral("ZANTOR_ENGINE_LOG"), QStringLiteral("v")},
                      {QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zantor.mci=true")}});
    ASSERT_TRUE(player.process.waitForStarted(5000));
    // Up, with the drive looked at while empty, before the disc goes in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return testtools::ShowsAWindow(player.process); }, 15000));
    QTest::qWait(3000);
    EXPECT_FALSE(player.seen(mci::logline::kOpening)) << "an empty drive plays nothing";

    // The disc goes in.
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("staged.cue")), cue));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.seen("AVSEQ01.DAT"); }, 6000))
        << player.output.data();

    double share = 0;
    EXPECT_TRUE(pictureShown(6000, &share)) << "no picture; lit share " << share;
    // Sound: the engine opened an audio output for the track.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.seen("AO: ["); }, 3000));

    EXPECT_TRUE(QTest::qWaitFor([&] { return player.seen("AVSEQ02.DAT"); }, 8000))
        << "the second track did not follow";
    player.process.terminate();
    EXPECT_TRUE(player.process.waitForFinished(5000));
}

// A Super Video CD (MPEG-2 tracks in its MPEG2 folder) named on the command
// line plays its first track with picture and sound and the second after it.
TEST(DiscImage, ASuperVideoCdPlaysBothTracksWithPictureAndSound)
{
    const QString cue = QStringLiteral(ZANTOR_MEDIA_DIR "/svcd.cue");
    if (!QFile::exists(cue))
        GTEST_SKIP() << "vcdimager is not installed";
    Player player;
    player.start({cue}, {{QStringLiteral("ZANTOR_ENGINE_LOG"), QStringLiteral("v")},
                         {QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zantor.mci=true")}});
    ASSERT_TRUE(player.process.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.seen("AVSEQ01.MPG"); }, 8000))
        << player.output.data();
    double share = 0;
    EXPECT_TRUE(pictureShown(6000, &share)) << "no picture; lit share " << share;
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.seen("AO: ["); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.seen("AVSEQ02.MPG"); }, 8000))
        << "the second track did not follow";
    player.process.terminate();
    EXPECT_TRUE(player.process.waitForFinished(5000));
}

// A damaged image named on the command line: the program plays what can be
// read, stays responsive and ends cleanly.
TEST(DiscImage, ADamagedImageNeitherCrashesNorHangsTheProgram)
{
    if (const QString missing = testtools::Missing({"ffmpeg", "vcdimager"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    const struct
    {
        const char *name;
        void (*damage)(QByteArray &bin);
        bool plays; // the first track shows a picture
    } cases[] = {
        {"track cut short", [](QByteArray &bin) { bin.truncate(bin.size() * 6 / 10); }, true},
        {"garbage descriptors",
         [](QByteArray &bin) {
             // The volume descriptors' sectors (16 on), raw 2352-byte sectors.
             for (qsizetype i = 16 * 2352; i < 20 * 2352 && i < bin.size(); ++i)
                 bin[i] = char((i * 7919) & 0xff);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(testtools::MakeVideoCd(dir.path(), 2, 3));
        const QString binPath = dir.filePath(QStringLiteral("disc.bin"));
        QByteArray bin = testtools::ReadFile(binPath);
        c.damage(bin);
        ASSERT_TRUE(testtools::WriteFile(binPath, bin));

        Player player;
        player.start({dir.filePath(QStringLiteral("disc.cue"))});
        ASSERT_TRUE(player.process.waitForStarted(5000));

        EXPECT_EQ(pictureShown(c.plays ? 6000 : 3000), c.plays);
        EXPECT_EQ(player.process.state(), QProcess::Running) << player.process.readAll().data();
        player.process.terminate();
        ASSERT_TRUE(player.process.waitForFinished(8000)) << "the program hangs";
        EXPECT_EQ(player.process.exitStatus(), QProcess::NormalExit);
    }
}

// The disc taken away while its track plays: the image (cue sheet and
// sectors) is deleted under the running program, which must neither crash nor
// hang, and still end cleanly.
TEST(DiscImage, AnImageRemovedWhilePlayingNeitherCrashesNorHangsTheProgram)
{
    if (const QString missing = testtools::Missing({"ffmpeg", "vcdimager"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(testtools::MakeVideoCd(dir.path(), 2, 3, QStringLiteral("staged")));
    const QString cue = dir.filePath(QStringLiteral("disc.cue"));

    Player player;
    player.start({}, {{QStringLiteral("ZANTOR_CDROM"), cue},
                      {QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zantor.mci=true")}});
    ASSERT_TRUE(player.process.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return testtools::ShowsAWindow(player.process); }, 15000));
    // The disc goes in, starts by itself, and is taken away again once its
    // first track plays (the play command logged after its open).
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("staged.cue")), cue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.seen("AVSEQ01.DAT"); }, 8000))
        << player.output.data();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            player.seen({});
            const qsizetype opened = player.output.indexOf("AVSEQ01.DAT");
            return player.output.indexOf("command=0x806 ", opened) >= 0;
        },
        15000))
        << player.output.data();

    ASSERT_TRUE(QFile::remove(cue));
    for (const QString &bin : QDir(dir.path()).entryList({QStringLiteral("*.bin")}))
        ASSERT_TRUE(QFile::remove(dir.filePath(bin)));
    // Past the track's end and the disc monitor's next looks.
    QTest::qWait(6000);
    // The open track plays to its end; the next is gone with the disc.
    EXPECT_FALSE(player.seen("AVSEQ02.DAT")) << player.output.data();
    EXPECT_EQ(player.process.state(), QProcess::Running) << player.output.data();
    player.process.terminate();
    ASSERT_TRUE(player.process.waitForFinished(8000)) << "the program hangs";
    EXPECT_EQ(player.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.process.exitCode(), 0);
}

// The centre of a widget on the screen.
QPoint centre(const QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

void clickAt(QPoint p)
{
    x11test::Xdo({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

// The disc key pressed with the real pointer while a play list plays on a
// machine without a CD-ROM drive: the error box, OK, and the list plays on,
// by itself and by the next key.
TEST(DiscKey, WithoutADriveTheBoxComesAndTheListPlaysOn)
{
    if (QGuiApplication::platformName() != "xcb" || !x11test::HaveTools({"xdotool", "openbox"}))
        GTEST_SKIP() << "needs an X server with xdotool and openbox";
    x11test::Openbox wm;
    ASSERT_TRUE(wm.Start());
    qputenv("ZANTOR_AO", "null");
    drives::ScopedTable table({{'c', {drives::dtFixed, QStringLiteral("/")}}});
    Forms forms;
    forms.Show();
    TMbFm *panel = forms.MbFm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const QStringList clips = {testmedia::path("red.avi"), testmedia::path("green.avi"),
                               testmedia::path("blue.avi")};
    panel->AppendAndPlay(clips);
    ASSERT_TRUE(x11test::WaitFor([&] { return panel->KemMedia1()->Mode() == dmPlaying; }));
    ASSERT_EQ(panel->CurrentFile, clips[0]);

    // The box runs its own loop inside the click: OK is clicked from there.
    QString boxText;
    QTimer okClicker;
    QObject::connect(&okClicker, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible() || !boxText.isEmpty())
                continue;
            boxText = box->text();
            // Placed and given the keyboard by the window manager first.
            x11test::WaitFor([box] { return box->isActiveWindow(); }, 5000);
            clickAt(centre(box->button(QMessageBox::Ok)));
        }
    });
    okClicker.start(100);
    clickAt(centre(panel->KemBUTT(1)));
    ASSERT_TRUE(x11test::WaitFor([&] { return !boxText.isEmpty(); }, 5000)) << "no error box";
    ASSERT_TRUE(x11test::WaitFor([] { return !QApplication::activeModalWidget(); }, 5000))
        << "the box is still open";
    okClicker.stop();

    EXPECT_EQ(boxText, QStringLiteral("找不到媒体光盘!"));
    EXPECT_FALSE(panel->DiscSource);
    EXPECT_EQ(panel->CurrentFile, clips[0]);
    EXPECT_TRUE(x11test::WaitFor([&] { return panel->CurrentFile == clips[1]; }, 6000))
        << "the list did not advance";
    ASSERT_TRUE(x11test::WaitFor([&] { return panel->KemMedia1()->Mode() == dmPlaying; }));
    clickAt(centre(panel->KemBUTT(5)));
    EXPECT_TRUE(x11test::WaitFor([&] { return panel->CurrentFile == clips[2]; }))
        << "the next key is dead";
    forms.xspf()->FormClose();
}

// The disc key pressed with the real pointer on an audio CD: its first track
// plays, the display counts that track's seconds, and the next track starts
// again from zero.
TEST(DiscKey, AnAudioCdPlaysFromItsFirstTrackAndTheDisplayCountsTheTrack)
{
    if (QGuiApplication::platformName() != "xcb" || !x11test::HaveTools({"xdotool", "openbox"}))
        GTEST_SKIP() << "needs an X server with xdotool and openbox";
    x11test::Openbox wm;
    ASSERT_TRUE(wm.Start());
    qputenv("ZANTOR_AO", "null");
    drives::ScopedTable table({{'c', {drives::dtFixed, QStringLiteral("/")}},
                               {'d', {drives::dtCdRom, testmedia::path("audiocd.cue")}}});
    Forms forms;
    forms.Show();
    TMbFm *panel = forms.MbFm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));

    clickAt(centre(panel->KemBUTT(1)));
    ASSERT_TRUE(x11test::WaitFor([&] { return panel->KemMedia1()->Mode() == dmPlaying; }, 5000));
    EXPECT_TRUE(panel->DiscSource);
    EXPECT_EQ(panel->FileCount, 3);
    EXPECT_TRUE(panel->CurrentFile.endsWith(QStringLiteral("Track01.cda")))
        << panel->CurrentFile.toStdString();
    // Tracks of 3 s: the seconds shown climb within each track and start
    // again at the next (a count over the whole disc would pass 2).
    const auto secondsOf = [&](const char *track) {
        std::set<int> seen;
        x11test::WaitFor(
            [&] {
                if (!panel->CurrentFile.endsWith(QLatin1String(track)))
                    return !seen.empty();
                if (panel->KemMedia1()->Mode() == dmPlaying)
                    seen.insert(panel->lcdd1()->Value() * 60 + panel->lcdd2()->Value());
                return false;
            },
            6000);
        return seen;
    };
    const std::set<int> first = secondsOf("Track01.cda");
    const std::set<int> second = secondsOf("Track02.cda");
    for (const std::set<int> &seen : {first, second}) {
        EXPECT_GE(seen.size(), 2u)
            << "the display did not count: " << ::testing::PrintToString(seen);
        EXPECT_LE(*seen.rbegin(), 2) << ::testing::PrintToString(seen);
    }
    forms.xspf()->FormClose();
}

} // namespace
