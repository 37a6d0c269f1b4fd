// TKemMedia against the scripted device: what it sends, and what it makes of
// the answers.
#include "kemmediatest.h"
#include "media/KemMEDIAP.h"
#include "support/scripteddevice.h"

#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Lets gtest print a TButtonSet in failure messages as the indices of the buttons it holds; a set
// holding indices 1 and 3 prints "{ 1 3 }".
void PrintTo(const TButtonSet &set, std::ostream *os)
{
    *os << "{";
    for (int b = 0; b < kButtonCount; ++b)
        if (set.contains(TMPBtnType(b)))
            *os << " " << b;
    *os << " }";
}

namespace {

// The message every operation that needs a device raises when none is open.
const QString kNotOpen = QStringLiteral("MCI设备无法打开");

// Text of an MCI error code from mciGetErrorString; an empty string when the service reports it
// has none. The buffer is zeroed, so the text always ends.
QString serviceText(MCIERROR code)
{
    char buffer[4096] = {};
    return mciGetErrorString(code, buffer, sizeof buffer) ? QString::fromUtf8(buffer) : QString();
}

// A nonzero result always means not ready, even when the value would name a mode. Only the value's
// low byte is matched, so MCI_MODE_PLAY + 0x100 still reads as playing.
TEST(DeviceModeFromMci, MapsModesAndReportsFailedReadsAsNotReady)
{
    struct Case
    {
        MCIERROR result;
        std::uint32_t value;
        TDeviceMode mode;
    };
    const Case cases[] = {
        {0, MCI_MODE_NOT_READY, dmNotReady},
        {0, MCI_MODE_STOP, dmStopped},
        {0, MCI_MODE_PLAY, dmPlaying},
        {0, MCI_MODE_RECORD, dmRecording},
        {0, MCI_MODE_SEEK, dmSeeking},
        {0, MCI_MODE_PAUSE, dmPaused},
        {0, MCI_MODE_OPEN, dmOpen},
        // Only the low byte counts.
        {0, MCI_MODE_PLAY + 0x100, dmPlaying},
        // Failed reads: not ready, whatever the value.
        {MCIERR_INVALID_DEVICE_ID, 0, dmNotReady},
        {MCIERR_HARDWARE, MCI_MODE_PLAY, dmNotReady},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.result << " value " << c.value);
        EXPECT_EQ(DeviceModeFromMci(c.result, c.value), c.mode);
    }
}

// In the flag table, 0x2000 is present exactly when a type name is sent (not for dtAutoSelect),
// 0x0200 exactly when there is a file, and 0x0100 exactly when shareable. Each Open here runs with
// the previous case's device still open.
TEST_F(KemMediaTest, OpenSendsFlagsTypeAndElementOfTheDeviceType)
{
    struct Case
    {
        TMPDeviceTypes type;
        const char *file;
        bool shareable;
        std::uint32_t flags;
        const char *sentType;
    };
    const Case cases[] = {
        {dtVCD, "clip.DAT", false, 0x2202, "MPEGVideo"},
        {dtAutoSelect, "clip.avi", false, 0x0202, ""},
        {dtVCD, "clip.DAT", true, 0x2302, "MPEGVideo"},
        {dtAutoSelect, "clip.avi", true, 0x0302, ""},
        {dtCDAudio, "", false, 0x2002, "CDAudio"},
        {dtAVIVideo, "a.avi", false, 0x2202, "AVIVideo"},
        {dtWaveAudio, "a.wav", false, 0x2202, "WaveAudio"},
        {dtVideodisc, "", false, 0x2002, "Videodisc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sentType);
        mci.clearLog();
        media->SetDeviceType(c.type);
        media->SetFileName(QString::fromUtf8(c.file));
        media->SetShareable(c.shareable);
        media->Open();
        const MciCall *open = mci.last(MCI_OPEN);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->flags, c.flags);
        EXPECT_EQ(open->deviceType, c.sentType);
        EXPECT_EQ(open->element, c.file);
        // The component passes itself as the callback, so notifications come back to it.
        EXPECT_EQ(open->callback, media.get());
        EXPECT_TRUE(media->DeviceOpen());
        EXPECT_EQ(media->DeviceID(), open->device);
        EXPECT_NE(media->DeviceID(), 0);
    }
    // Every open closed the device before it.
    EXPECT_EQ(mci.liveDevices(), 1);
}

// The names are indexed by the enum value, so this table must follow the enum's order from
// dtAutoSelect at index 0 to dtVCD.
TEST(MciDeviceTypeName, NamesEveryType)
{
    const char *names[] = {"",        "AVIVideo",  "CDAudio",   "DAT",      "DigitalVideo",
                           "MMMovie", "Other",     "Overlay",   "Scanner",  "Sequencer",
                           "VCR",     "Videodisc", "WaveAudio", "MPEGVideo"};
    for (int t = dtAutoSelect; t <= dtVCD; ++t)
        EXPECT_STREQ(MciDeviceTypeName(TMPDeviceTypes(t)), names[t]) << t;
}

TEST_F(KemMediaTest, OpenReadsLengthCapabilitiesAndVideoRectangleInOrder)
{
    mci.setWhere(MCI_ANIM_WHERE_SOURCE, {0, 0, 352, 288});
    mci.setWhere(MCI_ANIM_WHERE_DESTINATION, {0, 0, 640, 360});
    media->SetDisplay(&panel);
    // open() empties the log. The mode is then set to playing, so the second Open below sees a
    // playing device at its final mode read.
    open();
    mci.setMode(MCI_MODE_PLAY);
    // A second open shows the whole sequence, after closing the first device.
    media->Open();
    const std::vector<std::uint32_t> expected = {
        MCI_CLOSE,      MCI_OPEN,       MCI_STATUS, MCI_GETDEVCAPS, MCI_GETDEVCAPS, MCI_GETDEVCAPS,
        MCI_GETDEVCAPS, MCI_GETDEVCAPS, MCI_WHERE,  MCI_WINDOW,     MCI_WHERE,      MCI_STATUS};
    EXPECT_EQ(mci.commandSequence(), expected);

    const auto &calls = mci.calls();
    // Index 2 follows MCI_CLOSE and MCI_OPEN: the length is the first thing read after the open.
    EXPECT_EQ(calls[2].item, MCI_STATUS_LENGTH);
    const std::uint32_t capsOrder[] = {MCI_GETDEVCAPS_CAN_PLAY, MCI_GETDEVCAPS_CAN_RECORD,
                                       MCI_GETDEVCAPS_CAN_EJECT, MCI_GETDEVCAPS_HAS_VIDEO,
                                       MCI_GETDEVCAPS_DEVICE_TYPE};
    // Five capability reads in a fixed order, each waiting and naming its item.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(calls[3 + i].item, capsOrder[i]);
        EXPECT_EQ(calls[3 + i].flags, MCI_WAIT | MCI_GETDEVCAPS_ITEM);
    }
    EXPECT_EQ(calls[8].flags, MCI_ANIM_WHERE_SOURCE);
    EXPECT_EQ(calls[9].flags, MCI_WAIT | MCI_ANIM_WINDOW_HWND);
    // The window handle sent is the one of the display widget set before the open.
    EXPECT_EQ(calls[9].hwnd, MciWindowHandle(panel.winId()));
    EXPECT_EQ(calls[10].flags, MCI_ANIM_WHERE_DESTINATION);
    EXPECT_EQ(calls[11].item, MCI_STATUS_MODE);

    // The destination rectangle wins over the source one when there is video.
    EXPECT_EQ(media->DisplayWidth(), 640);
    EXPECT_EQ(media->DisplayHeight(), 360);
    EXPECT_EQ(media->Display(), &panel);
    // 25 is a tenth of the default length 250.
    EXPECT_EQ(media->StepFrames(), 25);
    // Playing at open: the play set is already applied.
    EXPECT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPause, btStop}));
}

// Without video only the source rectangle is read. The size is right minus left and bottom minus
// top: 330 - 10 = 320 and 260 - 20 = 240.
TEST_F(KemMediaTest, OpenWithoutVideoKeepsTheSourceSizeAndSendsNoWindow)
{
    mci.setWhere(MCI_ANIM_WHERE_SOURCE, {10, 20, 330, 260});
    media->SetDisplay(&panel);
    open(false);
    media->Open();
    EXPECT_EQ(mci.calls(MCI_WINDOW).size(), 0u);
    EXPECT_EQ(mci.calls(MCI_WHERE).size(), 1u);
    EXPECT_EQ(media->DisplayWidth(), 320);
    EXPECT_EQ(media->DisplayHeight(), 240);
    EXPECT_FALSE(media->HasVideo());
}

// CD audio and videodisc switch to track format with a notifying MCI_SET; other types, such as
// VCD, send no MCI_SET.
TEST_F(KemMediaTest, OpenOfDiscTypesSetsTrackTimeFormat)
{
    for (TMPDeviceTypes type : {dtCDAudio, dtVideodisc}) {
        mci.clearLog();
        media->SetDeviceType(type);
        media->Open();
        const MciCall *set = mci.last(MCI_SET);
        ASSERT_NE(set, nullptr) << type;
        EXPECT_EQ(set->flags, MCI_NOTIFY | MCI_SET_TIME_FORMAT);
        EXPECT_EQ(set->timeFormat, MCI_FORMAT_TMSF);
        EXPECT_EQ(set->callback, media.get());
    }
    mci.clearLog();
    media->SetDeviceType(dtVCD);
    media->Open();
    EXPECT_EQ(mci.last(MCI_SET), nullptr);
}

// StepFrames is the length divided by ten, rounded down: 95 gives 9, 10 gives 1, and 9 or 0 give
// 0. Step and Back still send that count even when it is zero. Position 3 keeps Step away from the
// end, so it sends no rewind seek.
TEST_F(KemMediaTest, StepFramesIsATenthOfTheLength)
{
    struct Case
    {
        std::uint32_t length;
        std::int32_t frames;
    };
    for (const Case c : {Case{95, 9}, Case{10, 1}, Case{9, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.length);
        open(true, c.length);
        EXPECT_EQ(media->StepFrames(), c.frames);
        mci.setStatus(MCI_STATUS_POSITION, 3);
        media->Step();
        media->Back();
        const auto steps = mci.calls(MCI_STEP);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0].frames, std::uint32_t(c.frames));
        EXPECT_EQ(steps[1].frames, std::uint32_t(c.frames));
    }
}

// btNext and btPrev are always in the set. btPlay, btRecord and btEject follow their capabilities.
// Step and Back come with the VCR, overlay, animation and digital video kinds, but not with CD
// audio or videodisc. The second loop checks that each button's AutoEnabled flag agrees with the
// set.
TEST_F(KemMediaTest, CapabilitiesMakeTheAutoEnableSet)
{
    struct Case
    {
        std::uint32_t play, record, eject, deviceKind;
        TButtonSet expected;
    };
    const Case cases[] = {
        {0, 0, 0, MCI_DEVTYPE_CD_AUDIO, {btNext, btPrev}},
        {1, 1, 1, MCI_DEVTYPE_VIDEODISC, {btNext, btPrev, btPlay, btRecord, btEject}},
        {1, 0, 0, MCI_DEVTYPE_VCR, {btNext, btPrev, btPlay, btStep, btBack}},
        {0, 0, 0, MCI_DEVTYPE_OVERLAY, {btNext, btPrev, btStep, btBack}},
        {0, 0, 0, MCI_DEVTYPE_ANIMATION, {btNext, btPrev, btStep, btBack}},
        {0, 0, 0, MCI_DEVTYPE_DIGITAL_VIDEO, {btNext, btPrev, btStep, btBack}},
    };
    // A stopped mode at open, so the stopped set is checked rather than the play set.
    mci.setMode(MCI_MODE_STOP);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deviceKind);
        mci.setDevCaps(MCI_GETDEVCAPS_CAN_PLAY, c.play);
        mci.setDevCaps(MCI_GETDEVCAPS_CAN_RECORD, c.record);
        mci.setDevCaps(MCI_GETDEVCAPS_CAN_EJECT, c.eject);
        mci.setDevCaps(MCI_GETDEVCAPS_DEVICE_TYPE, c.deviceKind);
        media->Open();
        EXPECT_EQ(media->AutoButtons(), c.expected);
        for (int b = 0; b < kButtonCount; ++b)
            EXPECT_EQ(media->Buttons()[b].AutoEnabled, c.expected.contains(TMPBtnType(b))) << b;
    }
}

// One device that can record. Playing or recording gives the play set (with Pause and Stop). Pause
// gives the play set plus Play and Record, and Step or Eject brings back the set seen at open.
TEST_F(KemMediaTest, AutoEnableSetFollowsEachButtonsOperation)
{
    mci.setDevCaps(MCI_GETDEVCAPS_CAN_RECORD, 1);
    open(false);
    const TButtonSet opened{btNext, btPrev, btPlay, btRecord};
    ASSERT_EQ(media->AutoButtons(), opened);

    struct Case
    {
        TMPBtnType button;
        TButtonSet after;
    };
    const Case steps[] = {
        {btPlay, {btNext, btPrev, btPause, btStop}},
        {btPause, {btNext, btPrev, btPause, btStop, btPlay, btRecord}},
        {btRecord, {btNext, btPrev, btPause, btStop}},
        {btStep, opened},
        {btRecord, {btNext, btPrev, btPause, btStop}},
        {btEject, opened},
    };
    for (const Case &s : steps) {
        media->UpdateAutoButtons(s.button);
        EXPECT_EQ(media->AutoButtons(), s.after) << int(s.button);
    }
}

TEST_F(KemMediaTest, OpenRefusedRaisesTheDeviceTextAndLeavesTheComponentClosed)
{
    open();
    const MCIDEVICEID before = media->DeviceID();
    mci.refuseOpen(MCIERR_FILE_NOT_FOUND);
    // Guards against comparing an empty message with an empty service text.
    ASSERT_FALSE(serviceText(MCIERR_FILE_NOT_FOUND).isEmpty());
    try {
        media->Open();
        FAIL() << "no exception";
    } catch (const EMCIDeviceError &e) {
        EXPECT_EQ(e.message(), serviceText(MCIERR_FILE_NOT_FOUND));
        EXPECT_EQ(QString::fromStdString(e.what()), e.message());
    }
    // The open device was closed first; the refused one left nothing behind.
    ASSERT_NE(mci.last(MCI_CLOSE), nullptr);
    EXPECT_EQ(mci.last(MCI_CLOSE)->device, before);
    // The refused open is logged with its code. No device from it is counted as live, and the
    // component's ID is back to zero.
    EXPECT_EQ(mci.last(MCI_OPEN)->result, MCIERR_FILE_NOT_FOUND);
    EXPECT_FALSE(media->DeviceOpen());
    EXPECT_EQ(media->DeviceID(), 0);
    EXPECT_EQ(media->ErrorCode(), MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(mci.liveDevices(), 0);
    // Once closed by the failed open, operations raise as with no device at all.
    EXPECT_THROW(media->Play(), EMCIDeviceError);
}

// A code the service has no text for gives a fixed fallback message, both in the exception and in
// ErrorText.
TEST_F(KemMediaTest, OpenRefusedWithACodeWithoutTextSaysUnknownError)
{
    mci.refuseOpen(9999);
    media->SetFileName(QStringLiteral("x.avi"));
    try {
        media->Open();
        FAIL() << "no exception";
    } catch (const EMCIDeviceError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("未知错误代码"));
    }
    EXPECT_EQ(media->ErrorText(), QStringLiteral("未知错误代码"));
}

// No device was ever opened. ADD_FAILURE rather than FAIL keeps the loop going, because FAIL would
// return from the whole test at the first operation that does not raise.
TEST_F(KemMediaTest, OperationsNeedingADeviceRaiseAndSendNothing)
{
    const std::vector<std::pair<const char *, std::function<void()>>> operations = {
        {"Play", [&] { media->Play(); }},
        {"StartRecording", [&] { media->StartRecording(); }},
        {"Stop", [&] { media->Stop(); }},
        {"Pause", [&] { media->Pause(); }},
        {"PauseOnly", [&] { media->PauseOnly(); }},
        {"Resume", [&] { media->Resume(); }},
        {"Next", [&] { media->Next(); }},
        {"Previous", [&] { media->Previous(); }},
        {"Step", [&] { media->Step(); }},
        {"Back", [&] { media->Back(); }},
        {"Eject", [&] { media->Eject(); }},
        {"Rewind", [&] { media->Rewind(); }},
        {"SetPosition", [&] { media->SetPosition(5); }},
        {"Length", [&] { media->Length(); }},
        {"Tracks", [&] { media->Tracks(); }},
        {"TimeFormat", [&] { media->TimeFormat(); }},
    };
    for (const auto &[name, run] : operations) {
        SCOPED_TRACE(name);
        try {
            run();
            ADD_FAILURE() << "no exception";
        } catch (const EMCIDeviceError &e) {
            EXPECT_EQ(e.message(), kNotOpen);
        }
    }
    // Each operation raised before anything was sent.
    EXPECT_TRUE(mci.calls().empty());
}

// Reads don't raise without a device. They give zero, an empty rectangle and not ready, with
// MCIERR_INVALID_DEVICE_ID as the error code, and nothing is sent.
TEST_F(KemMediaTest, ReadsWithoutADeviceReportZeroAndNotReady)
{
    EXPECT_EQ(media->Mode(), dmNotReady);
    EXPECT_EQ(media->ErrorCode(), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(media->Position(), 0);
    EXPECT_EQ(media->TrackPosition(2), 0);
    EXPECT_EQ(media->DisplayRect(), QRect());
    EXPECT_TRUE(mci.calls().empty());
}

TEST_F(KemMediaTest, FailedModeReadOnAnOpenDeviceIsNotReady)
{
    open();
    mci.setMode(MCI_MODE_PLAY);
    ASSERT_EQ(media->Mode(), dmPlaying);
    // Every later MCI_STATUS fails, so the position read also falls back to 0.
    mci.setResult(MCI_STATUS, MCIERR_HARDWARE);
    EXPECT_EQ(media->Mode(), dmNotReady);
    EXPECT_EQ(media->ErrorCode(), MCIERR_HARDWARE);
    EXPECT_EQ(media->Position(), 0);
}

TEST_F(KemMediaTest, CloseWithoutADeviceSendsNothingAndKeepsTheErrorCode)
{
    // With no device this sets a nonzero error code, which Close must leave alone.
    media->Mode(); // fails: records an error code
    const std::uint32_t code = media->ErrorCode();
    ASSERT_NE(code, 0u);
    media->Close();
    EXPECT_TRUE(mci.calls().empty());
    EXPECT_EQ(media->ErrorCode(), code);
}

// A refused close keeps the ID, the open state and the code. Only an accepted close clears the ID
// and the button set, and the scripted device counts nothing live.
TEST_F(KemMediaTest, CloseEndsTheDeviceOnlyWhenItAgrees)
{
    open();
    const MCIDEVICEID id = media->DeviceID();
    mci.setResult(MCI_CLOSE, MCIERR_HARDWARE);
    media->Close();
    EXPECT_TRUE(media->DeviceOpen());
    EXPECT_EQ(media->DeviceID(), id);
    EXPECT_EQ(media->ErrorCode(), MCIERR_HARDWARE);

    mci.setResult(MCI_CLOSE, 0);
    media->Close();
    const MciCall *close = mci.last(MCI_CLOSE);
    EXPECT_EQ(close->flags, MCI_WAIT);
    EXPECT_EQ(close->callback, media.get());
    EXPECT_EQ(close->device, id);
    EXPECT_FALSE(media->DeviceOpen());
    EXPECT_EQ(media->DeviceID(), 0);
    EXPECT_EQ(media->AutoButtons(), TButtonSet{});
    EXPECT_EQ(mci.liveDevices(), 0);
}

TEST_F(KemMediaTest, DestroyingTheComponentClosesItsDevice)
{
    open();
    const MCIDEVICEID id = media->DeviceID();
    // mci is declared before media in the fixture, so it still exists while the component closes
    // its device here.
    media.reset();
    const MciCall *close = mci.last(MCI_CLOSE);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->device, id);
    EXPECT_EQ(close->flags, MCI_WAIT);
    EXPECT_EQ(mci.liveDevices(), 0);
}

// The rewind needs auto rewind and a position equal to the length: 249 of 250 does not rewind. The
// seek to start waits and comes before the notifying play.
TEST_F(KemMediaTest, PlayRewindsOnlyWhenStandingExactlyAtTheEnd)
{
    struct Case
    {
        std::uint32_t position;
        bool autoRewind;
        bool rewinds;
    };
    for (const Case c : {Case{250, true, true}, Case{249, true, false}, Case{250, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.autoRewind);
        open(true, 250);
        mci.setStatus(MCI_STATUS_POSITION, c.position);
        media->SetAutoRewind(c.autoRewind);
        media->Play();
        const auto seeks = mci.calls(MCI_SEEK);
        ASSERT_EQ(seeks.size(), c.rewinds ? 1u : 0u);
        if (c.rewinds) {
            EXPECT_EQ(seeks[0].flags, MCI_WAIT | MCI_SEEK_TO_START);
            EXPECT_EQ(mci.commandSequence().back(), MCI_PLAY);
        }
        const MciCall *play = mci.last(MCI_PLAY);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->flags, MCI_NOTIFY);
        EXPECT_EQ(play->callback, media.get());
    }
}

// PlayFrom is used by one play only. It replaces the rewind, even at the end. The second play
// finds no start left, so it rewinds once (position is still 250) and plays with plain notify.
TEST_F(KemMediaTest, PlayFromIsSentOnceAndSkipsTheRewind)
{
    open(true, 250);
    mci.setStatus(MCI_STATUS_POSITION, 250);
    media->SetPlayFrom(1234);
    media->Play();
    EXPECT_TRUE(mci.calls(MCI_SEEK).empty());
    EXPECT_EQ(mci.last(MCI_PLAY)->flags, MCI_NOTIFY | MCI_FROM);
    EXPECT_EQ(mci.last(MCI_PLAY)->from, 1234u);

    media->Play();
    EXPECT_EQ(mci.last(MCI_PLAY)->flags, MCI_NOTIFY);
    EXPECT_EQ(mci.calls(MCI_SEEK).size(), 1u);
}

// Each override changes the next command's flags on top of its family's default: MCI_WAIT for stop
// and seek, MCI_NOTIFY for play and record. The same command sent again gets only the default, so
// the override was used up. Seek: WAIT|TO with wait removed and notify added gives NOTIFY|TO.
TEST_F(KemMediaTest, OverridesComposeWithEachFamilysDefaultAndAreConsumed)
{
    struct Case
    {
        const char *name;
        std::function<void(TKemMedia &)> arm;
        std::function<void(TKemMedia &)> run;
        std::uint32_t command;
        std::uint32_t flags;      // the armed command
        std::uint32_t flagsAfter; // the same command again
    };
    auto stop = [](TKemMedia &m) { m.Stop(); };
    auto play = [](TKemMedia &m) { m.Play(); };
    auto seek = [](TKemMedia &m) { m.SetPosition(40); };
    const Case cases[] = {
        {"stop, no wait", [](TKemMedia &m) { m.SetPendingWait(false); }, stop, MCI_STOP, 0,
         MCI_WAIT},
        {"stop, notify", [](TKemMedia &m) { m.SetPendingNotify(true); }, stop, MCI_STOP,
         MCI_WAIT | MCI_NOTIFY, MCI_WAIT},
        {"seek, no wait but notify",
         [](TKemMedia &m) {
             m.SetPendingWait(false);
             m.SetPendingNotify(true);
         },
         seek, MCI_SEEK, MCI_NOTIFY | MCI_TO, MCI_WAIT | MCI_TO},
        {"play, no notify", [](TKemMedia &m) { m.SetPendingNotify(false); }, play, MCI_PLAY, 0,
         MCI_NOTIFY},
        {"play, wait", [](TKemMedia &m) { m.SetPendingWait(true); }, play, MCI_PLAY,
         MCI_NOTIFY | MCI_WAIT, MCI_NOTIFY},
        {"play, to", [](TKemMedia &m) { m.SetPlayTo(77); }, play, MCI_PLAY, MCI_NOTIFY | MCI_TO,
         MCI_NOTIFY},
        {"record, from", [](TKemMedia &m) { m.SetPlayFrom(5); },
         [](TKemMedia &m) { m.StartRecording(); }, MCI_RECORD, MCI_NOTIFY | MCI_FROM, MCI_NOTIFY},
    };
    open();
    // Position 10 of 250 keeps Play from rewinding, so only the armed flags differ.
    mci.setStatus(MCI_STATUS_POSITION, 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arm(*media);
        c.run(*media);
        EXPECT_EQ(mci.last(c.command)->flags, c.flags);
        c.run(*media);
        EXPECT_EQ(mci.last(c.command)->flags, c.flagsAfter);
    }
}

TEST_F(KemMediaTest, ResumeKeepsItsOverridesForThePlayThatReplacesIt)
{
    open();
    mci.setStatus(MCI_STATUS_POSITION, 10);

    // Accepted: flags from the overrides, which are then cleared.
    media->SetPendingNotify(false);
    media->SetPendingWait(true);
    // Resume's default is notify. With notify removed and wait added, only MCI_WAIT is left.
    media->Resume();
    EXPECT_EQ(mci.last(MCI_RESUME)->flags, MCI_WAIT);
    EXPECT_EQ(mci.last(MCI_RESUME)->callback, media.get());
    EXPECT_EQ(mci.last(MCI_PLAY), nullptr);
    media->Play();
    EXPECT_EQ(mci.last(MCI_PLAY)->flags, MCI_NOTIFY);

    // Refused: Play follows and consumes them.
    mci.clearLog();
    mci.setResult(MCI_RESUME, MCIERR_UNSUPPORTED_FUNCTION);
    media->SetPendingWait(true);
    // The refused resume is followed by a play that carries the same pending flags. That play
    // succeeds, so the error code is 0 again, and the next Play is back to the default.
    media->Resume();
    EXPECT_EQ(mci.commandSequence().front(), MCI_RESUME);
    EXPECT_EQ(mci.last(MCI_RESUME)->flags, MCI_NOTIFY | MCI_WAIT);
    ASSERT_NE(mci.last(MCI_PLAY), nullptr);
    EXPECT_EQ(mci.last(MCI_PLAY)->flags, MCI_NOTIFY | MCI_WAIT);
    EXPECT_EQ(media->ErrorCode(), 0u);
    media->Play();
    EXPECT_EQ(mci.last(MCI_PLAY)->flags, MCI_NOTIFY);
}

// Pause reads the mode first. It pauses only when playing and resumes only when paused; in other
// modes it sends nothing after the mode read.
TEST_F(KemMediaTest, PauseTogglesBetweenPlayingAndPausedOnly)
{
    struct Case
    {
        std::uint32_t mode;
        std::vector<std::uint32_t> sent;
    };
    const Case cases[] = {
        {MCI_MODE_PLAY, {MCI_STATUS, MCI_PAUSE}},
        {MCI_MODE_PAUSE, {MCI_STATUS, MCI_RESUME}},
        {MCI_MODE_STOP, {MCI_STATUS}},
        {MCI_MODE_SEEK, {MCI_STATUS}},
        {MCI_MODE_NOT_READY, {MCI_STATUS}},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        mci.clearLog();
        mci.setMode(c.mode);
        media->Pause();
        EXPECT_EQ(mci.commandSequence(), c.sent);
    }
    mci.setMode(MCI_MODE_PLAY);
    media->Pause();
    EXPECT_EQ(mci.last(MCI_PAUSE)->flags, MCI_WAIT);
    mci.setMode(MCI_MODE_PAUSE);
    media->Pause();
    EXPECT_EQ(mci.last(MCI_RESUME)->flags, MCI_NOTIFY);
}

TEST_F(KemMediaTest, StepAndBackNeedVideoAndStepRewindsAtTheEnd)
{
    open(false);
    // Makes one mode read fail to record a code, then lets later status reads succeed again.
    mci.setResult(MCI_STATUS, MCIERR_HARDWARE);
    media->Mode(); // records a code that Step and Back must leave alone
    mci.setResult(MCI_STATUS, 0);
    mci.clearLog();
    media->Step();
    media->Back();
    // Without video, Step and Back send nothing, not even a status read, and leave the error code
    // as it was.
    EXPECT_TRUE(mci.calls().empty());
    EXPECT_EQ(media->ErrorCode(), MCIERR_HARDWARE);

    open(true, 250);
    mci.setStatus(MCI_STATUS_POSITION, 250);
    media->Step();
    std::vector<std::uint32_t> sequence = mci.commandSequence();
    ASSERT_GE(sequence.size(), 2u);
    // At the end (position 250 of 250), Step seeks to start and then steps 25 frames, a tenth of
    // the length.
    EXPECT_EQ(sequence[sequence.size() - 2], MCI_SEEK);
    EXPECT_EQ(mci.last(MCI_SEEK)->flags, MCI_WAIT | MCI_SEEK_TO_START);
    EXPECT_EQ(mci.last(MCI_STEP)->flags, MCI_WAIT | MCI_ANIM_STEP_FRAMES);
    EXPECT_EQ(mci.last(MCI_STEP)->frames, 25u);
    EXPECT_EQ(mci.last(MCI_STEP)->callback, media.get());

    mci.clearLog();
    media->Back();
    // Back never rewinds: its only command is the reversed step.
    EXPECT_EQ(mci.commandSequence(), std::vector<std::uint32_t>{MCI_STEP});
    EXPECT_EQ(mci.last(MCI_STEP)->flags, MCI_WAIT | MCI_ANIM_STEP_FRAMES | MCI_ANIM_STEP_REVERSE);
}

TEST_F(KemMediaTest, EjectOnlyWhenTheDeviceCan)
{
    open();
    media->Eject();
    EXPECT_TRUE(mci.calls().empty());

    // Capabilities are read at open, so the device is opened again for the eject capability to
    // count.
    mci.setDevCaps(MCI_GETDEVCAPS_CAN_EJECT, 1);
    open();
    media->Eject();
    ASSERT_NE(mci.last(MCI_SET), nullptr);
    EXPECT_EQ(mci.last(MCI_SET)->flags, MCI_WAIT | MCI_SET_DOOR_OPEN);
}

TEST_F(KemMediaTest, PositionWriteSeeksAndWaits)
{
    open();
    media->SetPosition(120);
    const MciCall *seek = mci.last(MCI_SEEK);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->flags, MCI_WAIT | MCI_TO);
    EXPECT_EQ(seek->to, 120u);
    EXPECT_EQ(seek->callback, media.get());
}

// Outside track format, Next seeks to the end and Previous to the start.
TEST_F(KemMediaTest, NextAndPreviousSeekToTheEndsOutsideTrackFormat)
{
    open();
    mci.setStatus(MCI_STATUS_TIME_FORMAT, MCI_FORMAT_FRAMES);
    media->Next();
    EXPECT_EQ(mci.last(MCI_SEEK)->flags, MCI_WAIT | MCI_SEEK_TO_END);
    media->Previous();
    EXPECT_EQ(mci.last(MCI_SEEK)->flags, MCI_WAIT | MCI_SEEK_TO_START);
    EXPECT_EQ(mci.last(MCI_SEEK)->callback, media.get());
}

// Next seeks to the next track's start, or stays on the last track (track 3). Previous goes to the
// start of track 1 from track 1. Within a track's first second it goes to the start of the track
// before; later in a track it goes to the current track's start. While playing, the target is
// played from instead of sought.
TEST_F(KemMediaTest, NextAndPreviousFollowTheTrackRules)
{
    auto start = [](std::uint8_t track) { return MCI_MAKE_TMSF(track, 0, 0, 0); };
    struct Case
    {
        const char *name;
        bool next;
        std::uint32_t position;
        std::uint32_t mode;
        std::uint32_t target;
    };
    const Case cases[] = {
        {"next within a track", true, MCI_MAKE_TMSF(2, 1, 5, 0), MCI_MODE_STOP, start(3)},
        {"next on the last track", true, MCI_MAKE_TMSF(3, 0, 40, 0), MCI_MODE_PAUSE, start(3)},
        {"previous on track 1", false, MCI_MAKE_TMSF(1, 0, 0, 10), MCI_MODE_STOP, start(1)},
        {"previous in the first second", false, MCI_MAKE_TMSF(2, 0, 0, 20), MCI_MODE_STOP,
         start(1)},
        {"previous after the first second", false, MCI_MAKE_TMSF(2, 0, 1, 0), MCI_MODE_STOP,
         start(2)},
        {"previous later in a track", false, MCI_MAKE_TMSF(3, 2, 0, 0), MCI_MODE_STOP, start(3)},
        {"next while playing", true, MCI_MAKE_TMSF(1, 0, 10, 0), MCI_MODE_PLAY, start(2)},
        {"previous while playing", false, MCI_MAKE_TMSF(3, 0, 0, 5), MCI_MODE_PLAY, start(2)},
    };
    open();
    mci.setStatus(MCI_STATUS_TIME_FORMAT, MCI_FORMAT_TMSF);
    mci.setStatus(MCI_STATUS_NUMBER_OF_TRACKS, 3);
    // Far above every position in the table.
    mci.setStatus(MCI_STATUS_LENGTH, 0x7FFFFFFF);
    // Each track's start, as answered to a status read for that track.
    for (std::uint8_t t = 1; t <= 3; ++t)
        mci.setTrackPosition(t, start(t));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mci.clearLog();
        mci.setStatus(MCI_STATUS_POSITION, c.position);
        mci.setMode(c.mode);
        c.next ? media->Next() : media->Previous();
        if (c.mode == MCI_MODE_PLAY) {
            EXPECT_TRUE(mci.calls(MCI_SEEK).empty());
            const MciCall *play = mci.last(MCI_PLAY);
            ASSERT_NE(play, nullptr);
            EXPECT_EQ(play->flags, MCI_NOTIFY | MCI_FROM);
            EXPECT_EQ(play->from, c.target);
        } else {
            EXPECT_TRUE(mci.calls(MCI_PLAY).empty());
            const MciCall *seek = mci.last(MCI_SEEK);
            ASSERT_NE(seek, nullptr);
            EXPECT_EQ(seek->flags, MCI_WAIT | MCI_TO);
            EXPECT_EQ(seek->to, c.target);
        }
        // Every status read that names a track waits and names its item.
        for (const MciCall &status : mci.calls(MCI_STATUS)) {
            if (status.flags & MCI_TRACK) {
                EXPECT_EQ(status.flags, MCI_WAIT | MCI_STATUS_ITEM | MCI_TRACK);
            }
        }
    }
}

} // namespace
