// The engine device driven through the service with real media.
#include "platform/mci/mci.h"
#include "support/media.h"
#include "support/wavtones.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Collects the notifications posted to it.
class NotifySink : public QObject
{
public:
    // The wParam of each notification, in the order the notifications arrive; tests that count
    // outcomes for one command clear it first.
    std::vector<std::uint32_t> outcomes;

protected:
    // Takes only notify events, stores their wParam and reports them handled; every other event
    // falls through to QObject::event so ordinary event handling keeps working.
    bool event(QEvent *e) override
    {
        if (e->type() == MciNotifyEvent::eventType()) {
            outcomes.push_back(static_cast<MciNotifyEvent *>(e)->wParam);
            return true;
        }
        return QObject::event(e);
    }
};

// Holds at most one open device id and the sink that every notifying command names as its
// callback; each helper fills the parameter block its command needs and calls mciSendCommand.
class EngineDeviceTest : public ::testing::Test
{
protected:
    // Closes any device a test left open, then requires the service to count no open devices, so a
    // leaked device fails the test here. Tests that close the device themselves set id to 0 so it
    // is not closed twice.
    void TearDown() override
    {
        if (id) {
            MCI_GENERIC_PARMS p;
            mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &p);
        }
        EXPECT_EQ(mci::openDeviceCount(), 0);
    }

    MCIERROR open(const QString &file, const char *type = nullptr)
    {
        // Kept in a local because lpstrElementName points into this buffer, which must outlive the
        // call.
        const QByteArray name = file.toUtf8();
        MCI_OPEN_PARMS p;
        p.dwCallback = &sink;
        // Without a type the device type is an empty string and MCI_OPEN_TYPE is left out of the
        // flags, so the device is chosen from the file alone.
        p.lpstrDeviceType = type ? type : "";
        p.lpstrElementName = name.constData();
        const MCIERROR e = mciSendCommand(
            0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT | (type ? MCI_OPEN_TYPE : 0), &p);
        // A failed open leaves id at 0, so TearDown does not try to close a device that never
        // opened.
        id = e ? 0 : p.wDeviceID;
        return e;
    }

    // Queries one status item with MCI_WAIT and returns dwReturn; a refused query is recorded by
    // EXPECT_EQ and the test carries on.
    std::uint32_t status(std::uint32_t item)
    {
        MCI_STATUS_PARMS p;
        p.dwItem = item;
        EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &p), 0u);
        return p.dwReturn;
    }

    // Same pattern as status, for one device capability.
    std::uint32_t devcaps(std::uint32_t item)
    {
        MCI_GETDEVCAPS_PARMS p;
        p.dwItem = item;
        EXPECT_EQ(mciSendCommand(id, MCI_GETDEVCAPS, MCI_WAIT | MCI_GETDEVCAPS_ITEM, &p), 0u);
        return p.dwReturn;
    }

    // The default MCI_NOTIFY without MCI_WAIT returns at once, and the play's outcome arrives in
    // the sink later; from and to are meant to go with MCI_FROM and MCI_TO in flags.
    MCIERROR play(std::uint32_t flags = MCI_NOTIFY, std::uint32_t from = 0, std::uint32_t to = 0)
    {
        MCI_PLAY_PARMS p;
        p.dwCallback = &sink;
        p.dwFrom = from;
        p.dwTo = to;
        return mciSendCommand(id, MCI_PLAY, flags, &p);
    }

    // For commands that carry only a callback, such as pause, resume, stop and close; MCI_WAIT by
    // default, or MCI_NOTIFY when a test wants the outcome posted to the sink.
    MCIERROR simple(std::uint32_t command, std::uint32_t flags = MCI_WAIT)
    {
        MCI_GENERIC_PARMS p;
        p.dwCallback = &sink;
        return mciSendCommand(id, command, flags, &p);
    }

    // MCI_WAIT is always added, so the position can be read as soon as the call returns.
    MCIERROR seek(std::uint32_t flags, std::uint32_t to = 0)
    {
        MCI_SEEK_PARMS p;
        p.dwTo = to;
        return mciSendCommand(id, MCI_SEEK, MCI_WAIT | flags, &p);
    }

    // qWaitFor keeps the event loop running, which is what delivers posted notifications to the
    // sink; true as soon as the outcome appears anywhere in the list, including outcomes left from
    // earlier commands.
    bool waitForOutcome(std::uint32_t outcome, int ms)
    {
        return QTest::qWaitFor(
            [&] {
                return std::find(sink.outcomes.begin(), sink.outcomes.end(), outcome) !=
                       sink.outcomes.end();
            },
            ms);
    }

    NotifySink sink;
    // 0 means no device is open.
    MCIDEVICEID id = 0;
};

TEST_F(EngineDeviceTest, OpensVideoCdTrackPausedAtStartWithItsLengthAndCapabilities)
{
    ASSERT_EQ(open(testmedia::path("clip.DAT"), "MPEGVideo"), 0u);
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_STOP);
    EXPECT_EQ(status(MCI_STATUS_POSITION), 0u);
    EXPECT_NEAR(double(status(MCI_STATUS_LENGTH)), 100.0, 2.0); // 4 s in 40 ms units
    EXPECT_EQ(status(MCI_STATUS_TIME_FORMAT), MCI_FORMAT_FRAMES);
    EXPECT_EQ(status(MCI_STATUS_NUMBER_OF_TRACKS), 1u);
    EXPECT_EQ(devcaps(MCI_GETDEVCAPS_CAN_PLAY), 1u);
    EXPECT_EQ(devcaps(MCI_GETDEVCAPS_CAN_RECORD), 0u);
    EXPECT_EQ(devcaps(MCI_GETDEVCAPS_CAN_EJECT), 0u);
    EXPECT_EQ(devcaps(MCI_GETDEVCAPS_HAS_VIDEO), 1u);
    EXPECT_EQ(devcaps(MCI_GETDEVCAPS_DEVICE_TYPE), MCI_DEVTYPE_DIGITAL_VIDEO);

    MCI_ANIM_RECT_PARMS where;
    // The source rectangle is the picture's own size, 352 by 288 for this track.
    ASSERT_EQ(mciSendCommand(id, MCI_WHERE, MCI_ANIM_WHERE_SOURCE, &where), 0u);
    EXPECT_EQ(where.rc.right - where.rc.left, 352);
    EXPECT_EQ(where.rc.bottom - where.rc.top, 288);
}

TEST_F(EngineDeviceTest, SoundOnlyFileIsWaveAudioWithoutVideoAndRefusesWindowCommands)
{
    // No type is given, so the device is picked from the file.
    ASSERT_EQ(open(testmedia::path("tone.mp3")), 0u);
    EXPECT_EQ(devcaps(MCI_GETDEVCAPS_HAS_VIDEO), 0u);
    EXPECT_EQ(devcaps(MCI_GETDEVCAPS_DEVICE_TYPE), MCI_DEVTYPE_WAVEFORM_AUDIO);
    MCI_ANIM_RECT_PARMS rect;
    // Placing a destination rectangle is refused on a device without video.
    EXPECT_NE(mciSendCommand(id, MCI_PUT, MCI_ANIM_RECT | MCI_ANIM_PUT_DESTINATION, &rect), 0u);
    // Plays in real time even with no sound device.
    ASSERT_EQ(play(), 0u);
    // Waits up to 5 s for the position to reach 8 while playing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(MCI_STATUS_POSITION) >= 8u; }, 5000));
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_PLAY);
}

TEST_F(EngineDeviceTest, CoverArtOfASoundFileIsNoVideoAndShowsNoWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The fixture lives in the temporary folder and is removed with it when the test ends.
    const QString file = dir.filePath(QStringLiteral("cover.mp3"));
    // A sound file with a picture attached, as tagged MP3s carry their cover.
    const int made =
        QProcess::execute(QStringLiteral("ffmpeg"), {"-hide_banner",
                                                     "-loglevel",
                                                     "error",
                                                     "-y",
                                                     "-f",
                                                     "lavfi",
                                                     "-i",
                                                     "sine=frequency=440:duration=2",
                                                     "-f",
                                                     "lavfi",
                                                     "-i",
                                                     "color=c=yellow:size=200x200:duration=1",
                                                     "-map",
                                                     "0",
                                                     "-map",
                                                     "1",
                                                     "-frames:v",
                                                     "1",
                                                     "-c:a",
                                                     "libmp3lame",
                                                     "-c:v",
                                                     "mjpeg",
                                                     "-disposition:v",
                                                     "attached_pic",
                                                     "-id3v2_version",
                                                     "3",
                                                     file});
    // The test depends on ffmpeg being found; any nonzero exit stops it here.
    ASSERT_EQ(made, 0) << "ffmpeg could not make the fixture";

    ASSERT_EQ(open(file), 0u);
    EXPECT_EQ(devcaps(MCI_GETDEVCAPS_HAS_VIDEO), 0u);
    EXPECT_EQ(devcaps(MCI_GETDEVCAPS_DEVICE_TYPE), MCI_DEVTYPE_WAVEFORM_AUDIO);
    MCI_ANIM_WINDOW_PARMS win;
    // No window has the handle value 1; the test expects the command refused as not applicable to
    // a sound device.
    win.hWnd = 1;
    EXPECT_EQ(mciSendCommand(id, MCI_WINDOW, MCI_WAIT | MCI_ANIM_WINDOW_HWND, &win),
              MCIERR_NONAPPLICABLE_FUNCTION);
    ASSERT_EQ(play(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(MCI_STATUS_POSITION) >= 5u; }, 5000))
        << "the sound plays";
    // The test shows no window of its own, so any visible window here was opened for the picture.
    for (const QWindow *w : QGuiApplication::allWindows())
        EXPECT_FALSE(w->isVisible()) << "a picture window is shown";
}

TEST_F(EngineDeviceTest, PlayAdvancesPauseHoldsStopStopsAndSeekLands)
{
    ASSERT_EQ(open(testmedia::path("clip.DAT"), "MPEGVideo"), 0u);
    ASSERT_EQ(play(), 0u);
    // 10 frames is 0.4 s at 40 ms a frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(MCI_STATUS_POSITION) >= 10u; }, 5000));
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_PLAY);

    ASSERT_EQ(simple(MCI_PAUSE), 0u);
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_PAUSE);
    // Pausing ends the notifying play, which posts MCI_NOTIFY_ABORTED to the sink.
    ASSERT_TRUE(waitForOutcome(MCI_NOTIFY_ABORTED, 1000));
    const auto paused = status(MCI_STATUS_POSITION);
    // 300 ms is about 7 frames, enough for a moving position to show.
    QTest::qWait(300);
    EXPECT_EQ(status(MCI_STATUS_POSITION), paused);

    ASSERT_EQ(simple(MCI_RESUME, MCI_NOTIFY), 0u);
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_PLAY);
    ASSERT_EQ(simple(MCI_STOP), 0u);
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_STOP);
    // After a stop, resume is refused because the device is not paused.
    EXPECT_NE(simple(MCI_RESUME, MCI_NOTIFY), 0u) << "resume applies only to a paused device";

    ASSERT_EQ(seek(MCI_TO, 50), 0u);
    EXPECT_EQ(status(MCI_STATUS_POSITION), 50u);
    ASSERT_EQ(seek(MCI_SEEK_TO_START), 0u);
    EXPECT_EQ(status(MCI_STATUS_POSITION), 0u);
    ASSERT_EQ(seek(MCI_SEEK_TO_END), 0u);
    // The end position equals the length itself, so length + 1 is the first position out of range.
    EXPECT_EQ(status(MCI_STATUS_POSITION), status(MCI_STATUS_LENGTH));
    EXPECT_EQ(seek(MCI_TO, status(MCI_STATUS_LENGTH) + 1), MCIERR_OUTOFRANGE);
}

TEST_F(EngineDeviceTest, StepMovesByFramesBothWaysAndLeavesThePaused)
{
    ASSERT_EQ(open(testmedia::path("clip.DAT"), "MPEGVideo"), 0u);
    // Stepping 10 from 40 lands on 50, and a reverse step of 10 brings it back to 40; after a step
    // the mode reads paused.
    ASSERT_EQ(seek(MCI_TO, 40), 0u);
    MCI_ANIM_STEP_PARMS step;
    step.dwFrames = 10;
    ASSERT_EQ(mciSendCommand(id, MCI_STEP, MCI_WAIT | MCI_ANIM_STEP_FRAMES, &step), 0u);
    EXPECT_EQ(status(MCI_STATUS_POSITION), 50u);
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_PAUSE);
    ASSERT_EQ(mciSendCommand(id, MCI_STEP, MCI_WAIT | MCI_ANIM_STEP_FRAMES | MCI_ANIM_STEP_REVERSE,
                             &step),
              0u);
    EXPECT_EQ(status(MCI_STATUS_POSITION), 40u);
}

TEST_F(EngineDeviceTest, PlayingToTheEndNotifiesSuccessAndStopsAtLength)
{
    ASSERT_EQ(open(testmedia::path("red.avi")), 0u);
    ASSERT_EQ(play(), 0u);
    ASSERT_TRUE(waitForOutcome(MCI_NOTIFY_SUCCESSFUL, 5000));
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_STOP);
    // Playing to the end leaves the position at the length, not one before it.
    EXPECT_EQ(status(MCI_STATUS_POSITION), status(MCI_STATUS_LENGTH));
}

// Sound written to a file (ZANTOR_AO_FILE) comes at the pace a speaker would
// play it, not as fast as it is decoded: a 3 s song takes 3 s of playing, the
// file never holds more than has been played, and nothing is written while
// paused nor made up after the pause.
TEST_F(EngineDeviceTest, SoundWrittenToAFileComesInRealTime)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    // The variable is set only around the open and removed right after, so later tests open
    // without file output while this device keeps writing.
    qputenv("ZANTOR_AO_FILE", QFile::encodeName(out));
    const MCIERROR opened = open(testmedia::path("tone.mp3"));
    qunsetenv("ZANTOR_AO_FILE");
    ASSERT_EQ(opened, 0u);
    // Seconds written equals mono samples divided by the rate; for example, 44100 samples at 44100
    // Hz is 1.0 s. It reads 0 while the file gives no rate.
    const auto written = [&] {
        const testtools::Wav wav = testtools::ReadWav(out);
        return wav.rate ? double(wav.mono.size()) / wav.rate : 0.0;
    };
    QElapsedTimer clock;
    qint64 paused = 0; // ms spent paused
    double most = 0;   // the most written ahead of the time played, in seconds
    // Lead is seconds written minus seconds played, where played is elapsed time minus time
    // paused. For example, 1.3 s written after 1000 ms of playing gives a lead of 0.3. most keeps
    // the largest lead seen.
    const auto ahead = [&] {
        most = std::max(most, written() - double(clock.elapsed() - paused) / 1000);
    };
    ASSERT_EQ(play(), 0u);
    // Started right after play returns, so any startup delay counts as played time and does not
    // inflate the lead.
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ahead();
            return written() > 1.0;
        },
        5000));

    ASSERT_EQ(simple(MCI_PAUSE), 0u);
    // Time of the pause command, used later to measure the whole paused span.
    const qint64 pausedAt = clock.elapsed();
    // What was on its way out lands: the file stops growing.
    double last = -1;
    QElapsedTimer since;
    since.start();
    // Samples the file length at most every 100 ms and stops when two samples match; the first
    // sample is compared with -1, so it never settles at once. The result is ignored, and the
    // check after the wait reports any growth.
    QTest::qWaitFor(
        [&] {
            if (since.elapsed() < 100)
                return false;
            const double now = written();
            const bool settled = now == last;
            last = now;
            since.restart();
            return settled;
        },
        3000);
    const double atPause = written();
    // During a full second of pause, growth above 0.05 s fails the test.
    QTest::qWait(1000);
    EXPECT_NEAR(written(), atPause, 0.05) << "written while paused";
    // The paused span includes the settling wait, so sound that landed just after the pause is
    // counted as pause time, not as playing time.
    paused = clock.elapsed() - pausedAt;

    // A plain play after the pause; the file must end near 3 s, so the sound neither restarts from
    // the beginning nor skips ahead.
    ASSERT_EQ(play(), 0u);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ahead();
            return std::count(sink.outcomes.begin(), sink.outcomes.end(), MCI_NOTIFY_SUCCESSFUL) >
                   0;
        },
        10000));
    // 2600 ms is the 3 s of sound less 400 ms of slack.
    EXPECT_GE(clock.elapsed() - paused, 2600) << "3 s of sound took less than that to play";
    // The largest lead over the whole run, before and after the pause, must stay under half a
    // second.
    EXPECT_LT(most, 0.5) << "written ahead of the time played";
    EXPECT_NEAR(written(), 3.0, 0.2);
}

TEST_F(EngineDeviceTest, PlayFromToStopsAtTheEndPosition)
{
    ASSERT_EQ(open(testmedia::path("clip.avi")), 0u);
    // Plays frames 25 to 40; the position must end within 2 of 40 and the mode must read stopped.
    ASSERT_EQ(play(MCI_NOTIFY | MCI_FROM | MCI_TO, 25, 40), 0u);
    ASSERT_TRUE(waitForOutcome(MCI_NOTIFY_SUCCESSFUL, 3000));
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_STOP);
    EXPECT_NEAR(double(status(MCI_STATUS_POSITION)), 40.0, 2.0);
}

TEST_F(EngineDeviceTest, ANewNotifyingPlaySupersedesTheRunningOne)
{
    ASSERT_EQ(open(testmedia::path("clip.avi")), 0u);
    ASSERT_EQ(play(), 0u);
    // The second notifying play starts while the first is running, and the first one's
    // notification is reported as superseded.
    ASSERT_EQ(play(), 0u);
    ASSERT_TRUE(waitForOutcome(MCI_NOTIFY_SUPERSEDED, 1000));
}

TEST_F(EngineDeviceTest, AsxListPlaysItsEntriesInOrder)
{
    ASSERT_EQ(open(testmedia::path("list.asx")), 0u);
    const auto first = status(MCI_STATUS_LENGTH);
    // The length is that of the first entry alone, about 50.
    EXPECT_NEAR(double(first), 50.0, 2.0);
    ASSERT_EQ(play(), 0u);
    // Success is posted only after playback has run through the nested second entry as well.
    ASSERT_TRUE(waitForOutcome(MCI_NOTIFY_SUCCESSFUL, 8000))
        << "ends after the nested second entry";
}

TEST_F(EngineDeviceTest, TimeFormatMillisecondsAndRefusals)
{
    ASSERT_EQ(open(testmedia::path("clip.avi")), 0u);
    MCI_SET_PARMS set;
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    ASSERT_EQ(mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_TIME_FORMAT, &set), 0u);
    // In milliseconds the length reads about 3000, about 3 s of clip.
    EXPECT_NEAR(double(status(MCI_STATUS_LENGTH)), 3000.0, 50.0);
    set.dwTimeFormat = MCI_FORMAT_TMSF;
    EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_TIME_FORMAT, &set),
              MCIERR_BAD_TIME_FORMAT);
    // Opening the door is refused on this device.
    EXPECT_NE(mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_DOOR_OPEN, &set), 0u);
    // Play may fail here, but never as an unsupported command; if it does start, TearDown closes
    // the device.
    EXPECT_NE(play(MCI_NOTIFY), MCIERR_UNSUPPORTED_FUNCTION);
    MCI_RECORD_PARMS rec;
    EXPECT_EQ(mciSendCommand(id, MCI_RECORD, MCI_NOTIFY, &rec), MCIERR_UNSUPPORTED_FUNCTION);
}

TEST_F(EngineDeviceTest, ACommandSentWithNotifyPostsOneSuccessWhenItSucceedsAndNoneWhenRefused)
{
    ASSERT_EQ(open(testmedia::path("clip.avi")), 0u);
    MCI_SET_PARMS frames, tmsf;
    // Both set blocks and the seek block name the sink, so any notification they cause is
    // collected.
    frames.dwCallback = tmsf.dwCallback = &sink;
    frames.dwTimeFormat = MCI_FORMAT_FRAMES;
    tmsf.dwTimeFormat = MCI_FORMAT_TMSF;
    MCI_SEEK_PARMS seekTo;
    seekTo.dwCallback = &sink;
    seekTo.dwTo = 25;
    // Expects one notification when a command is accepted and none when it is refused.
    const struct
    {
        const char *name;
        std::uint32_t command, flags;
        void *parms;
        std::size_t notifications;
    } cases[] = {
        {"set", MCI_SET, MCI_NOTIFY | MCI_SET_TIME_FORMAT, &frames, 1},
        {"seek", MCI_SEEK, MCI_NOTIFY | MCI_WAIT | MCI_TO, &seekTo, 1},
        {"refused set", MCI_SET, MCI_NOTIFY | MCI_SET_TIME_FORMAT, &tmsf, 0},
        {"refused resume", MCI_RESUME, MCI_NOTIFY, &seekTo, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so each case counts only the notifications it caused itself.
        sink.outcomes.clear();
        const MCIERROR result = mciSendCommand(id, c.command, c.flags, c.parms);
        // A return of 0 must go together with exactly one expected notification.
        EXPECT_EQ(result == 0, c.notifications == 1);
        // 50 ms of event processing gives a posted notification time to reach the sink before
        // counting.
        QTest::qWait(50);
        EXPECT_EQ(sink.outcomes.size(), c.notifications);
        for (const std::uint32_t outcome : sink.outcomes)
            EXPECT_EQ(outcome, MCI_NOTIFY_SUCCESSFUL);
    }
}

TEST_F(EngineDeviceTest, RefusedInputsGiveAnErrorWithTextAndLeaveNothingOpen)
{
    const struct
    {
        const char *name;
        MCIERROR expected;
    } cases[] = {
        {"empty.avi", MCIERR_INVALID_FILE},
        {"text.avi", MCIERR_INVALID_FILE},
        {"folder.avi", MCIERR_INVALID_FILE},
        {"no-such-file.avi", MCIERR_FILE_NOT_FOUND},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // open resets id to 0 on failure, so no case leaves anything for TearDown to close.
        EXPECT_EQ(open(testmedia::path(c.name)), c.expected);
        EXPECT_EQ(mci::openDeviceCount(), 0);
        char text[4096];
        // Every error code must yield text that is not empty.
        EXPECT_TRUE(mciGetErrorString(c.expected, text, sizeof text));
        EXPECT_GT(std::strlen(text), 0u);
    }
}

TEST_F(EngineDeviceTest, PlayListTextsWithNothingPlayableAreRefusedAtOnce)
{
    // The engine reads these as play lists: it expands them, finds nothing to
    // play and goes idle, which must end the open rather than its time bound.
    const struct
    {
        const char *name, *text;
    } cases[] = {
        {"bare.avi", "#EXTM3U\n"},
        {"missing.avi", "#EXTM3U\n#EXTINF:-1,gone\nno-such-entry.avi\n"},
        {"empty-pls.mp3", "[playlist]\nNumberOfEntries=0\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The names end in .avi and .mp3, but the files hold only play list text.
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(open(file.fileName()), MCIERR_INVALID_FILE);
        // The refusal must come within 2 s.
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(mci::openDeviceCount(), 0);
    }
}

// Shows a black window of that size, so that only a picture lights it.
bool showBlack(QWidget &panel, QSize size)
{
    // The Window role is painted black with autofill, so any light pixel in the window comes from
    // the device. The return value is whether the window was exposed in time.
    QPalette black = panel.palette();
    black.setColor(QPalette::Window, Qt::black);
    panel.setPalette(black);
    panel.setAutoFillBackground(true);
    panel.resize(size);
    panel.show();
    return QTest::qWaitForWindowExposed(&panel);
}

// What the screen shows where the window is.
QImage onScreen(QWidget &panel)
{
    // grabWindow(0, ...) reads the screen itself at the widget's global position, so it includes
    // pixels another client drew into the window.
    const QPoint at = panel.mapToGlobal(QPoint(0, 0));
    return panel.screen()->grabWindow(0, at.x(), at.y(), panel.width(), panel.height()).toImage();
}

TEST_F(EngineDeviceTest, VideoIsDrawnInsideTheNamedWindowAtTheDestination)
{
    QWidget panel; // black, so that only the picture lights it
    ASSERT_TRUE(showBlack(panel, {400, 300}));
    ASSERT_EQ(open(testmedia::path("clip.avi")), 0u);
    MCI_ANIM_WINDOW_PARMS win;
    // winId gives the widget a native window and returns its handle for the device to draw into.
    win.hWnd = panel.winId();
    ASSERT_EQ(mciSendCommand(id, MCI_WINDOW, MCI_WAIT | MCI_ANIM_WINDOW_HWND, &win), 0u);
    MCI_ANIM_RECT_PARMS put;
    put.rc = {0, 0, 400, 300};
    ASSERT_EQ(mciSendCommand(id, MCI_PUT, MCI_ANIM_RECT | MCI_ANIM_PUT_DESTINATION, &put), 0u);
    MCI_ANIM_RECT_PARMS where;
    ASSERT_EQ(mciSendCommand(id, MCI_WHERE, MCI_ANIM_WHERE_DESTINATION, &where), 0u);
    EXPECT_EQ(where.rc.right, 400);
    EXPECT_EQ(where.rc.bottom, 300);

    // Placed and played at once, as the control panel does, before the engine
    // has drawn anything: the picture must still appear in the panel.
    ASSERT_EQ(play(0), 0u);
    // Samples every 10th pixel across and down, 40 by 30 = 1200 samples on a 400 by 300 panel, and
    // returns the share with gray above 40.
    const auto litShare = [&panel] {
        const QImage shot = onScreen(panel);
        int lit = 0, all = 0;
        for (int y = 0; y < shot.height(); y += 10)
            for (int x = 0; x < shot.width(); x += 10, ++all)
                lit += qGray(shot.pixel(x, y)) > 40;
        return all ? double(lit) / all : 0.0;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return litShare() > 0.5; }, 5000)) << litShare();

    // The device must let go of the window before the window goes.
    EXPECT_EQ(simple(MCI_CLOSE), 0u);
    // Already closed, so TearDown must not close it again.
    id = 0;
}

TEST_F(EngineDeviceTest, ThePictureFillsTheDestinationWhateverItsAspect)
{
    QWidget panel; // black, so that only the picture lights it
    ASSERT_TRUE(showBlack(panel, {400, 300}));
    ASSERT_EQ(open(testmedia::path("red.avi")), 0u); // 4:3, all red
    MCI_ANIM_WINDOW_PARMS win;
    win.hWnd = panel.winId();
    ASSERT_EQ(mciSendCommand(id, MCI_WINDOW, MCI_WAIT | MCI_ANIM_WINDOW_HWND, &win), 0u);
    // A 3:1 band: a letterboxed picture would leave its left and right black.
    const QRect band(20, 40, 360, 120);
    MCI_ANIM_RECT_PARMS put;
    // The rectangle holds x, y, width and height, so its last two fields carry a size, not a far
    // corner.
    put.rc = {band.x(), band.y(), band.width(), band.height()};
    ASSERT_EQ(mciSendCommand(id, MCI_PUT, MCI_ANIM_RECT | MCI_ANIM_PUT_DESTINATION, &put), 0u);
    ASSERT_EQ(play(0), 0u);

    QImage shot;
    const auto grab = [&] {
        shot = onScreen(panel);
        // A red centre shows the first picture is up.
        return qRed(shot.pixel(band.center())) > 150;
    };
    ASSERT_TRUE(QTest::qWaitFor(grab, 5000)) << "no picture in the band";
    // Two pixels inside each edge is picture, two pixels outside is the panel.
    const auto isRed = [&](QPoint p) {
        const QRgb c = shot.pixel(p);
        return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80;
    };
    const auto isBlack = [&](QPoint p) { return qGray(shot.pixel(p)) < 24; };
    // The first picture may still be going up: looked at until its corners are in.
    QTest::qWaitFor(
        [&] {
            grab();
            // QRect right and bottom are inclusive: 379 and 159 for this band.
            return isRed({band.left() + 2, band.top() + 2}) &&
                   isRed({band.right() - 2, band.bottom() - 2});
        },
        5000);
    // Checks at 10, 50 and 90 percent along each edge; at 0.5, x is 20 + 180 = 200 and y is 40 +
    // 60 = 100.
    for (const double f : {0.1, 0.5, 0.9}) {
        const int x = band.x() + int(f * band.width());
        const int y = band.y() + int(f * band.height());
        SCOPED_TRACE(f);
        EXPECT_TRUE(isRed({band.left() + 2, y})) << "left edge";
        EXPECT_TRUE(isRed({band.right() - 2, y})) << "right edge";
        EXPECT_TRUE(isRed({x, band.top() + 2})) << "top edge";
        EXPECT_TRUE(isRed({x, band.bottom() - 2})) << "bottom edge";
        EXPECT_TRUE(isBlack({band.left() - 2, y})) << "left of the band";
        EXPECT_TRUE(isBlack({band.right() + 2, y})) << "right of the band";
        EXPECT_TRUE(isBlack({x, band.top() - 2})) << "above the band";
        EXPECT_TRUE(isBlack({x, band.bottom() + 2})) << "below the band";
    }
    EXPECT_EQ(simple(MCI_CLOSE), 0u);
    id = 0;
}

// Records the presses that reach it.
class PressPanel : public QWidget
{
public:
    // The button and widget-local position of each press, in order.
    std::vector<std::pair<Qt::MouseButton, QPoint>> presses;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        presses.emplace_back(e->button(), e->position().toPoint());
    }
};

TEST_F(EngineDeviceTest, PressesOnThePictureReachTheWindowItIsPlacedIn)
{
    // xdotool sends real pointer input through the X server to whatever window is under the
    // pointer, unlike events sent inside Qt.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed to press on the picture";
    PressPanel panel;
    panel.resize(400, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_EQ(open(testmedia::path("clip.avi")), 0u);
    MCI_ANIM_WINDOW_PARMS win;
    win.hWnd = panel.winId();
    ASSERT_EQ(mciSendCommand(id, MCI_WINDOW, MCI_WAIT | MCI_ANIM_WINDOW_HWND, &win), 0u);
    MCI_ANIM_RECT_PARMS put;
    // The picture covers x 50 to 349 and y 40 to 239, so (200, 140) is its centre.
    put.rc = {50, 40, 300, 200};
    ASSERT_EQ(mciSendCommand(id, MCI_PUT, MCI_ANIM_RECT | MCI_ANIM_PUT_DESTINATION, &put), 0u);
    ASSERT_EQ(play(0), 0u);
    const QPoint on(200, 140); // inside the picture
    const QPoint global = panel.mapToGlobal(on);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Waits until the screen pixel under the press point is brighter than gray 24.
            return qGray(panel.screen()
                             ->grabWindow(0, global.x(), global.y(), 1, 1)
                             .toImage()
                             .pixel(0, 0)) > 24;
        },
        5000))
        << "no picture under the pointer";

    // The left button drags the display screen, the right one opens its menu.
    for (const auto &[button, name] :
         {std::pair{Qt::LeftButton, "1"}, std::pair{Qt::RightButton, "3"}}) {
        SCOPED_TRACE(name);
        panel.presses.clear();
        // Returns when xdotool exits; 1 and 3 are the X numbers of the left and right buttons.
        QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(global.x()),
                                    QString::number(global.y()), QStringLiteral("click"),
                                    QString::fromLatin1(name)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.presses.empty(); }, 2000))
            << "the press stayed in the picture";
        EXPECT_EQ(panel.presses[0].first, button);
        // The press must reach the panel with the clicked button and the same panel-local point.
        EXPECT_EQ(panel.presses[0].second, on);
    }
    EXPECT_EQ(simple(MCI_CLOSE), 0u);
    id = 0;
}

} // namespace
