// The CD audio device over the test audio CD image (three 3 s tracks of 440,
// 660 and 880 Hz) as drive d:, driven through the service and through the
// media device component, playing through the engine into a WAV file.
#include "media/KemMEDIAP.h"
#include "platform/drives/cdioaudio.h"
#include "platform/mci/cdaudiodevice.h"
#include "platform/mci/mci.h"
#include "support/media.h"
#include "support/notifysink.h"
#include "support/wavtones.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Packs a track, minute, second and frame into one position with MCI_MAKE_TMSF, narrowing each to
// a byte. For example, TMSF(2, 0, 1, 30) is 1 s and 30 frames into track 2, which is 1.4 s at 75
// frames a second.
constexpr std::uint32_t TMSF(int t, int m, int s, int f)
{
    return MCI_MAKE_TMSF(std::uint8_t(t), std::uint8_t(m), std::uint8_t(s), std::uint8_t(f));
}

using testmci::NotifySink;

// Every test starts with drive d: mapped to the audio CD image for the fixture's lifetime. A test
// that closes the device itself sets id back to 0, so TearDown does not send a second close.
class CdAudioTest : public ::testing::Test
{
protected:
    // The audio output is picked through the environment. Tests that check the sound also set
    // ZANTOR_AO_FILE before they open the device.
    void SetUp() override { qputenv("ZANTOR_AO", "null"); }
    void TearDown() override
    {
        // An id of 0 means nothing is open. That is true before open, after a failed open (see the
        // error cases) and after a test's own close.
        if (id) {
            MCI_GENERIC_PARMS close;
            mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &close);
        }
        qunsetenv("ZANTOR_AO_FILE");
    }

    // The type and the element each add their flag only when given. With only an element, the
    // device is picked from the name. The id is copied out even when the open fails, and the error
    // cases check that it is then 0.
    MCIERROR open(const char *type, const char *element = nullptr)
    {
        MCI_OPEN_PARMS p;
        std::uint32_t flags = MCI_WAIT;
        if (type) {
            p.lpstrDeviceType = type;
            flags |= MCI_OPEN_TYPE;
        }
        if (element) {
            p.lpstrElementName = element;
            flags |= MCI_OPEN_ELEMENT;
        }
        // Device id 0 is passed because no device exists yet: MCI_OPEN returns the new one in
        // wDeviceID.
        const MCIERROR e = mciSendCommand(0, MCI_OPEN, flags, &p);
        id = p.wDeviceID;
        return e;
    }
    // A track of 0 sends no MCI_TRACK flag, so the item is asked of the whole disc or the current
    // place; a nonzero track asks about that track. A failing command is recorded as a test
    // failure, but dwReturn is still handed back.
    std::uint32_t status(std::uint32_t item, int track = 0)
    {
        MCI_STATUS_PARMS p;
        p.dwItem = item;
        p.dwTrack = std::uint32_t(track);
        EXPECT_EQ(mciSendCommand(id, MCI_STATUS,
                                 MCI_WAIT | MCI_STATUS_ITEM | (track ? MCI_TRACK : 0), &p),
                  0u);
        return p.dwReturn;
    }
    MCIERROR setFormat(std::uint32_t format)
    {
        MCI_SET_PARMS p;
        p.dwTimeFormat = format;
        return mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_TIME_FORMAT, &p);
    }
    MCIERROR seek(std::uint32_t to)
    {
        MCI_SEEK_PARMS p;
        p.dwTo = to;
        return mciSendCommand(id, MCI_SEEK, MCI_WAIT | MCI_TO, &p);
    }
    bool waitForStop(int ms)
    {
        // qWaitFor keeps processing events while it polls the mode, so the device's own stop can
        // take effect. It returns false once ms elapse without a stop.
        return QTest::qWaitFor([&] { return status(MCI_STATUS_MODE) == MCI_MODE_STOP; }, ms);
    }

    // The fixture keeps this table so a test can change what is in the drive mid-test through
    // SetBacking.
    drives::ScopedTable table{{{'d', {drives::dtCdRom, testmedia::path("audiocd.cue")}}}};
    MCIDEVICEID id = 0;
};

TEST_F(CdAudioTest, StatusItemsInTrackMinuteSecondFrameAndOtherFormats)
{
    ASSERT_EQ(open("CDAudio"), 0u);
    ASSERT_EQ(setFormat(MCI_FORMAT_TMSF), 0u);
    EXPECT_EQ(status(MCI_STATUS_TIME_FORMAT), MCI_FORMAT_TMSF);
    EXPECT_EQ(status(MCI_STATUS_NUMBER_OF_TRACKS), 3u);
    // Three 3 s tracks make 9 s. In this packed form the seconds sit in the second byte, so 9 s is
    // 9 << 8.
    EXPECT_EQ(status(MCI_STATUS_LENGTH), 0u | 9u << 8);    // the disc: 9 s as m, s, f
    EXPECT_EQ(status(MCI_STATUS_LENGTH, 2), 0u | 3u << 8); // one track: 3 s
    EXPECT_EQ(status(MCI_STATUS_POSITION, 3), TMSF(3, 0, 0, 0));
    // A freshly opened device stands at the start of track 1.
    EXPECT_EQ(status(MCI_STATUS_POSITION), TMSF(1, 0, 0, 0));
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_STOP);

    // Track 2 begins 3 s into the disc, so this place is 3 + 1.4 = 4.4 s from the disc's start.
    ASSERT_EQ(seek(TMSF(2, 0, 1, 30)), 0u);
    EXPECT_EQ(status(MCI_STATUS_POSITION), TMSF(2, 0, 1, 30));
    EXPECT_EQ(status(MCI_STATUS_CURRENT_TRACK), 2u);
    // The same place in the other formats.
    const struct
    {
        // Position 4.4 s, track 2 at 3 s and the 9 s length, written in the other formats. Frames
        // here are 40 ms, so 4400 / 40 = 110, 3000 / 40 = 75 and 9000 / 40 = 225. The MSF
        // positions run 2 s ahead of the millisecond ones (6 s 30 f against 4.4 s, 5 s against 3
        // s), while the MSF length stays 9 s.
        std::uint32_t format, position, trackTwo, length;
    } formats[] = {
        {MCI_FORMAT_MILLISECONDS, 4400, 3000, 9000},
        {MCI_FORMAT_FRAMES, 110, 75, 225},
        {MCI_FORMAT_MSF, 0u | 6u << 8 | 30u << 16, 0u | 5u << 8, 0u | 9u << 8},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(f.format);
        ASSERT_EQ(setFormat(f.format), 0u);
        EXPECT_EQ(status(MCI_STATUS_POSITION), f.position);
        EXPECT_EQ(status(MCI_STATUS_POSITION, 2), f.trackTwo);
        EXPECT_EQ(status(MCI_STATUS_LENGTH), f.length);
    }
    // 42 names no time format.
    EXPECT_EQ(setFormat(42), MCIERR_BAD_TIME_FORMAT);

    // Out of the disc: no such track, past a track's end.
    ASSERT_EQ(setFormat(MCI_FORMAT_TMSF), 0u);
    // The disc has 3 tracks, so a track 4 is refused.
    EXPECT_EQ(seek(TMSF(4, 0, 0, 0)), MCIERR_OUTOFRANGE);
    // Track 1 is only 3 s long, so 4 s into it lies past its end.
    EXPECT_EQ(seek(TMSF(1, 0, 4, 0)), MCIERR_OUTOFRANGE);
    MCI_STATUS_PARMS bad;
    bad.dwItem = MCI_STATUS_POSITION;
    // A status for a track beyond the last one is refused the same way as a seek.
    bad.dwTrack = 9;
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM | MCI_TRACK, &bad),
              MCIERR_OUTOFRANGE);

    MCI_GETDEVCAPS_PARMS caps;
    caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
    ASSERT_EQ(mciSendCommand(id, MCI_GETDEVCAPS, MCI_WAIT | MCI_GETDEVCAPS_ITEM, &caps), 0u);
    EXPECT_EQ(caps.dwReturn, MCI_DEVTYPE_CD_AUDIO);
    caps.dwItem = MCI_GETDEVCAPS_HAS_VIDEO;
    ASSERT_EQ(mciSendCommand(id, MCI_GETDEVCAPS, MCI_WAIT | MCI_GETDEVCAPS_ITEM, &caps), 0u);
    EXPECT_EQ(caps.dwReturn, 0u);
}

// Plays from 2 s into track 1 to 1 s into track 2, which is about 2 s of sound across the
// boundary. The notification must come once and successful, with the device stopped at the end
// point.
TEST_F(CdAudioTest, PlayFromToAcrossATrackBoundaryStopsThereAndNotifies)
{
    ASSERT_EQ(open("cdaudio"), 0u);
    ASSERT_EQ(setFormat(MCI_FORMAT_TMSF), 0u);
    NotifySink sink;
    MCI_PLAY_PARMS play;
    play.dwCallback = &sink;
    play.dwFrom = TMSF(1, 0, 2, 0);
    play.dwTo = TMSF(2, 0, 1, 0);
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play), 0u);
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_PLAY);
    // The notification is delivered while events are processed, so the wait must run the event
    // loop. 8 s leaves ample room for 2 s of play.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.outcomes.empty(); }, 8000));
    EXPECT_EQ(sink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_SUCCESSFUL});
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_STOP);
    const std::uint32_t at = status(MCI_STATUS_POSITION);
    EXPECT_EQ(MCI_TMSF_TRACK(at), 2);
    EXPECT_EQ(MCI_TMSF_SECOND(at), 1);
    // Up to 14 frames past the end point, about 0.19 s at 75 frames a second, is allowed for where
    // playback halts.
    EXPECT_LT(MCI_TMSF_FRAME(at), 15);
    // An end before the start is refused.
    play.dwFrom = TMSF(2, 0, 1, 0);
    play.dwTo = TMSF(1, 0, 1, 0);
    // This is sent without MCI_NOTIFY, so only the returned error is checked.
    EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_TO, &play), MCIERR_OUTOFRANGE);
}

// With a start and no end, play runs from 2 s into track 2 through all of track 3. That is 1 s + 3
// s = 4 s of sound, which the WAV length check expects.
TEST_F(CdAudioTest, TheDiscPlaysOnFromTrackToTrackThroughTheEngine)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    // Set before the open, so this device's output lands in the file that is read back below.
    qputenv("ZANTOR_AO_FILE", QFile::encodeName(out));
    ASSERT_EQ(open("cdaudio"), 0u);
    ASSERT_EQ(setFormat(MCI_FORMAT_TMSF), 0u);
    NotifySink sink;
    MCI_PLAY_PARMS play;
    play.dwCallback = &sink;
    play.dwFrom = TMSF(2, 0, 2, 0);
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.outcomes.empty(); }, 15000));
    EXPECT_EQ(sink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_SUCCESSFUL});
    EXPECT_EQ(status(MCI_STATUS_POSITION), TMSF(3, 0, 3, 0)) << "stands at the disc's end";
    MCI_GENERIC_PARMS close;
    // The device is closed before the file is read. Clearing id stops TearDown from closing it a
    // second time.
    ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &close), 0u);
    id = 0;

    // The last second of track 2, then track 3 whole, each its tone alone
    // (a byte-swapped sample would bury it in noise).
    const testtools::Wav wav = testtools::ReadWav(out);
    ASSERT_GT(wav.rate, 0);
    EXPECT_NEAR(double(wav.mono.size()) / wav.rate, 4.0, 0.2);
    // Converts a time in seconds to a sample index; at a rate of 44100, 0.1 s is sample 4410.
    const auto second = [&](double s) { return std::size_t(s * wav.rate); };
    const struct
    {
        double from, to, tone;
    } parts[] = {{0.1, 0.9, 660}, {1.1, 3.9, 880}};
    for (const auto &p : parts) {
        for (double tone : {440.0, 660.0, 880.0}) {
            const double a = testtools::ToneAmplitude(wav, tone, second(p.from), second(p.to));
            // The tone expected for the window must be clearly present and both others nearly
            // absent. ToneShare then checks that the expected tone carries most of the signal.
            if (tone == p.tone)
                EXPECT_GT(a, 0.05) << p.from << " s: " << tone;
            else
                EXPECT_LT(a, 0.01) << p.from << " s: " << tone;
        }
        EXPECT_GT(testtools::ToneShare(wav, p.tone, second(p.from), second(p.to)), 0.9)
            << p.from << " s: not a clean tone";
    }
}

// Next and Previous of the media device component work track by track on
// this device as the component's rules say.
TEST_F(CdAudioTest, NextAndPreviousGoTrackByTrack)
{
    // The component is opened on the CD audio device of drive d:. The checks after it expect TMSF
    // as its default format and all 3 tracks to be seen.
    TKemMedia media;
    media.SetDeviceType(dtCDAudio);
    media.Open();
    ASSERT_EQ(media.TimeFormat(), MCI_FORMAT_TMSF);
    ASSERT_EQ(media.Tracks(), 3);
    // The cases cover each branch of Next and Previous. Next moves to the following track's start,
    // or to the start of the last track when already on it. Previous moves to the start of the
    // current track, or a track back when within its first second. On track 1, Previous stays on
    // track 1. A stopped device stays stopped after each move.
    const struct
    {
        const char *what;
        std::uint32_t at;
        bool next;
        std::uint32_t expected;
    } cases[] = {
        {"next from within track 1", TMSF(1, 0, 1, 0), true, TMSF(2, 0, 0, 0)},
        {"next at the last track stays on it", TMSF(3, 0, 2, 0), true, TMSF(3, 0, 0, 0)},
        {"previous within a track goes to its start", TMSF(2, 0, 2, 10), false, TMSF(2, 0, 0, 0)},
        {"previous in the first second goes a track back", TMSF(3, 0, 0, 40), false,
         TMSF(2, 0, 0, 0)},
        {"previous on track 1 stays on it", TMSF(1, 0, 0, 20), false, TMSF(1, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        // The component takes and returns positions as signed 32-bit values, so TMSF values are
        // cast both ways.
        media.SetPosition(std::int32_t(c.at));
        ASSERT_EQ(std::uint32_t(media.Position()), c.at) << c.what;
        c.next ? media.Next() : media.Previous();
        EXPECT_EQ(std::uint32_t(media.Position()), c.expected) << c.what;
        EXPECT_EQ(media.Mode(), dmStopped) << c.what;
    }
    // While playing, Next plays on from the next track.
    media.SetPosition(std::int32_t(TMSF(1, 0, 1, 0)));
    // Play starts from 1 s into track 1. Next must keep the device playing and move it into track
    // 2.
    media.Play();
    media.Next();
    EXPECT_EQ(media.Mode(), dmPlaying);
    EXPECT_EQ(MCI_TMSF_TRACK(std::uint32_t(media.Position())), 2);
    media.Close();
}

TEST_F(CdAudioTest, ATrackFileOpensAsAFileOfThatTrackAlone)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    qputenv("ZANTOR_AO_FILE", QFile::encodeName(out));
    // Automatic selection: the name picks the device.
    ASSERT_EQ(open(nullptr, "D:/track02.CDA"), 0u);
    MCI_GETDEVCAPS_PARMS caps;
    caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
    mciSendCommand(id, MCI_GETDEVCAPS, MCI_WAIT | MCI_GETDEVCAPS_ITEM, &caps);
    EXPECT_EQ(caps.dwReturn, MCI_DEVTYPE_CD_AUDIO);
    // In 40 ms frames, as any file: the track's length, counted from its start.
    EXPECT_EQ(status(MCI_STATUS_LENGTH), 75u);
    EXPECT_EQ(status(MCI_STATUS_POSITION), 0u);
    ASSERT_EQ(setFormat(MCI_FORMAT_TMSF), 0u);
    // In TMSF the same start reads as track 2 at 0.
    EXPECT_EQ(status(MCI_STATUS_POSITION), TMSF(2, 0, 0, 0));
    EXPECT_EQ(seek(TMSF(3, 0, 1, 0)), MCIERR_OUTOFRANGE) << "another track is out of it";
    // The format goes back to 40 ms frames so that position and length compare directly after
    // play.
    ASSERT_EQ(setFormat(MCI_FORMAT_FRAMES), 0u);

    MCI_PLAY_PARMS play;
    // Flags of 0 mean neither wait nor notify, so the end is found by polling the mode.
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, 0, &play), 0u);
    ASSERT_TRUE(waitForStop(8000));
    EXPECT_EQ(status(MCI_STATUS_POSITION), status(MCI_STATUS_LENGTH)) << "stands at its end";
    MCI_GENERIC_PARMS close;
    ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &close), 0u);
    id = 0;
    const testtools::Wav wav = testtools::ReadWav(out);
    ASSERT_GT(wav.rate, 0);
    // 3 s ± 0.3 s: the file must hold track 2 alone and nothing of its neighbours.
    EXPECT_NEAR(double(wav.mono.size()) / wav.rate, 3.0, 0.3);
    EXPECT_GT(testtools::ToneAmplitude(wav, 660), 0.05);
    EXPECT_GT(testtools::ToneShare(wav, 660), 0.9) << "not a clean tone";
    EXPECT_LT(testtools::ToneAmplitude(wav, 880), 0.01);
    EXPECT_LT(testtools::ToneAmplitude(wav, 440), 0.01);
    // Its last 60 ms are still its own: a read past its end would bring in
    // the next track's tone there.
    const std::size_t tail = wav.mono.size() - std::size_t(wav.rate) * 6 / 100;
    EXPECT_LT(testtools::ToneAmplitude(wav, 880, tail), 0.01) << "the next track is heard";
    EXPECT_GT(testtools::ToneShare(wav, 660, tail), 0.9);
}

TEST_F(CdAudioTest, WithoutADiscOrTrackTheOpenFailsWithAClearError)
{
    // Each case gives the drive table in force for it, the open's type and element, and the error
    // expected.
    const struct
    {
        const char *what;
        drives::Table drives;
        const char *type;
        const char *element;
        MCIERROR error;
    } cases[] = {
        {"no optical drive", {}, "CDAudio", nullptr, MCIERR_DEVICE_NOT_INSTALLED},
        {"an empty drive",
         {{'d', {drives::dtCdRom, QString()}}},
         "CDAudio",
         nullptr,
         MCIERR_DEVICE_NOT_READY},
        {"a disc without audio",
         {{'d', {drives::dtCdRom, testmedia::path("svcd.cue")}}},
         "CDAudio",
         nullptr,
         MCIERR_DEVICE_NOT_READY},
        {"no such track",
         {{'d', {drives::dtCdRom, testmedia::path("audiocd.cue")}}},
         "CDAudio",
         "d:\\Track04.cda",
         MCIERR_FILE_NOT_FOUND},
        {"a track of an empty drive",
         {{'d', {drives::dtCdRom, QString()}}},
         nullptr,
         "d:\\Track01.cda",
         MCIERR_DEVICE_NOT_READY},
    };
    for (const auto &c : cases) {
        // Each case's table is in force only for its own iteration, through this object's
        // lifetime.
        drives::ScopedTable inner(c.drives);
        EXPECT_EQ(open(c.type, c.element), c.error) << c.what;
        // A failed open must hand back no device id, so TearDown has nothing to close.
        EXPECT_EQ(id, 0) << c.what;
        char text[256] = {};
        // Every error returned here must have a message text.
        EXPECT_TRUE(mciGetErrorString(c.error, text, sizeof text)) << c.what;
    }
    // After all these failed opens, no device may be left registered as open.
    EXPECT_EQ(mci::openDeviceCount(), 0);
}

// The door opened through the device, and the disc taken out of the drive:
// no medium, the mode says which, and nothing plays until it is back.
TEST_F(CdAudioTest, TheDoorAndTheDiscSayWhetherThereIsAMedium)
{
    // Covers two ways a medium goes missing: the door opened through MCI, and the drive's backing
    // emptied under an open device.
    ASSERT_EQ(open("CDAudio"), 0u);
    EXPECT_EQ(status(MCI_STATUS_MEDIA_PRESENT), 1u);
    MCI_PLAY_PARMS play;
    // Play starts with flags 0 and runs on its own while the door is opened.
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, 0, &play), 0u);
    MCI_SET_PARMS door;
    ASSERT_EQ(mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_DOOR_OPEN, &door), 0u);
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_OPEN);
    EXPECT_EQ(status(MCI_STATUS_MEDIA_PRESENT), 0u);
    EXPECT_EQ(status(MCI_STATUS_READY), 0u);
    EXPECT_EQ(mciSendCommand(id, MCI_PLAY, 0, &play), MCIERR_DEVICE_NOT_READY);
    ASSERT_EQ(mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_DOOR_CLOSED, &door), 0u);
    // Closing the door brings back the medium, and the device reports stopped, not playing again.
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_STOP);
    EXPECT_EQ(status(MCI_STATUS_MEDIA_PRESENT), 1u);

    // Emptying the backing under an open device must be seen at the next status, as not ready with
    // no medium.
    table.SetBacking('d', {drives::dtCdRom, QString()});
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_NOT_READY);
    EXPECT_EQ(status(MCI_STATUS_MEDIA_PRESENT), 0u);
    EXPECT_EQ(mciSendCommand(id, MCI_PLAY, 0, &play), MCIERR_DEVICE_NOT_READY);
    // With the image back, the open device sees the medium again and plays without being reopened.
    table.SetBacking('d', {drives::dtCdRom, testmedia::path("audiocd.cue")});
    EXPECT_EQ(status(MCI_STATUS_MEDIA_PRESENT), 1u);
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, 0, &play), 0u);
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_PLAY);
}

// An Enhanced CD: the test disc's first two tracks as the audio session, and
// a data track opening the second session, 11,400 sectors after the first
// session's last track ends. Notes whether a sector past the audio was read.
struct EnhancedCd
{
    // 450 sectors are the two audio tracks, 6 s at 75 sectors a second; the data track starts one
    // session gap after them.
    static constexpr std::int32_t kDataStart = 450 + drives::detail::kSessionGapSectors;
    // Shared, so every copy of this source made for the device reports reads to the same flag.
    std::shared_ptr<std::atomic<bool>> dataRead = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<drives::AudioDisc> operator()(char letter) const
    {
        // Without an audio disc in the drive there is nothing to wrap, and nullptr is returned.
        auto real = drives::DriveAudioDisc(letter);
        if (!real)
            return nullptr;
        drives::AudioToc toc;
        // The table of contents names tracks 1 and 2 at sectors 0 and 225 (3 s each) and track 3
        // at kDataStart. Its third field sets track 3 apart, which the test expects to report as
        // other than audio.
        toc.tracks = drives::detail::TrackSpans(
            {{1, 0, true}, {2, 225, true}, {3, kDataStart, false}}, kDataStart + 3000, kDataStart);
        auto flag = dataRead;
        return std::make_shared<drives::AudioDisc>(
            toc, [real, flag](std::int32_t first, unsigned n, unsigned char *out) {
                // Any read reaching past sector 450 is flagged. For example, 11 sectors from 440
                // end at 451 and are flagged, while 10 sectors from 440 end at 450 and are not.
                // The read itself still goes to the real image.
                if (first + std::int32_t(n) > 450)
                    *flag = true;
                return real->Read(first, n, out);
            });
    }
};

TEST_F(CdAudioTest, AnEnhancedCdsDataTrackIsCountedButNeverPlayed)
{
    EnhancedCd source;
    // While this object lives, opens build a CdAudioDevice over the EnhancedCd source. The request
    // and error out-parameter are ignored.
    mci::ScopedDriverFactory factory([&](const mci::OpenRequest &, MCIERROR &) {
        return std::make_unique<mci::CdAudioDevice>(source);
    });
    ASSERT_EQ(open("CDAudio"), 0u);
    ASSERT_EQ(setFormat(MCI_FORMAT_TMSF), 0u);
    EXPECT_EQ(status(MCI_STATUS_NUMBER_OF_TRACKS), 3u);
    EXPECT_EQ(status(mci::MCI_CDA_STATUS_TYPE_TRACK, 1), mci::MCI_CDA_TRACK_AUDIO);
    EXPECT_EQ(status(mci::MCI_CDA_STATUS_TYPE_TRACK, 2), mci::MCI_CDA_TRACK_AUDIO);
    EXPECT_EQ(status(mci::MCI_CDA_STATUS_TYPE_TRACK, 3), mci::MCI_CDA_TRACK_OTHER);
    // The audio ends at its session's lead-out, not at the data track.
    EXPECT_EQ(status(MCI_STATUS_LENGTH), 0u | 6u << 8);
    EXPECT_EQ(status(MCI_STATUS_LENGTH, 2), 0u | 3u << 8);
    // The data track is counted but cannot be sought to or played from.
    EXPECT_EQ(seek(TMSF(3, 0, 0, 0)), MCIERR_OUTOFRANGE);
    MCI_PLAY_PARMS play;
    play.dwFrom = TMSF(3, 0, 1, 0);
    EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM, &play), MCIERR_OUTOFRANGE);

    // The last second of the audio plays, and the disc stops at its end.
    NotifySink sink;
    play.dwCallback = &sink;
    play.dwFrom = TMSF(2, 0, 2, 0);
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.outcomes.empty(); }, 8000));
    EXPECT_EQ(sink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_SUCCESSFUL});
    // Playback stops at the end of track 2, 6 s into the disc, with no read of the data track's
    // sectors.
    EXPECT_EQ(status(MCI_STATUS_POSITION), TMSF(2, 0, 3, 0));
    EXPECT_FALSE(*source.dataRead) << "read past the audio";
    MCI_GENERIC_PARMS close;
    ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &close), 0u);
    id = 0;
    // The factory is still in force, so the .cda name of the data track is also refused.
    EXPECT_EQ(open(nullptr, "d:\\Track03.cda"), MCIERR_FILE_NOT_FOUND) << "the data track opened";
}

// A disc that counts the sectors it is asked for.
struct CountingSource
{
    // Shared between copies of the source, so the test sees every sector read through any copy.
    std::shared_ptr<std::atomic<long>> sectors = std::make_shared<std::atomic<long>>(0);
    std::shared_ptr<drives::AudioDisc> operator()(char letter) const
    {
        auto real = drives::DriveAudioDisc(letter);
        if (!real)
            return nullptr;
        auto count = sectors;
        return std::make_shared<drives::AudioDisc>(
            real->Toc(), [real, count](std::int32_t first, unsigned n, unsigned char *out) {
                *count += n;
                return real->Read(first, n, out);
            });
    }
};

TEST_F(CdAudioTest, ReadingKeepsPaceWithPlayAndRestsWhilePaused)
{
    CountingSource source;
    mci::ScopedDriverFactory factory([&](const mci::OpenRequest &, MCIERROR &) {
        return std::make_unique<mci::CdAudioDevice>(source);
    });
    ASSERT_EQ(open("CDAudio"), 0u);
    MCI_PLAY_PARMS play;
    // Plays from the disc's start without wait or notify, then pauses after about 1 s.
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, 0, &play), 0u);
    QTest::qWait(1000);
    MCI_GENERIC_PARMS pause;
    ASSERT_EQ(mciSendCommand(id, MCI_PAUSE, MCI_WAIT, &pause), 0u);
    // The count is taken 0.5 s into the pause, and must not move during the 1.5 s that follow.
    QTest::qWait(500);
    const long afterPause = *source.sectors;
    // A second of play is 75 sectors: the engine reads ahead a little, not
    // the disc's 675.
    EXPECT_GT(afterPause, 30);
    EXPECT_LT(afterPause, 400);
    QTest::qWait(1500);
    EXPECT_EQ(*source.sectors, afterPause) << "read while paused";
    MCI_GENERIC_PARMS close;
    EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &close), 0u);
    id = 0;
}

} // namespace

namespace {

// A track cued to follow the one open: the device goes on into it and is then
// that track, as if opened on it; only a track of its own drive is taken.
TEST_F(CdAudioTest, ACuedTrackFollowsTheOpenOneAndTheDeviceIsThenThatTrack)
{
    // The device is opened as the file of track 1 alone.
    ASSERT_EQ(open(nullptr, "d:\\Track01.cda"), 0u);
    NotifySink cueSink, playSink;
    // Sends a cue with notification to cueSink and returns the command's error code.
    const auto cue = [&](const char *element) {
        MCI_CUE_NEXT_PARMS p;
        p.dwCallback = &cueSink;
        p.lpstrElementName = element;
        return mciSendCommand(id, MCI_CUE_NEXT, MCI_NOTIFY, &p);
    };
    // A missing track, a track on another drive and a non-CD file are all refused. None of them
    // takes the cue.
    EXPECT_EQ(cue("d:\\Track04.cda"), MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(cue("e:\\Track02.cda"), MCIERR_UNSUPPORTED_FUNCTION) << "another drive's";
    EXPECT_EQ(cue(testmedia::path("tone.mp3").toUtf8().constData()), MCIERR_UNSUPPORTED_FUNCTION);
    ASSERT_EQ(cue("d:\\Track02.cda"), 0u);
    // 40 frames of 40 ms is 1.6 s into track 1. Seeking while a cue is pending drops it with an
    // aborted notification.
    ASSERT_EQ(seek(40), 0u); // 1.6 s into track 1: the cue is dropped
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cueSink.outcomes.empty(); }, 2000));
    EXPECT_EQ(cueSink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_ABORTED});
    // Cleared so the next wait sees only the second cue's outcome.
    cueSink.outcomes.clear();
    ASSERT_EQ(cue("d:\\Track02.cda"), 0u);
    MCI_PLAY_PARMS play;
    play.dwCallback = &playSink;
    // The play starts from where the seek left the device, 1.6 s into track 1.
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);

    // The cue is reported successful when play passes from track 1 into track 2, while the play
    // itself carries on without notifying.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cueSink.outcomes.empty(); }, 8000));
    EXPECT_EQ(cueSink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_SUCCESSFUL});
    EXPECT_TRUE(playSink.outcomes.empty()) << "the play goes on";
    // The device is now track 2's file: 75 frames long, with positions counted from track 2's
    // start.
    EXPECT_EQ(status(MCI_STATUS_LENGTH), 75u);
    EXPECT_LT(status(MCI_STATUS_POSITION), 40u) << "counted from track 2's start";
    ASSERT_EQ(setFormat(MCI_FORMAT_TMSF), 0u);
    EXPECT_EQ(status(MCI_STATUS_CURRENT_TRACK), 2u);
    EXPECT_EQ(MCI_TMSF_TRACK(status(MCI_STATUS_POSITION)), 2u);
    // The play's notification comes at track 2's end, the end of the file the device has become.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !playSink.outcomes.empty(); }, 8000));
    EXPECT_EQ(playSink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_SUCCESSFUL});
    EXPECT_EQ(status(MCI_STATUS_POSITION), TMSF(2, 0, 3, 0)) << "stands at track 2's end";
}

} // namespace
