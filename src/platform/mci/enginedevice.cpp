#include "enginedevice.h"

#include "../waveout.h"
#include "audiofilters.h"
#include "enginelibrary.h"
#include "enginenames.h"
#include "mcilog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mci {

namespace {

constexpr int kSeekTimeoutMs = 5000;
constexpr double kFramesPerSecond = MCI_FRAMES_PER_SECOND;

} // namespace

EngineDevice::EngineDevice()
{
    m_playToTimer.setInterval(20);
    connect(&m_playToTimer, &QTimer::timeout, this, &EngineDevice::checkPlayTo);
}

EngineDevice::~EngineDevice()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_mpv) {
        m_lib->set_wakeup_callback(m_mpv, nullptr, nullptr);
        // A core that opened its medium serves the next open. One that wrote
        // its sound to a file does not: each open starts its own file. Nor
        // does one that read a disc: the engine lets go of its files only
        // some time after it stops, and until then the drive is busy and
        // its door will not open.
        if (m_opened && !m_paced && m_host && !m_readsDisc) {
            pauseEngine();
            dropCue(0);
            m_host->hide();
            m_host->setParent(nullptr);
            keepEngine(std::move(m_core));
        }
    }
    m_core.reset();
    m_foreignParent.reset();
}

QString EngineDevice::engineProperty(const char *name) const
{
    if (!m_mpv)
        return {};
    char *value = m_lib->get_property_string(m_mpv, name);
    const QString text = value ? QString::fromUtf8(value) : QString();
    m_lib->free(value);
    return text;
}

// Every command comes here through Driver::command, which posts the success
// of those that finish at once; play and resume notify when the play ends,
// is superseded or aborted (endPlayNotify).
MCIERROR EngineDevice::run(std::uint32_t command, std::uint32_t flags, void *parms)
{
    switch (command) {
    case MCI_CLOSE:
        return close();
    case MCI_PLAY:
        return play(flags, static_cast<MCI_PLAY_PARMS *>(parms));
    case MCI_PAUSE:
    case MCI_STOP:
        return halt(command == MCI_PAUSE);
    case MCI_RESUME:
        return resume(flags, static_cast<MCI_GENERIC_PARMS *>(parms));
    case MCI_SEEK:
        return seek(flags, static_cast<MCI_SEEK_PARMS *>(parms));
    case MCI_STEP:
        return step(flags, static_cast<MCI_ANIM_STEP_PARMS *>(parms));
    case MCI_STATUS:
        return status(flags, static_cast<MCI_STATUS_PARMS *>(parms));
    case MCI_SET:
        return set(flags, static_cast<MCI_SET_PARMS *>(parms));
    case MCI_GETDEVCAPS:
        return devcaps(static_cast<MCI_GETDEVCAPS_PARMS *>(parms));
    case MCI_WINDOW:
        return window(flags, static_cast<MCI_ANIM_WINDOW_PARMS *>(parms));
    case MCI_PUT:
        return put(flags, static_cast<MCI_ANIM_RECT_PARMS *>(parms));
    case MCI_WHERE:
        return where(flags, static_cast<MCI_ANIM_RECT_PARMS *>(parms));
    case MCI_CUE_NEXT:
        return cue(flags, static_cast<MCI_CUE_NEXT_PARMS *>(parms));
    case MCI_RECORD:
        return MCIERR_UNSUPPORTED_FUNCTION;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

MCIERROR EngineDevice::close()
{
    dropCue(MCI_NOTIFY_ABORTED);
    endPlayNotify(MCI_NOTIFY_ABORTED);
    pauseEngine();
    logDroppedFrames();
    return 0;
}

MCIERROR EngineDevice::halt(bool pause)
{
    if (!pause)
        dropCue(MCI_NOTIFY_ABORTED);
    endPlayNotify(MCI_NOTIFY_ABORTED);
    pauseEngine();
    m_state = pause && !m_atEnd ? State::Paused : State::Stopped;
    return 0;
}

MCIERROR EngineDevice::resume(std::uint32_t flags, MCI_GENERIC_PARMS *p)
{
    if (m_state != State::Paused)
        return MCIERR_NONAPPLICABLE_FUNCTION;
    MCI_PLAY_PARMS play;
    play.dwCallback = p->dwCallback;
    return this->play(flags & MCI_NOTIFY, &play);
}

MCIERROR EngineDevice::play(std::uint32_t flags, MCI_PLAY_PARMS *p)
{
    // Sound the engine decoded while paused waits in its output (the file
    // output holds about 1.5 s) and would be written at once on resuming, out
    // of pace. A seek in place drops it, to be decoded again at the pace.
    if (m_paced && m_state == State::Paused && !(flags & MCI_FROM))
        seekTo(timePos(), true);
    if (flags & MCI_FROM) {
        if (p->dwFrom > lengthUnits())
            return MCIERR_OUTOFRANGE;
        dropCue(MCI_NOTIFY_ABORTED);
        if (!seekTo(secondsFromUnits(p->dwFrom), true))
            return MCIERR_DRIVER;
    }
    m_playToArmed = (flags & MCI_TO) != 0;
    if (m_playToArmed) {
        if (p->dwTo > lengthUnits())
            return MCIERR_OUTOFRANGE;
        m_playTo = secondsFromUnits(p->dwTo);
    }

    endPlayNotify(MCI_NOTIFY_SUPERSEDED);
    if (flags & MCI_NOTIFY) {
        m_notifyTarget = p->dwCallback;
        m_notifyPending = true;
    }
    if (m_host && !m_parented && m_hasVideo) {
        if (!m_destinationSet)
            m_host->resize(m_videoSize);
        showHost(); // no window named: the device's own window
    }
    // Playing from the end has nothing to play: it ends at once.
    if (m_atEnd || (m_playToArmed && timePos() >= m_playTo)) {
        m_state = State::Stopped;
        endPlayNotify(MCI_NOTIFY_SUCCESSFUL);
        return 0;
    }
    // The engine starts when control returns to the event loop. A caller that
    // places the picture right after playing (MCI_PUT) thus has it placed
    // before the engine, which may still be decoding its first frame, draws.
    m_state = State::Playing;
    m_atStart = false;
    QMetaObject::invokeMethod(this, &EngineDevice::startEngine, Qt::QueuedConnection);
    if (m_playToArmed)
        m_playToTimer.start();
    return 0;
}

MCIERROR EngineDevice::seek(std::uint32_t flags, MCI_SEEK_PARMS *p)
{
    double target = 0;
    if (flags & MCI_SEEK_TO_END)
        target = m_duration;
    else if (flags & MCI_TO) {
        if (p->dwTo > lengthUnits())
            return MCIERR_OUTOFRANGE;
        target = secondsFromUnits(p->dwTo);
    } else if (!(flags & MCI_SEEK_TO_START)) {
        return MCIERR_MISSING_PARAMETER;
    }
    dropCue(MCI_NOTIFY_ABORTED);
    endPlayNotify(MCI_NOTIFY_ABORTED);
    pauseEngine();
    m_state = State::Stopped;
    // Just opened and asked for the start: already there. A live stream,
    // whose length reads 0, could not seek at all.
    if (m_atStart && target == 0)
        return 0;
    if (!seekTo(target, flags & MCI_WAIT))
        return MCIERR_DRIVER;
    return 0;
}

MCIERROR EngineDevice::step(std::uint32_t flags, MCI_ANIM_STEP_PARMS *p)
{
    const bool reverse = flags & MCI_ANIM_STEP_REVERSE;
    const std::uint32_t frames = (flags & MCI_ANIM_STEP_FRAMES) ? p->dwFrames : 1;
    dropCue(MCI_NOTIFY_ABORTED);
    endPlayNotify(MCI_NOTIFY_ABORTED);
    pauseEngine();
    m_state = State::Paused;
    if (frames == 0)
        return 0;
    const bool fromStart = std::exchange(m_atStart, false);
    if (frames == 1 && !reverse && !m_atEnd) {
        drainEvents();
        const char *args[] = {engine::kCmdFrameStep, nullptr};
        m_lib->command(m_mpv, args);
        waitForRestart(kSeekTimeoutMs);
        return 0;
    }
    const double from = m_atEnd ? m_duration : fromStart ? 0.0 : timePos();
    double target = from + (reverse ? -1.0 : 1.0) * frames / kFramesPerSecond;
    target = std::clamp(target, 0.0, m_duration);
    return seekTo(target, true) ? 0 : MCIERR_DRIVER;
}

MCIERROR EngineDevice::status(std::uint32_t flags, MCI_STATUS_PARMS *p)
{
    if (!(flags & MCI_STATUS_ITEM))
        return MCIERR_MISSING_PARAMETER;
    drainEvents(); // the end may have been reached since the last look
    switch (p->dwItem) {
    case MCI_STATUS_LENGTH:
        p->dwReturn = lengthUnits();
        return 0;
    case MCI_STATUS_POSITION:
        // Per-track positions: the device has one track, starting at 0.
        p->dwReturn = (flags & MCI_TRACK) ? 0 : positionUnits();
        return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS:
        p->dwReturn = 1;
        return 0;
    case MCI_STATUS_MODE:
        p->dwReturn = m_state == State::Playing  ? MCI_MODE_PLAY
                      : m_state == State::Paused ? MCI_MODE_PAUSE
                                                 : MCI_MODE_STOP;
        return 0;
    case MCI_STATUS_TIME_FORMAT:
        p->dwReturn = m_timeFormat;
        return 0;
    case MCI_STATUS_READY:
    case MCI_STATUS_MEDIA_PRESENT:
        p->dwReturn = 1;
        return 0;
    case MCI_STATUS_CURRENT_TRACK:
        p->dwReturn = 1;
        return 0;
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

MCIERROR EngineDevice::set(std::uint32_t flags, MCI_SET_PARMS *p)
{
    if (flags & (MCI_SET_DOOR_OPEN | MCI_SET_DOOR_CLOSED))
        return MCIERR_UNSUPPORTED_FUNCTION; // a file cannot be ejected
    if (flags & MCI_SET_TIME_FORMAT) {
        if (p->dwTimeFormat != MCI_FORMAT_FRAMES && p->dwTimeFormat != MCI_FORMAT_MILLISECONDS)
            return MCIERR_BAD_TIME_FORMAT;
        m_timeFormat = p->dwTimeFormat;
    } else if (flags & MCI_SET_AUDIO) {
        const bool on = flags & MCI_SET_ON;
        if (on == bool(flags & MCI_SET_OFF))
            return on ? MCIERR_FLAGS_NOT_COMPATIBLE : MCIERR_MISSING_PARAMETER;
        if (p->dwAudio > MCI_SET_AUDIO_RIGHT)
            return MCIERR_OUTOFRANGE;
        if (p->dwAudio != MCI_SET_AUDIO_RIGHT)
            m_leftOn = on;
        if (p->dwAudio != MCI_SET_AUDIO_LEFT)
            m_rightOn = on;
        applyChannels();
    } else {
        return MCIERR_MISSING_PARAMETER;
    }
    return 0;
}

MCIERROR EngineDevice::devcaps(MCI_GETDEVCAPS_PARMS *p) const
{
    switch (p->dwItem) {
    case MCI_GETDEVCAPS_CAN_PLAY:
    case MCI_GETDEVCAPS_HAS_AUDIO:
    case MCI_GETDEVCAPS_USES_FILES:
    case MCI_GETDEVCAPS_COMPOUND_DEVICE:
        p->dwReturn = 1;
        return 0;
    case MCI_GETDEVCAPS_CAN_RECORD:
    case MCI_GETDEVCAPS_CAN_EJECT:
    case MCI_GETDEVCAPS_CAN_SAVE:
        p->dwReturn = 0;
        return 0;
    case MCI_GETDEVCAPS_HAS_VIDEO:
        p->dwReturn = m_hasVideo ? 1 : 0;
        return 0;
    case MCI_GETDEVCAPS_DEVICE_TYPE:
        p->dwReturn = m_hasVideo ? MCI_DEVTYPE_DIGITAL_VIDEO : MCI_DEVTYPE_WAVEFORM_AUDIO;
        return 0;
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

void EngineDevice::endPlayNotify(std::uint32_t outcome)
{
    m_playToTimer.stop();
    if (!m_notifyPending)
        return;
    m_notifyPending = false;
    postNotify(m_notifyTarget.data(), outcome, m_id);
}

void EngineDevice::startEngine()
{
    if (m_state != State::Playing)
        return; // paused, stopped or sought since
    int no = 0;
    m_lib->set_property(m_mpv, engine::kPause, MPV_FORMAT_FLAG, &no);
}

void EngineDevice::pauseEngine()
{
    int yes = 1;
    m_lib->set_property(m_mpv, engine::kPause, MPV_FORMAT_FLAG, &yes);
}

bool EngineDevice::seekTo(double seconds, bool wait)
{
    const QByteArray target = QByteArray::number(seconds, 'f', 3);
    const char *args[] = {engine::kCmdSeek, target.constData(), engine::kSeekAbsoluteExact,
                          nullptr};
    m_atEnd = seconds >= m_duration && m_duration > 0;
    m_atStart = false;
    // Right after playing, the engine now and then settles short of the
    // target; asking again lands it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        drainEvents(); // a stale restart event must not end the wait below
        if (m_lib->command(m_mpv, args) < 0)
            return false;
        if (!wait || waitForRestart(kSeekTimeoutMs, seconds))
            return true;
    }
    return false;
}

bool EngineDevice::waitForRestart(int timeoutMs, double target)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        const mpv_event *ev = m_lib->wait_event(m_mpv, double(left) / 1000.0);
        // An exact seek lands on the first frame at or after the target; a
        // restart elsewhere belongs to an earlier request.
        // At the end the engine shows the last frame, wherever that lies.
        if (ev->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            onOutputMapped();
            return target < 0 || target >= m_duration || std::abs(timePos() - target) < 0.1;
        }
        if (ev->event_id == MPV_EVENT_NONE)
            continue;
        handleEvent(*ev);
    }
}

void EngineDevice::drainEvents()
{
    if (!m_mpv)
        return;
    for (;;) {
        const mpv_event *ev = m_lib->wait_event(m_mpv, 0);
        if (ev->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*ev);
    }
}

void EngineDevice::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PLAYBACK_RESTART:
        onOutputMapped(); // drawn, so certainly in place
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *prop = static_cast<const mpv_event_property *>(event.data);
        if (prop->format == MPV_FORMAT_FLAG && qstrcmp(prop->name, engine::kEofReached) == 0 &&
            *static_cast<int *>(prop->data))
            onEndReached();
        break;
    }
    case MPV_EVENT_START_FILE:
        if (m_cuedId != 0 &&
            static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id == m_cuedId)
            m_cuedStarting = true;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (m_cuedStarting)
            onCuedStarted();
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end->playlist_entry_id < m_firstId)
            break; // the medium of a device that had the engine before
        if (m_cuedId != 0 && end->playlist_entry_id == m_cuedId) {
            onCuedFailed();
            break;
        }
        if (end->reason == MPV_END_FILE_REASON_ERROR && m_state == State::Playing) {
            m_state = State::Stopped;
            endPlayNotify(MCI_NOTIFY_FAILURE);
        }
        break;
    }
    default:
        break;
    }
}

void EngineDevice::onEndReached()
{
    // The news may be old: with an element cued the engine goes on into it,
    // and the flag it set at the end of the one before is cleared again.
    int atEnd = 0;
    if (m_lib->get_property(m_mpv, engine::kEofReached, MPV_FORMAT_FLAG, &atEnd) >= 0 && !atEnd)
        return;
    // The engine pauses itself at the end; the device reports it stopped there.
    // An element cued too late to follow on is dropped first, so that its
    // caller knows it is to open the next one itself.
    dropCue(MCI_NOTIFY_ABORTED);
    m_atEnd = true;
    if (m_state == State::Playing) {
        m_state = State::Stopped;
        endPlayNotify(MCI_NOTIFY_SUCCESSFUL);
    }
}

void EngineDevice::checkPlayTo()
{
    if (m_state != State::Playing || !m_playToArmed) {
        m_playToTimer.stop();
        return;
    }
    if (timePos() + 0.001 >= m_playTo) {
        pauseEngine();
        m_state = State::Stopped;
        m_playToArmed = false;
        endPlayNotify(MCI_NOTIFY_SUCCESSFUL);
    }
}

void EngineDevice::logDroppedFrames()
{
    // Frames the output dropped plus frames the decoder skipped to keep up.
    std::int64_t total = 0;
    for (const char *name : {engine::kFrameDropCount, engine::kDecoderFrameDropCount}) {
        std::int64_t n = 0;
        if (m_lib->get_property(m_mpv, name, MPV_FORMAT_INT64, &n) >= 0)
            total += n;
    }
    logFramesDropped(m_id, total);
}

void EngineDevice::applyVolume()
{
    if (!m_mpv)
        return;
    const waveout::Level level = waveout::volume();
    double volume = (double(level.left) + double(level.right)) / 2.0 / 65535.0 * 100.0;
    m_lib->set_property(m_mpv, engine::kVolume, MPV_FORMAT_DOUBLE, &volume);
}

void EngineDevice::applyChannels()
{
    const QByteArray filters = audioFilters(m_leftOn, m_rightOn, m_paced);
    const char *filter = filters.constData();
    if (m_lib->set_property(m_mpv, engine::kAf, MPV_FORMAT_STRING, &filter) < 0) {
        qCWarning(lcMci) << "the engine refused the channel filter" << filters;
        return;
    }
    // Sound decoded ahead went through the old filter and would be heard
    // first (all of a short clip). While not playing, a seek in place drops it.
    if (m_state != State::Playing && !m_atEnd) {
        const double at = timePos();
        const QByteArray here = QByteArray::number(at, 'f', 3);
        const char *args[] = {engine::kCmdSeek, here.constData(), engine::kSeekAbsoluteExact,
                              nullptr};
        drainEvents();
        // Waited for, so its restart cannot end a later step's or seek's wait.
        if (m_lib->command(m_mpv, args) >= 0)
            waitForRestart(kSeekTimeoutMs, at);
    }
}

double EngineDevice::timePos() const
{
    // Opened and not yet moved: the engine, perhaps still busy with the first
    // frame, need not be asked.
    if (m_atStart)
        return 0;
    double t = 0;
    if (m_lib->get_property(m_mpv, engine::kTimePos, MPV_FORMAT_DOUBLE, &t) < 0)
        return 0;
    // A medium of unknown length (a live stream) has no end to stop at.
    return m_duration > 0 ? std::clamp(t, 0.0, m_duration) : std::max(t, 0.0);
}

std::int64_t EngineDevice::unitsFromSeconds(double s) const
{
    const double perSecond = m_timeFormat == MCI_FORMAT_MILLISECONDS ? 1000.0 : kFramesPerSecond;
    return std::int64_t(std::floor(s * perSecond + 1e-6));
}

double EngineDevice::secondsFromUnits(std::uint32_t units) const
{
    const double perSecond = m_timeFormat == MCI_FORMAT_MILLISECONDS ? 1000.0 : kFramesPerSecond;
    return units / perSecond;
}

std::uint32_t EngineDevice::lengthUnits() const
{
    return std::uint32_t(std::clamp<std::int64_t>(unitsFromSeconds(m_duration), 0, INT32_MAX));
}

std::uint32_t EngineDevice::positionUnits() const
{
    if (m_atEnd)
        return lengthUnits();
    const auto units =
        std::uint32_t(std::clamp<std::int64_t>(unitsFromSeconds(timePos()), 0, INT32_MAX));
    return m_duration > 0 ? std::min(units, lengthUnits()) : units;
}

} // namespace mci
