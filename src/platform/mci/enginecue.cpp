// The element cued to follow the open one (MCI_CUE_NEXT): appended to the
// engine's play list, which opens it ahead of the end and joins its sound on
// without a break; the device takes it as its medium once the engine has it open.
#include "enginedevice.h"

#include "../drives/drives.h"

#include "cdaudiodevice.h"
#include "enginelibrary.h"
#include "enginenames.h"
#include "mcilog.h"
#include "mediasource.h"

namespace mci {

MCIERROR EngineDevice::cue(std::uint32_t flags, MCI_CUE_NEXT_PARMS *p)
{
    if (!p->lpstrElementName)
        return MCIERR_MISSING_PARAMETER;
    if (!*p->lpstrElementName) {
        dropCue(MCI_NOTIFY_ABORTED);
        return 0;
    }
    // Sound written to a file starts a file of its own for each element; a
    // live stream never ends; an audio disc's track belongs to the CD audio device.
    if (m_paced || m_duration <= 0 || CdAudioDevice::namesTrack(p->lpstrElementName))
        return MCIERR_UNSUPPORTED_FUNCTION;
    // Stopped at the end there is nothing left to follow on from.
    drainEvents();
    if (m_atEnd)
        return MCIERR_NONAPPLICABLE_FUNCTION;
    QStringList entries;
    DriveStream stream;
    if (MCIERROR e = resolveElement(QString::fromUtf8(p->lpstrElementName), entries, &stream))
        return e;
    m_readsDisc = m_readsDisc || drives::HasDriveLetter(QString::fromUtf8(p->lpstrElementName));
    if (stream.reader) {
        if (!entries.isEmpty() || !m_core->streams.attach(m_lib, m_mpv))
            return MCIERR_UNSUPPORTED_FUNCTION;
        entries << m_core->streams.add(std::move(stream.reader), stream.name);
    }
    // A play list of its own (.asx) would take over the engine's.
    if (entries.size() != 1)
        return MCIERR_UNSUPPORTED_FUNCTION;
    return cueEntry(entries.first(), p->dwCallback, flags & MCI_NOTIFY);
}

MCIERROR EngineDevice::cueStream(DriveStream stream, MciCallback callback)
{
    if (m_paced || !stream.reader || !m_core->streams.attach(m_lib, m_mpv))
        return MCIERR_UNSUPPORTED_FUNCTION;
    drainEvents();
    if (m_atEnd)
        return MCIERR_NONAPPLICABLE_FUNCTION;
    m_readsDisc = true;
    return cueEntry(m_core->streams.add(std::move(stream.reader), stream.name), callback, true);
}

MCIERROR EngineDevice::cueEntry(const QString &entry, MciCallback callback, bool notify)
{
    dropCue(MCI_NOTIFY_ABORTED);
    if (!appendEntry(entry))
        return MCIERR_DRIVER;
    std::int64_t count = 0;
    m_lib->get_property(m_mpv, engine::kPlaylistCount, MPV_FORMAT_INT64, &count);
    const QByteArray idName = "playlist/" + QByteArray::number(count - 1) + "/id";
    std::int64_t id = 0;
    if (count <= 0 || m_lib->get_property(m_mpv, idName.constData(), MPV_FORMAT_INT64, &id) < 0)
        return MCIERR_DRIVER;
    m_cuedId = id;
    m_cuedStarting = false;
    m_cuedName = entry;
    m_cueTarget = callback;
    m_cueNotify = notify;
    return 0;
}

void EngineDevice::dropCue(std::uint32_t outcome)
{
    if (m_cuedId == 0 || !m_mpv)
        return;
    std::int64_t count = 0;
    m_lib->get_property(m_mpv, engine::kPlaylistCount, MPV_FORMAT_INT64, &count);
    for (std::int64_t i = 0; i < count; ++i) {
        const QByteArray idName = "playlist/" + QByteArray::number(i) + "/id";
        std::int64_t id = 0;
        if (m_lib->get_property(m_mpv, idName.constData(), MPV_FORMAT_INT64, &id) >= 0 &&
            id == m_cuedId) {
            const QByteArray index = QByteArray::number(i);
            const char *args[] = {engine::kCmdPlaylistRemove, index.constData(), nullptr};
            m_lib->command(m_mpv, args);
            break;
        }
    }
    m_cuedId = 0;
    m_cuedStarting = false;
    if (outcome && m_cueNotify)
        postNotify(m_cueTarget.data(), outcome, m_id);
}

void EngineDevice::onCuedStarted()
{
    m_cuedId = 0;
    m_cuedStarting = false;
    const bool hadVideo = m_hasVideo;
    readMediumFacts();
    if (hadVideo && !m_hasVideo)
        dropPicture();
    m_atEnd = false;
    m_atStart = false;
    // The element before is done with: the engine's list holds the open one only.
    std::int64_t position = 0;
    m_lib->get_property(m_mpv, engine::kPlaylistPos, MPV_FORMAT_INT64, &position);
    for (std::int64_t i = 0; i < position; ++i) {
        const char *args[] = {engine::kCmdPlaylistRemove, "0", nullptr};
        m_lib->command(m_mpv, args);
    }
    logCuedStarts(m_id, m_cuedName);
    if (m_cueNotify)
        postNotify(m_cueTarget.data(), MCI_NOTIFY_SUCCESSFUL, m_id);
}

void EngineDevice::onCuedFailed()
{
    // The element before has ended and the cued one cannot be played: the
    // play ends there, in failure.
    m_cuedId = 0;
    m_cuedStarting = false;
    m_atEnd = true;
    if (m_cueNotify)
        postNotify(m_cueTarget.data(), MCI_NOTIFY_FAILURE, m_id);
    if (m_state == State::Playing) {
        m_state = State::Stopped;
        endPlayNotify(MCI_NOTIFY_FAILURE);
    }
}

} // namespace mci
