// Opening a medium in the engine: a core made for the device or the one kept
// from a device closed before, the medium's entries loaded, and the wait until
// the first opens or every one has failed.
#include "enginedevice.h"

#include "../drives/drives.h"

#include "../waveout.h"
#include "audiofilters.h"
#include "engineerrors.h"
#include "enginelibrary.h"
#include "enginenames.h"
#include "engineoptions.h"
#include "mcilog.h"
#include "mediasource.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>

namespace mci {

MCIERROR EngineDevice::open(const OpenRequest &request)
{
    QStringList entries;
    DriveStream stream;
    const QString element = QString::fromStdString(request.element);
    if (MCIERROR e = resolveElement(element, entries, &stream))
        return e;
    m_readsDisc = drives::HasDriveLetter(element);
    return openEntries(entries, std::move(stream), request.channels);
}

MCIERROR EngineDevice::openStream(DriveStream stream, AudioChannels channels)
{
    m_readsDisc = true;
    return openEntries({}, std::move(stream), channels);
}

MCIERROR EngineDevice::openEntries(QStringList entries, DriveStream stream, AudioChannels channels)
{
    // The channels chosen before this device was opened hold from its first sound.
    m_leftOn = channels.left;
    m_rightOn = channels.right;
    const QByteArray optionsKey = engineOptionsKey();
    m_core = takeKeptEngine(optionsKey);
    if (m_core) {
        m_lib = m_core->lib;
        m_mpv = m_core->mpv;
        m_host = m_core->host;
        // What the engine said for the device before is no news for this one.
        while (m_lib->wait_event(m_mpv, 0)->event_id != MPV_EVENT_NONE) {
        }
        // Nothing of the device before carries over: its channels (and the
        // filter that silences both), nor a speed it was played at.
        const QByteArray filters = audioFilters(m_leftOn, m_rightOn, m_paced);
        const char *filter = filters.constData();
        m_lib->set_property(m_mpv, engine::kAf, MPV_FORMAT_STRING, &filter);
        m_lib->set_property(m_mpv, engine::kSpeed, MPV_FORMAT_DOUBLE, &m_core->speed);
        watchHostChildren();
    } else {
        m_lib = engine::library();
        if (!m_lib)
            return MCIERR_CANNOT_LOAD_DRIVER;
        m_core = std::make_unique<EngineCore>();
        m_core->lib = m_lib;
        m_core->optionsKey = optionsKey;
        m_mpv = m_core->mpv = m_lib->create();
        if (!m_mpv)
            return MCIERR_OUT_OF_MEMORY;
        m_paced = setEngineOptions(*m_lib, m_mpv);
        if (const QByteArray filters = audioFilters(m_leftOn, m_rightOn, m_paced);
            !filters.isEmpty())
            m_lib->set_option_string(m_mpv, engine::kAf, filters.constData());
        createHost();
        m_core->host = m_host;
        m_lib->observe_property(m_mpv, 0, engine::kEofReached, MPV_FORMAT_FLAG);
        if (m_lib->initialize(m_mpv) < 0)
            return MCIERR_INTERNAL;
        m_lib->get_property(m_mpv, engine::kSpeed, MPV_FORMAT_DOUBLE, &m_core->speed);
    }
    applyVolume();
    // Its warnings tell a dead address from a damaged file; only the open needs them.
    m_lib->request_log_messages(m_mpv, "warn");

    if (stream.reader) {
        if (!m_core->streams.attach(m_lib, m_mpv))
            return MCIERR_CANNOT_LOAD_DRIVER;
        entries << m_core->streams.add(std::move(stream.reader), stream.name);
        qCDebug(lcMci) << "reading through the drive layer:" << entries.first();
    }
    m_firstId = loadEntries(entries);

    // Wait until the medium is open with its decoders chosen, or fails. The
    // first picture is not waited for: the caller places the window first,
    // so the engine draws it once, at its final size.
    const bool addresses =
        std::all_of(entries.begin(), entries.end(), looksLikeAddress) && !entries.isEmpty();
    const MCIERROR result = waitForOpen(addresses, m_firstId);
    m_lib->request_log_messages(m_mpv, "no");
    if (result != 0) {
        qCDebug(lcMci) << "engine open failed" << entries << result;
        return result; // the destructor releases the engine
    }
    readMediumFacts();

    m_lib->set_wakeup_callback(
        m_mpv,
        [](void *self) {
            // Called on the engine's thread: only post to the UI thread.
            QMetaObject::invokeMethod(static_cast<EngineDevice *>(self), &EngineDevice::drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
    connect(waveout::Notifier::instance(), &waveout::Notifier::changed, this,
            &EngineDevice::applyVolume);
    m_state = State::Stopped;
    m_atStart = true;
    m_opened = true;
    return 0;
}

std::int64_t EngineDevice::loadEntries(const QStringList &entries)
{
    // A kept engine holds nothing (its device unloaded its medium when it
    // closed); should anything be left in its list, it goes once the new
    // medium has taken its place.
    m_lib->command(m_mpv, std::array<const char *, 2>{engine::kCmdPlaylistClear, nullptr}.data());
    std::int64_t held = 0;
    m_lib->get_property(m_mpv, engine::kPlaylistCount, MPV_FORMAT_INT64, &held);
    // The whole list is in before the first entry starts: an entry that
    // fails at once would otherwise leave the engine idle before the next
    // one was appended, and the list would end there.
    for (const QString &entry : entries)
        appendEntry(entry);
    const QByteArray first = QByteArray::number(held);
    const QByteArray idName = "playlist/" + first + "/id";
    std::int64_t firstId = 0;
    m_lib->get_property(m_mpv, idName.constData(), MPV_FORMAT_INT64, &firstId);
    const char *play[] = {engine::kCmdPlaylistPlayIndex, first.constData(), nullptr};
    m_lib->command(m_mpv, play);
    if (held > 0) {
        const char *remove[] = {engine::kCmdPlaylistRemove, "0", nullptr};
        m_lib->command(m_mpv, remove);
    }
    return firstId;
}

void EngineDevice::readMediumFacts()
{
    double duration = 0;
    m_lib->get_property(m_mpv, engine::kDuration, MPV_FORMAT_DOUBLE, &duration);
    m_duration = duration > 0 ? duration : 0;
    // An address sent without its size (a live stream) has no end the engine
    // knows: its duration then is only what it has read so far, more the
    // longer the open took, and the play list would take the stream as ended there.
    std::int64_t size = 0;
    if (isAllowedAddress(engineProperty(engine::kPath)) &&
        m_lib->get_property(m_mpv, engine::kFileSize, MPV_FORMAT_INT64, &size) < 0)
        m_duration = 0;
    std::int64_t w = 0, h = 0;
    m_lib->get_property(m_mpv, engine::kWidth, MPV_FORMAT_INT64, &w);
    m_lib->get_property(m_mpv, engine::kHeight, MPV_FORMAT_INT64, &h);
    char *codec = m_lib->get_property_string(m_mpv, engine::kVideoCodec);
    m_hasVideo = codec && w > 0 && h > 0;
    m_lib->free(codec);
    m_videoSize = m_hasVideo ? QSize(int(w), int(h)) : QSize();
    // The host keeps its small size until it is placed: a window the size of
    // the video makes the engine allocate and draw a full-size picture.
}

MCIERROR EngineDevice::waitForOpen(bool addresses, std::int64_t firstId)
{
    QElapsedTimer clock;
    clock.start();
    bool started = false; // the engine has begun on an entry
    QString entryLog;     // what the engine logged about the current entry
    // The last entry that failed: the engine's error and what it logged about
    // it, which may still come in after the entry ended.
    struct
    {
        bool any = false, done = false;
        int error = 0;
        QString log;
    } failed;
    const auto logText = [](const mpv_event *ev) {
        return QString::fromUtf8(static_cast<const mpv_event_log_message *>(ev->data)->text);
    };
    for (;;) {
        const qint64 waited = clock.elapsed();
        const qint64 left = kOpenTimeoutMs - waited;
        if (left <= 0)
            return MCIERR_OPEN_TIMEOUT;
        // Past a short while, wait in slices and let the program's windows live
        // between them; it may also give the open up (the user quits).
        if (waited >= kWaitQuietlyMs && !keepWaiting())
            return MCIERR_DEVICE_NOT_READY;
        const qint64 slice = waited >= kWaitQuietlyMs ? std::min<qint64>(left, kWaitSliceMs)
                                                      : std::min(left, kWaitQuietlyMs - waited);
        const mpv_event *ev = m_lib->wait_event(m_mpv, double(slice) / 1000.0);
        switch (ev->event_id) {
        case MPV_EVENT_START_FILE:
            if (static_cast<const mpv_event_start_file *>(ev->data)->playlist_entry_id < firstId)
                break;
            started = true;
            entryLog.clear();
            failed.done = true;
            break;
        case MPV_EVENT_LOG_MESSAGE:
            entryLog += logText(ev);
            if (failed.any && !failed.done)
                failed.log += logText(ev);
            break;
        case MPV_EVENT_FILE_LOADED:
        case MPV_EVENT_PLAYBACK_RESTART:
            if (!started)
                break;
            return 0;
        case MPV_EVENT_END_FILE: {
            // Any other end (a play list expanded, an entry skipped) leaves
            // the engine to go on with the next entry, or to go idle.
            // A failed entry leaves the engine to try the next: the first
            // playable entry of a list plays.
            const auto *end = static_cast<const mpv_event_end_file *>(ev->data);
            if (end->playlist_entry_id < firstId)
                break;
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                failed.any = true;
                failed.done = false;
                failed.error = end->error;
                failed.log = entryLog;
            }
            break;
        }
        case MPV_EVENT_IDLE: {
            // Idle after it began: every entry is done and none opened, as for
            // a play list with nothing playable in it.
            if (!started)
                break;
            if (!failed.any)
                return MCIERR_INVALID_FILE;
            // The log comes apart from the events: take what is still on its way.
            QElapsedTimer late;
            late.start();
            while (late.elapsed() < 200) {
                const mpv_event *next = m_lib->wait_event(m_mpv, 0.02);
                if (next->event_id == MPV_EVENT_NONE)
                    break;
                if (next->event_id == MPV_EVENT_LOG_MESSAGE)
                    failed.log += logText(next);
            }
            return errorFromEndFile(failed.error, failed.log, addresses);
        }
        case MPV_EVENT_SHUTDOWN:
            return MCIERR_DRIVER;
        default:
            break;
        }
    }
}

} // namespace mci
