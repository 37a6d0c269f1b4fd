// The service's routing of opens and commands to drivers, through the driver
// factory seam; no engine is loaded.
#include "platform/mci/cdaudiodevice.h"
#include "platform/mci/mci.h"
#include "support/notifysink.h"
#include "support/scripteddevice.h"

#include <QCoreApplication>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Opens a device by element name only and waits for it. It returns 0 whenever the open fails, so
// callers can test the result with ASSERT_NE(…, 0). It also passes the raw code out through error
// when that pointer is given.
MCIDEVICEID openScripted(MCIERROR *error = nullptr, const char *element = "a.avi")
{
    MCI_OPEN_PARMS p;
    p.lpstrElementName = element;
    const MCIERROR e = mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &p);
    if (error)
        *error = e;
    return e ? 0 : p.wDeviceID;
}

MCIERROR sendClose(MCIDEVICEID id)
{
    MCI_GENERIC_PARMS p;
    return mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &p);
}

// Asks the device for MCI_STATUS_LENGTH and copies dwReturn into value whatever the call returns,
// so callers must check the returned code before trusting value.
MCIERROR sendStatus(MCIDEVICEID id, std::uint32_t &value)
{
    MCI_STATUS_PARMS p;
    p.dwItem = MCI_STATUS_LENGTH;
    const MCIERROR e = mciSendCommand(id, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &p);
    value = p.dwReturn;
    return e;
}

// Two opens of the same file must get distinct identifiers. Commands must reach only the device
// they name. openDeviceCount (the service's table) and liveDevices (the scripted drivers) must
// fall together as each device closes.
TEST(MciRouting, CommandsReachTheDeviceTheyNameAndNoOther)
{
    ScriptedMci mci;
    mci.setStatus(MCI_STATUS_LENGTH, 4200);
    const MCIDEVICEID first = openScripted();
    const MCIDEVICEID second = openScripted();
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(mci::openDeviceCount(), 2);

    // Drops the two opens from the log, so the single logged call must be the status and its
    // device must be the second one.
    mci.clearLog();
    std::uint32_t length = 0;
    EXPECT_EQ(sendStatus(second, length), 0u);
    EXPECT_EQ(length, 4200u);
    ASSERT_EQ(mci.calls().size(), 1u);
    EXPECT_EQ(mci.calls()[0].device, second);

    EXPECT_EQ(sendClose(first), 0u);
    EXPECT_EQ(mci::openDeviceCount(), 1);
    EXPECT_EQ(mci.liveDevices(), 1);
    // The second device still serves after the first is closed: closing one identifier must not
    // disturb another's table entry.
    EXPECT_EQ(sendStatus(second, length), 0u);
    ASSERT_NE(mci.last(MCI_STATUS), nullptr);
    EXPECT_EQ(mci.last(MCI_STATUS)->device, second);
    EXPECT_EQ(sendClose(second), 0u);
    EXPECT_EQ(mci::openDeviceCount(), 0);
    EXPECT_EQ(mci.liveDevices(), 0);
}

// Identifier 0, a closed identifier, one far past the open one and 0xFFFF are each tried with five
// commands, one of them unknown. All 20 pairs must be refused before any driver sees them, so the
// identifier check comes before command dispatch.
TEST(MciRouting, AnUnknownDeviceIdIsRefusedWithoutReachingAnyDevice)
{
    ScriptedMci mci;
    const MCIDEVICEID open = openScripted();
    ASSERT_NE(open, 0);
    const MCIDEVICEID closed = openScripted();
    ASSERT_EQ(sendClose(closed), 0u);
    mci.clearLog();

    const std::uint32_t commands[] = {MCI_PLAY, MCI_STATUS, MCI_CLOSE, MCI_STOP, 0x1234};
    for (const MCIDEVICEID id :
         {MCIDEVICEID(0), closed, MCIDEVICEID(open + 100), MCIDEVICEID(0xFFFF)}) {
        for (const std::uint32_t command : commands) {
            SCOPED_TRACE(testing::Message() << "device " << id << " command " << command);
            MCI_STATUS_PARMS p; // large enough for every record above
            EXPECT_EQ(mciSendCommand(id, command, MCI_WAIT, &p), MCIERR_INVALID_DEVICE_ID);
        }
    }
    EXPECT_TRUE(mci.calls().empty());
    // The refused MCI_CLOSE calls above must not have removed the one device that is really open.
    EXPECT_EQ(mci::openDeviceCount(), 1);
    EXPECT_EQ(sendClose(open), 0u);
}

// The service drops a device only when its driver accepts MCI_CLOSE. A refusal is passed back to
// the caller and the entry keeps routing commands, until a later close succeeds and the identifier
// becomes unknown.
TEST(MciRouting, ARefusedCloseKeepsTheDeviceOpenAndServing)
{
    ScriptedMci mci;
    const MCIDEVICEID id = openScripted();
    ASSERT_NE(id, 0);
    // The scripted driver now answers MCI_CLOSE with MCIERR_HARDWARE instead of 0.
    mci.setResult(MCI_CLOSE, MCIERR_HARDWARE);

    EXPECT_EQ(sendClose(id), MCIERR_HARDWARE);
    EXPECT_EQ(mci::openDeviceCount(), 1);
    EXPECT_EQ(mci.liveDevices(), 1);
    std::uint32_t length = 0;
    EXPECT_EQ(sendStatus(id, length), 0u);
    ASSERT_NE(mci.last(MCI_STATUS), nullptr);
    EXPECT_EQ(mci.last(MCI_STATUS)->device, id);

    mci.setResult(MCI_CLOSE, 0);
    EXPECT_EQ(sendClose(id), 0u);
    EXPECT_EQ(mci::openDeviceCount(), 0);
    EXPECT_EQ(mci.liveDevices(), 0);
    EXPECT_EQ(sendStatus(id, length), MCIERR_INVALID_DEVICE_ID);
}

// A driver that refuses its open must leave no table entry and no live driver, and the caller must
// get identifier 0 and the driver's own code back. The log shows that the driver was asked exactly
// once.
TEST(MciRouting, AFailedOpenLeavesNothingBehind)
{
    ScriptedMci mci;
    mci.refuseOpen(MCIERR_FILE_NOT_FOUND);
    MCI_OPEN_PARMS p;
    p.lpstrElementName = "missing.avi";
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &p), MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(p.wDeviceID, 0);
    EXPECT_EQ(mci::openDeviceCount(), 0);
    EXPECT_EQ(mci.liveDevices(), 0);
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), 1u);

    // Nothing stuck in the table: the next open is served and closes cleanly.
    mci.refuseOpen(0);
    const MCIDEVICEID id = openScripted();
    ASSERT_NE(id, 0);
    EXPECT_EQ(mci::openDeviceCount(), 1);
    EXPECT_EQ(sendClose(id), 0u);
}

// A counting factory that always returns null shows which refusals come before it. A null record
// and an open with neither MCI_OPEN_ELEMENT nor MCI_OPEN_TYPE never reach it. When it fails, its
// own error is passed back, and MCIERR_INVALID_DEVICE_NAME is used when it leaves the error at 0.
TEST(MciRouting, OpenRefusalsBeforeAndByTheFactory)
{
    int made = 0;
    MCIERROR factoryError = 0;
    // The factory replaces the service's driver factory until the end of this test.
    mci::ScopedDriverFactory factory(
        [&](const mci::OpenRequest &, MCIERROR &error) -> std::unique_ptr<mci::Driver> {
            ++made;
            error = factoryError;
            return nullptr;
        });

    MCI_OPEN_PARMS p;
    p.lpstrElementName = "a.avi";
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, nullptr),
              MCIERR_NULL_PARAMETER_BLOCK);
    // The element name is filled in, but without its flag it does not count, so nothing names a
    // device.
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT, &p), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(made, 0);

    factoryError = MCIERR_DEVICE_TYPE_REQUIRED;
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &p),
              MCIERR_DEVICE_TYPE_REQUIRED);
    factoryError = 0;
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &p),
              MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(p.wDeviceID, 0);
    EXPECT_EQ(mci::openDeviceCount(), 0);
}

// The record holds both a type and an element, but the driver's request must carry only the
// members whose flags are set. The callback and the flags, which have no MCI_WAIT here, must pass
// through unchanged.
TEST(MciRouting, TheDriverGetsOnlyTheMembersItsFlagsName)
{
    QObject sink;
    const struct
    {
        const char *name;
        std::uint32_t flags;
        std::string type, element;
    } cases[] = {
        {"element only", MCI_OPEN_ELEMENT | MCI_NOTIFY, "", "a.avi"},
        {"type only", MCI_OPEN_TYPE, "mpegvideo", ""},
        {"both", MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, "mpegvideo", "a.avi"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script for each case keeps last(MCI_OPEN) from finding an earlier case's open.
        ScriptedMci mci;
        MCI_OPEN_PARMS p;
        p.dwCallback = &sink;
        p.lpstrDeviceType = "mpegvideo";
        p.lpstrElementName = "a.avi";
        ASSERT_EQ(mciSendCommand(0, MCI_OPEN, c.flags, &p), 0u);
        const MciCall *open = mci.last(MCI_OPEN);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->flags, c.flags);
        EXPECT_EQ(open->deviceType, c.type);
        EXPECT_EQ(open->element, c.element);
        EXPECT_EQ(open->callback, &sink);
        EXPECT_EQ(open->device, p.wDeviceID);
        EXPECT_EQ(sendClose(p.wDeviceID), 0u);
    }
}

// Devices still open when their ScriptedMci is destroyed are closed with it, so a test that
// forgets to close leaves nothing for the next one.
TEST(MciRouting, DevicesLeftOpenEndWithTheFactoryThatMadeThem)
{
    {
        ScriptedMci mci;
        ASSERT_NE(openScripted(), 0);
        ASSERT_NE(openScripted(), 0);
        EXPECT_EQ(mci::openDeviceCount(), 2);
    }
    EXPECT_EQ(mci::openDeviceCount(), 0);
}

// A driver that answers every command with a set result and counts its runs.
class AnsweringDriver : public mci::Driver
{
public:
    // Open always succeeds, so the tests exercise only Driver::command's handling around run.
    MCIERROR open(const mci::OpenRequest &) override { return 0; }
    MCIERROR answer = 0;
    int runs = 0;

private:
    // Reached only through the base class's command. runs shows whether command forwarded the
    // call.
    MCIERROR run(std::uint32_t, std::uint32_t, void *) override
    {
        ++runs;
        return answer;
    }
};

using testmci::NotifySink;

// Driver::command posts MCI_NOTIFY_SUCCESSFUL at once for a successful command that asks for
// notification, even with MCI_WAIT. It posts nothing without MCI_NOTIFY, on failure, or for play
// and resume. A null record is refused before run.
TEST(MciDriver, NotifiesASuccessAtOnceExceptForPlayAndResumeWhichNotifyWhenTheyEnd)
{
    NotifySink sink;
    MCI_GENERIC_PARMS parms;
    parms.dwCallback = &sink;
    const struct
    {
        const char *name;
        std::uint32_t command, flags;
        MCIERROR answer;
        std::size_t notifications;
    } cases[] = {
        {"stop with notify", MCI_STOP, MCI_NOTIFY, 0, 1},
        {"seek with notify and wait", MCI_SEEK, MCI_NOTIFY | MCI_WAIT, 0, 1},
        {"stop without notify", MCI_STOP, MCI_WAIT, 0, 0},
        {"refused stop", MCI_STOP, MCI_NOTIFY, MCIERR_HARDWARE, 0},
        {"play", MCI_PLAY, MCI_NOTIFY, 0, 0},
        {"resume", MCI_RESUME, MCI_NOTIFY, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringDriver driver;
        driver.setDeviceId(7);
        driver.answer = c.answer;
        // The sink is shared by all cases, so its outcomes are cleared before each one.
        sink.outcomes.clear();
        EXPECT_EQ(driver.command(c.command, c.flags, &parms), c.answer);
        EXPECT_EQ(driver.runs, 1);
        // Notifications arrive as posted Qt events. Delivering those queued for the sink makes the
        // count exact before the comparison.
        QCoreApplication::sendPostedEvents(&sink);
        EXPECT_EQ(sink.outcomes,
                  std::vector<std::uint32_t>(c.notifications, MCI_NOTIFY_SUCCESSFUL));
    }
    AnsweringDriver driver;
    EXPECT_EQ(driver.command(MCI_STOP, MCI_NOTIFY, nullptr), MCIERR_NULL_PARAMETER_BLOCK);
    EXPECT_EQ(driver.runs, 0) << "a command without its record never reaches the device";
}

// A device type of cdaudio (in any case), or a .cda file in the root of a drive letter (either
// slash, any case), selects the CD audio device. An explicit other type wins over a .cda element,
// and every case still yields some driver.
TEST(DefaultDriverFactory, TheCdAudioTypeAndTrackFilesOfADriveGoToTheCdAudioDevice)
{
    const auto factory = mci::defaultDriverFactory();
    const struct
    {
        const char *type, *element;
        bool cdAudio;
    } cases[] = {
        {"CDAudio", "", true},
        {"cdaudio", "d:\\Track02.cda", true},
        {"", "d:\\Track02.cda", true},
        {"", "E:/track7.CDA", true},
        {"", "d:\\MPEGAV\\Track02.cda", false}, // not in the root
        {"", "/home/u/Track02.cda", false},     // not on a drive
        {"", "d:\\Track02.wav", false},
        {"MPEGVideo", "d:\\Track02.cda", false},
    };
    for (const auto &c : cases) {
        mci::OpenRequest request;
        request.deviceType = c.type;
        request.element = c.element;
        MCIERROR error = 0;
        const auto driver = factory(request, error);
        ASSERT_NE(driver, nullptr) << c.type << " " << c.element;
        EXPECT_EQ(dynamic_cast<mci::CdAudioDevice *>(driver.get()) != nullptr, c.cdAudio)
            << c.type << " " << c.element;
    }
}

// Unknown types, including vcr and videodisc, are refused with MCIERR_DEVICE_TYPE_REQUIRED even
// when a file is given. A missing type, or an engine type, with no element is refused with
// MCIERR_FILENAME_REQUIRED.
TEST(DefaultDriverFactory, RefusesUnknownTypesAndEngineTypesWithoutAFile)
{
    const auto factory = mci::defaultDriverFactory();
    const struct
    {
        const char *type;
        const char *element;
        MCIERROR error;
    } cases[] = {
        {"vcr", "a.avi", MCIERR_DEVICE_TYPE_REQUIRED},
        {"videodisc", "", MCIERR_DEVICE_TYPE_REQUIRED},
        {"no such type", "a.avi", MCIERR_DEVICE_TYPE_REQUIRED},
        {"", "", MCIERR_FILENAME_REQUIRED},
        {"mpegvideo", "", MCIERR_FILENAME_REQUIRED},
        {"MPEGVideo", "", MCIERR_FILENAME_REQUIRED},
        {"AVIVideo", "", MCIERR_FILENAME_REQUIRED},
        {"waveaudio", "", MCIERR_FILENAME_REQUIRED},
        {"sequencer", "", MCIERR_FILENAME_REQUIRED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        mci::OpenRequest request;
        request.deviceType = c.type;
        request.element = c.element;
        MCIERROR error = 0;
        EXPECT_EQ(factory(request, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

// Each known code has non-empty text that fits exactly in strlen+1 bytes. One byte less must fail
// without writing anything. A null or zero-length buffer, code 0 and an unknown code also return
// false.
TEST(MciErrorText, KnownCodesFitOrWriteNothing)
{
    char text[256];
    for (const MCIERROR code : {MCIERR_INVALID_DEVICE_ID, MCIERR_FILE_NOT_FOUND,
                                MCIERR_INVALID_FILE, MCIERR_OPEN_TIMEOUT}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(mciGetErrorString(code, text, sizeof text));
        const std::size_t n = std::strlen(text);
        EXPECT_GT(n, 0u);

        char tight[256];
        // Filling the buffer with '#' makes any write, even a lone terminator, visible.
        std::memset(tight, '#', sizeof tight);
        EXPECT_TRUE(mciGetErrorString(code, tight, n + 1));
        EXPECT_STREQ(tight, text);
        std::memset(tight, '#', sizeof tight);
        // Here n is one short of the terminator's room, so the call must refuse and leave tight[0]
        // as '#'.
        EXPECT_FALSE(mciGetErrorString(code, tight, n));
        EXPECT_EQ(tight[0], '#');
    }
    EXPECT_FALSE(mciGetErrorString(MCIERR_INVALID_FILE, nullptr, 10));
    EXPECT_FALSE(mciGetErrorString(MCIERR_INVALID_FILE, text, 0));
    // Filled once before both calls below, so the check on text[0] covers both of them.
    std::memset(text, '#', sizeof text);
    EXPECT_FALSE(mciGetErrorString(0, text, sizeof text));
    EXPECT_FALSE(mciGetErrorString(MCIERR_BASE + 999, text, sizeof text));
    EXPECT_EQ(text[0], '#');
}

} // namespace
