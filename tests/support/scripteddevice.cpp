/*
 * Implements the scripted media driver. While a ScriptedMci lives, its scoped factory builds one
 * ScriptedDevice per open and counts it live until that device is destroyed. The open itself is
 * logged with whatever open error the test scripted. Every later command goes to
 * ScriptedMci::answer, which logs a copy of the parameter record's members and writes back the
 * scripted status, capability or rectangle. notify walks that shared log backwards to post a
 * completion the test chooses, and the remaining methods only read the log.
 */
#include "scripteddevice.h"

ScriptedDevice::~ScriptedDevice()
{
    // Pairs with the increment in the factory lambda, so liveDevices counts devices that exist
    // now, not every one ever opened.
    --m_script.m_liveDevices;
}

MCIERROR ScriptedDevice::open(const mci::OpenRequest &request)
{
    MciCall call;
    call.command = MCI_OPEN;
    call.flags = request.flags;
    call.callback = request.callback;
    call.deviceType = request.deviceType;
    call.element = request.element;
    call.result = m_script.m_openError;
    // A refused open is logged with device 0, so a test can tell it from an accepted one, which
    // logs this device's id.
    call.device = call.result == 0 ? deviceId() : 0;
    m_script.m_calls.push_back(call);
    return call.result;
}

MCIERROR ScriptedDevice::run(std::uint32_t command, std::uint32_t flags, void *parms)
{
    // Every command after open goes to the shared script, tagged with this device's id so the log
    // can tell devices apart.
    return m_script.answer(deviceId(), command, flags, parms);
}

ScriptedMci::ScriptedMci()
{
    m_factory = std::make_unique<mci::ScopedDriverFactory>(
        [this](const mci::OpenRequest &, MCIERROR &) -> std::unique_ptr<mci::Driver> {
            ++m_liveDevices;
            return std::make_unique<ScriptedDevice>(*this);
        });
}

ScriptedMci::~ScriptedMci()
{
    // Ends the factory before any other member is destroyed, so a device closed as it goes still
    // finds the log and the live count intact.
    m_factory.reset();
}

MCIERROR ScriptedMci::answer(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags,
                             void *parms)
{
    MciCall call;
    call.device = device;
    call.command = command;
    call.flags = flags;
    auto it = m_results.find(command);
    // A cue is refused unless the test says otherwise, as by a device that
    // cannot follow on.
    const MCIERROR fallback = command == MCI_CUE_NEXT ? MCIERR_UNSUPPORTED_FUNCTION : 0;
    // A scripted result holds for every later command of that code from any device until changed;
    // for example, setResult(MCI_RESUME, error) fails each resume.
    call.result = it == m_results.end() ? fallback : it->second;
    // Keys never set read as 0, so unscripted status items, tracks and capabilities all answer 0.
    auto value = [](const std::map<std::uint32_t, std::uint32_t> &m, std::uint32_t key) {
        auto found = m.find(key);
        return found == m.end() ? 0u : found->second;
    };

    // Every record starts with its callback member.
    if (parms)
        call.callback = static_cast<MCI_GENERIC_PARMS *>(parms)->dwCallback;
    // A null record is still logged, with device, command, flags and result only.
    if (parms) {
        switch (command) {
        case MCI_CUE_NEXT:
            if (const char *e = static_cast<MCI_CUE_NEXT_PARMS *>(parms)->lpstrElementName)
                call.element = e;
            break;
        case MCI_PLAY:
        case MCI_RECORD: {
            auto p = static_cast<MCI_PLAY_PARMS *>(parms);
            call.from = p->dwFrom;
            call.to = p->dwTo;
            break;
        }
        case MCI_SEEK:
            call.to = static_cast<MCI_SEEK_PARMS *>(parms)->dwTo;
            break;
        case MCI_STATUS: {
            auto p = static_cast<MCI_STATUS_PARMS *>(parms);
            call.item = p->dwItem;
            call.track = p->dwTrack;
            // Answers are written back only on success, so when a test scripts an error the
            // caller's dwReturn is left as it sent it. With MCI_TRACK set, setTrackPosition(3,
            // 900) answers 900 for track 3 whatever dwItem holds.
            if (call.result == 0)
                p->dwReturn =
                    (flags & MCI_TRACK) ? value(m_tracks, p->dwTrack) : value(m_status, p->dwItem);
            break;
        }
        case MCI_GETDEVCAPS: {
            auto p = static_cast<MCI_GETDEVCAPS_PARMS *>(parms);
            call.item = p->dwItem;
            if (call.result == 0)
                p->dwReturn = value(m_devCaps, p->dwItem);
            break;
        }
        case MCI_SET:
            call.timeFormat = static_cast<MCI_SET_PARMS *>(parms)->dwTimeFormat;
            call.audio = static_cast<MCI_SET_PARMS *>(parms)->dwAudio;
            break;
        case MCI_STEP:
            call.frames = static_cast<MCI_ANIM_STEP_PARMS *>(parms)->dwFrames;
            break;
        case MCI_WINDOW:
            call.hwnd = static_cast<MCI_ANIM_WINDOW_PARMS *>(parms)->hWnd;
            break;
        case MCI_PUT:
        case MCI_WHERE: {
            auto p = static_cast<MCI_ANIM_RECT_PARMS *>(parms);
            call.rect = p->rc;
            // The flags are masked to the two where bits and used as the key. A request with only
            // MCI_ANIM_WHERE_SOURCE finds setWhere(MCI_ANIM_WHERE_SOURCE, ...); both bits or
            // neither find nothing unless a rect was set under that exact value, and give an empty
            // rectangle.
            if (command == MCI_WHERE && call.result == 0) {
                const std::uint32_t which =
                    flags & (MCI_ANIM_WHERE_SOURCE | MCI_ANIM_WHERE_DESTINATION);
                auto found = m_where.find(which);
                // call.rect was copied above, so the log keeps the rectangle the caller sent, not
                // this answer.
                p->rc = found == m_where.end() ? MciRect{} : found->second;
            }
            break;
        }
        default:
            break;
        }
    }
    m_calls.push_back(call);
    return call.result;
}

bool ScriptedMci::notify(std::uint32_t outcome)
{
    // Searching newest first picks the latest notify request, opens included. A command whose
    // scripted result was an error is skipped, since the device refused it.
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        if ((it->flags & MCI_NOTIFY) && it->callback && it->result == 0) {
            mci::postNotify(it->callback, outcome, it->device);
            return true;
        }
    }
    return false;
}

// Returns copies, in the order received.
std::vector<MciCall> ScriptedMci::calls(std::uint32_t command) const
{
    std::vector<MciCall> found;
    for (const MciCall &call : m_calls)
        if (call.command == command)
            found.push_back(call);
    return found;
}

// The pointer points into m_calls, so any later logged command or clearLog can leave it dangling.
const MciCall *ScriptedMci::last(std::uint32_t command) const
{
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
        if (it->command == command)
            return &*it;
    return nullptr;
}

// Only the command codes, in order across all devices, opens included.
std::vector<std::uint32_t> ScriptedMci::commandSequence() const
{
    std::vector<std::uint32_t> sequence;
    for (const MciCall &call : m_calls)
        sequence.push_back(call.command);
    return sequence;
}
