// The media control service: a command interface to media devices, their
// notifications and error texts. Constant values follow the published ones so
// that flag words compare equal to the documented numbers (0x2202, ...).
#pragma once

#include <QEvent>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using MCIDEVICEID = std::uint16_t;
using MCIERROR = std::uint32_t;
// The object that receives MM_MCINOTIFY for a command sent with MCI_NOTIFY.
using MciCallback = QObject *;
// A native window handle (X11 window id on Linux).
using MciWindowHandle = std::uintptr_t;

// Commands
inline constexpr std::uint32_t MCI_OPEN = 0x0803;
inline constexpr std::uint32_t MCI_CLOSE = 0x0804;
inline constexpr std::uint32_t MCI_PLAY = 0x0806;
inline constexpr std::uint32_t MCI_SEEK = 0x0807;
inline constexpr std::uint32_t MCI_STOP = 0x0808;
inline constexpr std::uint32_t MCI_PAUSE = 0x0809;
inline constexpr std::uint32_t MCI_GETDEVCAPS = 0x080B;
inline constexpr std::uint32_t MCI_SET = 0x080D;
inline constexpr std::uint32_t MCI_STEP = 0x080E;
inline constexpr std::uint32_t MCI_RECORD = 0x080F;
inline constexpr std::uint32_t MCI_STATUS = 0x0814;
inline constexpr std::uint32_t MCI_WINDOW = 0x0841;
inline constexpr std::uint32_t MCI_PUT = 0x0842;
inline constexpr std::uint32_t MCI_WHERE = 0x0843;
inline constexpr std::uint32_t MCI_RESUME = 0x0855;
// Our own: the element that is to follow the open one. When the running play
// reaches the end of the open element, the device goes on into the cued one
// without a break in the sound, as if it had opened and played it from its
// start: length, position, capabilities and tracks are then the new
// element's, and the play (with its pending notification) goes on in it.
// One element is cued at a time; a new cue replaces the last. Stop, close, a
// seek, a step, a play from a position and the door drop it (pause and resume
// keep it). Sent with MCI_NOTIFY it finishes later: MCI_NOTIFY_SUCCESSFUL as
// the cued element starts, MCI_NOTIFY_ABORTED when it is dropped or replaced,
// MCI_NOTIFY_FAILURE when it cannot be played (the play then ends in failure
// too). A device that cannot go on into the element refuses it with
// MCIERR_UNSUPPORTED_FUNCTION: the caller opens it itself when the play ends.
// An empty element ("") drops what is cued and tells nothing itself.
inline constexpr std::uint32_t MCI_CUE_NEXT = 0x0C01;

// Flags common to all commands
inline constexpr std::uint32_t MCI_NOTIFY = 0x00000001;
inline constexpr std::uint32_t MCI_WAIT = 0x00000002;
inline constexpr std::uint32_t MCI_FROM = 0x00000004;
inline constexpr std::uint32_t MCI_TO = 0x00000008;
inline constexpr std::uint32_t MCI_TRACK = 0x00000010;

// MCI_OPEN flags
inline constexpr std::uint32_t MCI_OPEN_SHAREABLE = 0x00000100;
inline constexpr std::uint32_t MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr std::uint32_t MCI_OPEN_ALIAS = 0x00000400;
inline constexpr std::uint32_t MCI_OPEN_TYPE = 0x00002000;

// MCI_SEEK flags
inline constexpr std::uint32_t MCI_SEEK_TO_START = 0x00000100;
inline constexpr std::uint32_t MCI_SEEK_TO_END = 0x00000200;

// MCI_STATUS flags and items
inline constexpr std::uint32_t MCI_STATUS_ITEM = 0x00000100;
inline constexpr std::uint32_t MCI_STATUS_LENGTH = 1;
inline constexpr std::uint32_t MCI_STATUS_POSITION = 2;
inline constexpr std::uint32_t MCI_STATUS_NUMBER_OF_TRACKS = 3;
inline constexpr std::uint32_t MCI_STATUS_MODE = 4;
inline constexpr std::uint32_t MCI_STATUS_MEDIA_PRESENT = 5;
inline constexpr std::uint32_t MCI_STATUS_TIME_FORMAT = 6;
inline constexpr std::uint32_t MCI_STATUS_READY = 7;
inline constexpr std::uint32_t MCI_STATUS_CURRENT_TRACK = 8;

// MCI_GETDEVCAPS flags and items
inline constexpr std::uint32_t MCI_GETDEVCAPS_ITEM = 0x00000100;
inline constexpr std::uint32_t MCI_GETDEVCAPS_CAN_RECORD = 1;
inline constexpr std::uint32_t MCI_GETDEVCAPS_HAS_AUDIO = 2;
inline constexpr std::uint32_t MCI_GETDEVCAPS_HAS_VIDEO = 3;
inline constexpr std::uint32_t MCI_GETDEVCAPS_DEVICE_TYPE = 4;
inline constexpr std::uint32_t MCI_GETDEVCAPS_USES_FILES = 5;
inline constexpr std::uint32_t MCI_GETDEVCAPS_COMPOUND_DEVICE = 6;
inline constexpr std::uint32_t MCI_GETDEVCAPS_CAN_EJECT = 7;
inline constexpr std::uint32_t MCI_GETDEVCAPS_CAN_PLAY = 8;
inline constexpr std::uint32_t MCI_GETDEVCAPS_CAN_SAVE = 9;

// MCI_SET flags
inline constexpr std::uint32_t MCI_SET_DOOR_OPEN = 0x00000100;
inline constexpr std::uint32_t MCI_SET_DOOR_CLOSED = 0x00000200;
inline constexpr std::uint32_t MCI_SET_TIME_FORMAT = 0x00000400;
inline constexpr std::uint32_t MCI_SET_AUDIO = 0x00000800;
inline constexpr std::uint32_t MCI_SET_ON = 0x00002000;
inline constexpr std::uint32_t MCI_SET_OFF = 0x00004000;
inline constexpr std::uint32_t MCI_SET_AUDIO_ALL = 0;
inline constexpr std::uint32_t MCI_SET_AUDIO_LEFT = 1;
inline constexpr std::uint32_t MCI_SET_AUDIO_RIGHT = 2;

// Time formats
inline constexpr std::uint32_t MCI_FORMAT_MILLISECONDS = 0;
inline constexpr std::uint32_t MCI_FORMAT_MSF = 2;
inline constexpr std::uint32_t MCI_FORMAT_FRAMES = 3;
inline constexpr std::uint32_t MCI_FORMAT_TMSF = 10;

// The frames format counts 40 ms units, 25 a second, whatever the medium's
// own frame rate; the devices start in it.
inline constexpr int MCI_FRAMES_PER_SECOND = 25;
inline constexpr int MCI_MS_PER_FRAME = 1000 / MCI_FRAMES_PER_SECOND;

// Minute/second/frame packing of the MSF format
constexpr std::uint32_t MCI_MAKE_MSF(std::uint8_t m, std::uint8_t s, std::uint8_t f)
{
    return m | (s << 8) | (std::uint32_t(f) << 16);
}

// Track/minute/second/frame packing of the TMSF format
constexpr std::uint8_t MCI_TMSF_TRACK(std::uint32_t t)
{
    return t & 0xFF;
}
constexpr std::uint8_t MCI_TMSF_MINUTE(std::uint32_t t)
{
    return (t >> 8) & 0xFF;
}
constexpr std::uint8_t MCI_TMSF_SECOND(std::uint32_t t)
{
    return (t >> 16) & 0xFF;
}
constexpr std::uint8_t MCI_TMSF_FRAME(std::uint32_t t)
{
    return (t >> 24) & 0xFF;
}
constexpr std::uint32_t MCI_MAKE_TMSF(std::uint8_t t, std::uint8_t m, std::uint8_t s,
                                      std::uint8_t f)
{
    return t | (m << 8) | (s << 16) | (std::uint32_t(f) << 24);
}

// Modes reported by MCI_STATUS_MODE
inline constexpr std::uint32_t MCI_MODE_NOT_READY = 524;
inline constexpr std::uint32_t MCI_MODE_STOP = 525;
inline constexpr std::uint32_t MCI_MODE_PLAY = 526;
inline constexpr std::uint32_t MCI_MODE_RECORD = 527;
inline constexpr std::uint32_t MCI_MODE_SEEK = 528;
inline constexpr std::uint32_t MCI_MODE_PAUSE = 529;
inline constexpr std::uint32_t MCI_MODE_OPEN = 530;

// Device types reported by MCI_GETDEVCAPS_DEVICE_TYPE
inline constexpr std::uint32_t MCI_DEVTYPE_VCR = 513;
inline constexpr std::uint32_t MCI_DEVTYPE_VIDEODISC = 514;
inline constexpr std::uint32_t MCI_DEVTYPE_OVERLAY = 515;
inline constexpr std::uint32_t MCI_DEVTYPE_CD_AUDIO = 516;
inline constexpr std::uint32_t MCI_DEVTYPE_DAT = 517;
inline constexpr std::uint32_t MCI_DEVTYPE_SCANNER = 518;
inline constexpr std::uint32_t MCI_DEVTYPE_ANIMATION = 519;
inline constexpr std::uint32_t MCI_DEVTYPE_DIGITAL_VIDEO = 520;
inline constexpr std::uint32_t MCI_DEVTYPE_OTHER = 521;
inline constexpr std::uint32_t MCI_DEVTYPE_WAVEFORM_AUDIO = 522;
inline constexpr std::uint32_t MCI_DEVTYPE_SEQUENCER = 523;

// Step, window, put and where flags of video devices
inline constexpr std::uint32_t MCI_ANIM_STEP_REVERSE = 0x00010000;
inline constexpr std::uint32_t MCI_ANIM_STEP_FRAMES = 0x00020000;
inline constexpr std::uint32_t MCI_ANIM_WINDOW_HWND = 0x00010000;
inline constexpr std::uint32_t MCI_ANIM_RECT = 0x00010000;
inline constexpr std::uint32_t MCI_ANIM_PUT_SOURCE = 0x00020000;
inline constexpr std::uint32_t MCI_ANIM_PUT_DESTINATION = 0x00040000;
inline constexpr std::uint32_t MCI_ANIM_WHERE_SOURCE = 0x00020000;
inline constexpr std::uint32_t MCI_ANIM_WHERE_DESTINATION = 0x00040000;

// Notification outcomes (first parameter of MM_MCINOTIFY)
inline constexpr std::uint32_t MM_MCINOTIFY = 0x03B9;
inline constexpr std::uint32_t MCI_NOTIFY_SUCCESSFUL = 1;
inline constexpr std::uint32_t MCI_NOTIFY_SUPERSEDED = 2;
inline constexpr std::uint32_t MCI_NOTIFY_ABORTED = 4;
inline constexpr std::uint32_t MCI_NOTIFY_FAILURE = 8;

// Error codes
inline constexpr MCIERROR MCIERR_BASE = 256;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
inline constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 6;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
inline constexpr MCIERROR MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
inline constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
inline constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
inline constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
inline constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
inline constexpr MCIERROR MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
inline constexpr MCIERROR MCIERR_INTERNAL = MCIERR_BASE + 21;
inline constexpr MCIERROR MCIERR_DRIVER = MCIERR_BASE + 22;
inline constexpr MCIERROR MCIERR_EXTENSION_NOT_FOUND = MCIERR_BASE + 25;
inline constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
inline constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;
inline constexpr MCIERROR MCIERR_DEVICE_TYPE_REQUIRED = MCIERR_BASE + 31;
inline constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = MCIERR_BASE + 37;
inline constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;
inline constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = MCIERR_BASE + 41;
inline constexpr MCIERROR MCIERR_NONAPPLICABLE_FUNCTION = MCIERR_BASE + 46;
inline constexpr MCIERROR MCIERR_FILENAME_REQUIRED = MCIERR_BASE + 48;
inline constexpr MCIERROR MCIERR_DEVICE_NOT_INSTALLED = MCIERR_BASE + 50;
// Our own: the medium did not become ready in time (a server that took the
// connection and never answered, or none that answered at all).
inline constexpr MCIERROR MCIERR_OPEN_TIMEOUT = MCIERR_BASE + 90;
inline constexpr MCIERROR MCIERR_FILE_READ = MCIERR_BASE + 92;
// Our own: a network address with no connection to its server (refused, or
// no way there), one the server says is not there, one the server refuses
// otherwise, an address of a kind the player does not open, and one whose
// server name does not resolve.
inline constexpr MCIERROR MCIERR_ADDRESS_UNREACHABLE = MCIERR_BASE + 93;
inline constexpr MCIERROR MCIERR_ADDRESS_NOT_FOUND = MCIERR_BASE + 94;
inline constexpr MCIERROR MCIERR_ADDRESS_REFUSED = MCIERR_BASE + 95;
inline constexpr MCIERROR MCIERR_UNSUPPORTED_ADDRESS = MCIERR_BASE + 96;
inline constexpr MCIERROR MCIERR_ADDRESS_UNKNOWN_HOST = MCIERR_BASE + 97;

// Parameter records: only the members the player fills or reads.
struct MciRect
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct MCI_GENERIC_PARMS
{
    MciCallback dwCallback = nullptr;
};

struct MCI_OPEN_PARMS
{
    MciCallback dwCallback = nullptr;
    MCIDEVICEID wDeviceID = 0; // out
    const char *lpstrDeviceType = nullptr;
    const char *lpstrElementName = nullptr;
    const char *lpstrAlias = nullptr;
};

struct MCI_PLAY_PARMS
{
    MciCallback dwCallback = nullptr;
    std::uint32_t dwFrom = 0;
    std::uint32_t dwTo = 0;
};
using MCI_RECORD_PARMS = MCI_PLAY_PARMS;

struct MCI_CUE_NEXT_PARMS
{
    MciCallback dwCallback = nullptr;
    const char *lpstrElementName = nullptr; // as MCI_OPEN's element
};

struct MCI_SEEK_PARMS
{
    MciCallback dwCallback = nullptr;
    std::uint32_t dwTo = 0;
};

struct MCI_STATUS_PARMS
{
    MciCallback dwCallback = nullptr;
    std::uint32_t dwReturn = 0; // out
    std::uint32_t dwItem = 0;
    std::uint32_t dwTrack = 0;
};

struct MCI_SET_PARMS
{
    MciCallback dwCallback = nullptr;
    std::uint32_t dwTimeFormat = 0;
    std::uint32_t dwAudio = 0;
};

struct MCI_GETDEVCAPS_PARMS
{
    MciCallback dwCallback = nullptr;
    std::uint32_t dwReturn = 0; // out
    std::uint32_t dwItem = 0;
};

struct MCI_ANIM_STEP_PARMS
{
    MciCallback dwCallback = nullptr;
    std::uint32_t dwFrames = 0;
};

struct MCI_ANIM_WINDOW_PARMS
{
    MciCallback dwCallback = nullptr;
    MciWindowHandle hWnd = 0; // 0 = the device's own default window
};

struct MCI_ANIM_RECT_PARMS
{
    MciCallback dwCallback = nullptr;
    MciRect rc; // put/where: right and bottom carry width and height
};

// The three calls of the service. Everything runs on the UI thread.
MCIERROR mciSendCommand(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags,
                        void *parms);
// Returns false (and writes nothing) for a code that has no text.
bool mciGetErrorString(MCIERROR error, char *buffer, std::size_t length);
// A command string such as "set all audio left on"; the answer, if any, goes to ret.
MCIERROR mciSendString(const char *command, std::string *ret = nullptr,
                       MciCallback callback = nullptr);

// MM_MCINOTIFY, posted to the callback object of a command sent with MCI_NOTIFY.
class MciNotifyEvent : public QEvent
{
public:
    MciNotifyEvent(std::uint32_t outcome, MCIDEVICEID device)
        : QEvent(eventType()), wParam(outcome), lParam(device)
    {}
    static QEvent::Type eventType();

    const std::uint32_t wParam; // MCI_NOTIFY_SUCCESSFUL ... MCI_NOTIFY_FAILURE
    const MCIDEVICEID lParam;   // the device that sent it
};

namespace mci {

// Posts MM_MCINOTIFY to callback (a null callback posts nothing). Safe from the
// UI thread only; drivers never call it from another thread.
void postNotify(MciCallback callback, std::uint32_t outcome, MCIDEVICEID device);

// Which source channels a device lets through.
struct AudioChannels
{
    bool left = true;
    bool right = true;
    bool operator==(const AudioChannels &) const = default;
};

// The channels that "set all audio ..." strings chose last: every device
// opened afterwards starts with them, so a choice made once holds for every
// file until it is changed. Both at start.
AudioChannels channelsForNewDevices();
void setChannelsForNewDevices(AudioChannels channels);

// What a driver gets at open.
struct OpenRequest
{
    std::uint32_t flags = 0;
    std::string deviceType; // "" for auto-select
    std::string element;    // file name or address; "" when none
    MciCallback callback = nullptr;
    AudioChannels channels; // what the device is to let through from the start
};

// One open device. The service gives it its id after a successful open and
// routes every command for that id to command(), MCI_CLOSE included.
//
// command() holds the one rule for notifications: a command sent with
// MCI_NOTIFY that succeeds gets MCI_NOTIFY_SUCCESSFUL posted as it returns,
// except the commands that finish later (play and resume), which keep the
// callback and notify when the play ends, is superseded or aborted. A
// device's run() therefore never posts a success of its own.
//
// To add a media command: its constant and record in this header; a case in
// the run() of each device (EngineDevice, enginedevice.cpp; CdAudioDevice,
// cdaudiodevice.cpp), and in Driver::finishesLater() (mci.cpp) when it
// completes after returning; its members in describeMembers() (mcilog.cpp)
// for the log; and its members in the tests' scripted device
// (tests/support/scripteddevice.cpp), which records them.
class Driver
{
public:
    virtual ~Driver() = default;
    virtual MCIERROR open(const OpenRequest &request) = 0;
    MCIERROR command(std::uint32_t command, std::uint32_t flags, void *parms);
    virtual void setDeviceId(MCIDEVICEID id) { m_id = id; }
    MCIDEVICEID deviceId() const { return m_id; }

protected:
    // Carries out a command; parms is never null.
    virtual MCIERROR run(std::uint32_t command, std::uint32_t flags, void *parms) = 0;
    // Commands that complete after returning: they notify for themselves.
    virtual bool finishesLater(std::uint32_t command) const;

    MCIDEVICEID m_id = 0;
};

// Chooses and makes the driver for an open request; null refuses the request
// with error (set by the factory).
using DriverFactory =
    std::function<std::unique_ptr<Driver>(const OpenRequest &request, MCIERROR &error)>;

// The factory in force; tests replace it for a scope with ScopedDriverFactory.
void setDriverFactory(DriverFactory factory);
DriverFactory defaultDriverFactory();

class ScopedDriverFactory
{
public:
    explicit ScopedDriverFactory(DriverFactory factory);
    ~ScopedDriverFactory();
    ScopedDriverFactory(const ScopedDriverFactory &) = delete;
    ScopedDriverFactory &operator=(const ScopedDriverFactory &) = delete;
};

// Number of open devices (for tests and diagnostics).
int openDeviceCount();
// The ids of the open devices, lowest first ("all" in command strings).
std::vector<MCIDEVICEID> openDeviceIds();
// The driver of an open device, or null (for tests and diagnostics).
Driver *openDriver(MCIDEVICEID id);

// A device that waits long (an open on an address that is slow to answer)
// calls the wait hook about every 50 ms once it has waited 100 ms, so the
// program can keep its windows painting. The hook returns false to give the
// wait up: the command then fails with MCIERR_DEVICE_NOT_READY. Empty by default.
using WaitHook = std::function<bool()>;
void setWaitHook(WaitHook hook);
// Runs the hook; true when there is none.
bool keepWaiting();

// Starts loading the playback engine in the background, so that the first
// open does not wait for it. Safe to call more than once.
void preloadEngine();

} // namespace mci
