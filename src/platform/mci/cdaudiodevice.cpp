/*
 * Plays an audio disc by treating it as sectors and handing a chosen range of them to an
 * EngineDevice, which plays that range as one WAV stream timed in milliseconds. open fixes the
 * range (one track, or the first audio track to the end of the last) and opens the engine on it.
 * run sends each command to a handler, which converts the caller's time format to sectors with
 * toSector and sectors to engine milliseconds with engineMs, and back again with position and
 * toUnits. Play and resume ask the engine to notify this object, and event hands each notification
 * to the oldest waiting caller, so m_notifyTargets must be filled in the order the engine reports.
 * A cued next track reports through its own relay into cueEnded, which makes that track the range.
 */
#include "cdaudiodevice.h"

#include "enginedevice.h"
#include "mcilog.h"
#include "mediasource.h"

#include <QString>

#include <algorithm>

namespace mci {

namespace {

constexpr std::int32_t kSectorsPerMinute = drives::kSectorsPerSecond * 60;
// Minutes/seconds/frames addresses count the two seconds before track 1.
constexpr std::int32_t kMsfOffset = 150;

// A count of sectors as minutes, seconds and frames (sectors).
struct Msf
{
    // m is whole minutes, s is 0 to 59, and f is below drives::kSectorsPerSecond.
    std::uint8_t m, s, f;
};

// At 75 sectors a second, 4625 sectors gives m 1 (4500 sectors), s 61 % 60 = 1 and f 4625 % 75 =
// 50.
Msf toMsf(std::int32_t sectors)
{
    return {std::uint8_t(sectors / kSectorsPerMinute),
            std::uint8_t(sectors / drives::kSectorsPerSecond % 60),
            std::uint8_t(sectors % drives::kSectorsPerSecond)};
}

std::uint32_t packMsf(std::int32_t sectors)
{
    const Msf a = toMsf(sectors);
    // MCI_MAKE_MSF puts minutes in the low byte, seconds in the next and frames in the third,
    // which is the layout unpackMsf reads back.
    return MCI_MAKE_MSF(a.m, a.s, a.f);
}

std::int32_t unpackMsf(std::uint32_t msf)
{
    // At 75 sectors a second, m 1, s 1, f 50 gives (60 + 1) * 75 + 50 = 4625, the inverse of
    // toMsf.
    const std::int32_t m = msf & 0xFF, s = (msf >> 8) & 0xFF, f = (msf >> 16) & 0xFF;
    return (m * 60 + s) * drives::kSectorsPerSecond + f;
}

// The file name part of a drive path ("d:\Track02.cda" gives "Track02.cda"),
// empty when the path goes into a folder.
QString rootName(const QString &element)
{
    // Only a path beginning with a drive letter qualifies; mid(2) then drops the letter and colon.
    if (!drives::HasDriveLetter(element))
        return {};
    QString rest = element.mid(2);
    // Leading separators are stripped, so "d:Track02.cda" and "d:\Track02.cda" both give
    // "Track02.cda", while "d:\music\Track02.cda" still holds a separator and gives empty.
    while (rest.startsWith(u'\\') || rest.startsWith(u'/'))
        rest.remove(0, 1);
    return rest.contains(u'\\') || rest.contains(u'/') ? QString() : rest;
}

// Hands the notifications it receives to a function.
class NotifyRelay final : public QObject
{
public:
    // Serves as m_cueRelay: the engine posts the cued stream's outcomes here, and the handler
    // passes them to cueEnded.
    explicit NotifyRelay(std::function<void(std::uint32_t)> handler) : m_handler(std::move(handler))
    {}

protected:
    bool event(QEvent *event) override
    {
        // Only MciNotifyEvent is taken; its wParam carries the outcome.
        if (event->type() != MciNotifyEvent::eventType())
            return QObject::event(event);
        m_handler(static_cast<MciNotifyEvent *>(event)->wParam);
        return true;
    }

private:
    std::function<void(std::uint32_t)> m_handler;
};

} // namespace

// The relay's lambda captures this, and the relay is owned by m_cueRelay, so it lives no longer
// than the device.
CdAudioDevice::CdAudioDevice(DiscSource source)
    : m_source(std::move(source)),
      m_cueRelay(std::make_unique<NotifyRelay>([this](std::uint32_t o) { cueEnded(o); }))
{}

CdAudioDevice::~CdAudioDevice() = default;

bool CdAudioDevice::namesTrack(const std::string &element)
{
    return drives::CdaTrack(rootName(QString::fromStdString(element))) > 0;
}

MCIERROR CdAudioDevice::open(const OpenRequest &request)
{
    const QString element = QString::fromStdString(request.element);
    int track = 0;
    if (element.isEmpty()) {
        m_letter = drives::FirstOpticalDrive();
        if (!m_letter)
            return MCIERR_DEVICE_NOT_INSTALLED;
    } else {
        // Zero means the element names no track file in a drive root; the drive letter is then
        // read from the element's first character.
        track = drives::CdaTrack(rootName(element));
        if (!track)
            return MCIERR_FILE_NOT_FOUND;
        m_letter = char(element[0].toLower().toLatin1());
    }
    m_disc = m_source(m_letter);
    // HasAudio being true is what lets the two find_if calls below be dereferenced without an end
    // check.
    if (!m_disc || !m_disc->Toc().HasAudio())
        return MCIERR_DEVICE_NOT_READY; // no disc, or no audio on it
    const auto &tracks = m_disc->Toc().tracks;
    if (track) {
        const drives::AudioTrack *t = m_disc->Toc().Find(track);
        if (!t || !t->audio)
            return MCIERR_FILE_NOT_FOUND;
        m_first = t->start;
        m_count = t->sectors;
        m_oneTrack = true;
    } else {
        // Tracks 2 (start 10000, 5000 sectors) and 3 (start 15000, 3000 sectors) as the only audio
        // give m_first 10000 and m_count 15000 + 3000 - 10000 = 8000; any data track in between
        // stays inside the range, and toSector refuses positions in it.
        const auto first = std::find_if(tracks.begin(), tracks.end(),
                                        [](const drives::AudioTrack &t) { return t.audio; });
        const auto last = std::find_if(tracks.rbegin(), tracks.rend(),
                                       [](const drives::AudioTrack &t) { return t.audio; });
        m_first = first->start;
        m_count = last->start + last->sectors - m_first;
    }

    DriveStream stream;
    stream.reader = drives::AudioWaveReader(m_disc, m_first, m_count);
    stream.name = track
                      ? drives::CdaName(track).replace(QLatin1String(".cda"), QLatin1String(".wav"))
                      : QStringLiteral("cdaudio.wav");
    m_engine = std::make_unique<EngineDevice>();
    m_engine->setDeviceId(m_id); // its log lines name this device
    // On failure the engine is dropped so no half-opened engine is kept.
    if (MCIERROR e = m_engine->openStream(std::move(stream), request.channels)) {
        m_engine.reset();
        return e;
    }
    MCI_SET_PARMS ms;
    // The engine is put in milliseconds because engineMs, position and m_engineLength all assume
    // that unit.
    ms.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    m_engine->command(MCI_SET, MCI_WAIT | MCI_SET_TIME_FORMAT, &ms);
    m_engineLength = engineStatus(MCI_STATUS_LENGTH);
    // Until the first play, position reports the start of the range without asking the engine.
    m_heldAt = m_first;
    return 0;
}

bool CdAudioDevice::event(QEvent *event)
{
    if (event->type() != MciNotifyEvent::eventType())
        return QObject::event(event);
    // The engine's end of a play this device started: the caller of that play
    // hears it, from this device.
    const auto *notify = static_cast<MciNotifyEvent *>(event);
    // A notification with no caller waiting for it is dropped.
    if (!m_notifyTargets.empty()) {
        const QPointer<QObject> target = m_notifyTargets.front();
        m_notifyTargets.pop_front();
        postNotify(target.data(), notify->wParam, m_id);
    }
    return true;
}

MCIERROR CdAudioDevice::run(std::uint32_t command, std::uint32_t flags, void *parms)
{
    switch (command) {
    case MCI_CLOSE:
    case MCI_STOP:
    case MCI_PAUSE:
    case MCI_WINDOW:
    case MCI_PUT:
    case MCI_WHERE:
        // These go to the engine with MCI_NOTIFY removed, so they never enter m_notifyTargets.
        return forward(command, flags & ~MCI_NOTIFY, parms);
    case MCI_PLAY:
        return play(flags, static_cast<MCI_PLAY_PARMS *>(parms));
    case MCI_RESUME:
        return resume(flags, static_cast<MCI_GENERIC_PARMS *>(parms));
    case MCI_SEEK:
        return seek(flags, static_cast<MCI_SEEK_PARMS *>(parms));
    case MCI_STATUS:
        return status(flags, static_cast<MCI_STATUS_PARMS *>(parms));
    case MCI_SET:
        return set(flags, static_cast<MCI_SET_PARMS *>(parms));
    case MCI_GETDEVCAPS:
        return devcaps(static_cast<MCI_GETDEVCAPS_PARMS *>(parms));
    case MCI_CUE_NEXT:
        return cue(flags, static_cast<MCI_CUE_NEXT_PARMS *>(parms));
    case MCI_STEP:
    case MCI_RECORD:
        return MCIERR_UNSUPPORTED_FUNCTION;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

MCIERROR CdAudioDevice::forward(std::uint32_t command, std::uint32_t flags, void *parms)
{
    return m_engine->command(command, flags, parms);
}

MCIERROR CdAudioDevice::cue(std::uint32_t flags, MCI_CUE_NEXT_PARMS *p)
{
    if (!p->lpstrElementName)
        return MCIERR_MISSING_PARAMETER;
    // An empty name asks the engine to drop the cued track; a null name is refused above.
    if (!*p->lpstrElementName)
        return m_engine->command(MCI_CUE_NEXT, 0, p); // drops the cued track
    // A track follows a track of the same drive; the whole disc plays on by itself.
    const QString element = QString::fromUtf8(p->lpstrElementName);
    const int track = drives::CdaTrack(rootName(element));
    // Cueing is allowed only when this device was opened on a single track and the cued track is
    // on the same drive letter.
    if (!track || !m_oneTrack || element[0].toLower().toLatin1() != m_letter)
        return MCIERR_UNSUPPORTED_FUNCTION;
    if (!ready())
        return MCIERR_DEVICE_NOT_READY;
    const drives::AudioTrack *t = m_disc->Toc().Find(track);
    if (!t || !t->audio)
        return MCIERR_FILE_NOT_FOUND;
    DriveStream stream;
    stream.reader = drives::AudioWaveReader(m_disc, t->start, t->sectors);
    stream.name = drives::CdaName(track).replace(QLatin1String(".cda"), QLatin1String(".wav"));
    // The engine reports the cued stream's end to the relay, not to this object, so cue outcomes
    // never consume m_notifyTargets.
    if (MCIERROR e = m_engine->cueStream(std::move(stream), m_cueRelay.get()))
        return e;
    m_cuedFirst = t->start;
    m_cuedCount = t->sectors;
    // Null when the caller did not ask to be notified; cueEnded posts to this target either way.
    m_cueTarget = (flags & MCI_NOTIFY) ? p->dwCallback : nullptr;
    return 0;
}

void CdAudioDevice::cueEnded(std::uint32_t outcome)
{
    // Only a successful hand-over moves the range; the engine now plays the new stream, so its
    // length is read again and the held position is cleared so position follows the engine clock.
    if (outcome == MCI_NOTIFY_SUCCESSFUL) {
        // The cued track is the device's scope from here, as if opened.
        m_first = m_cuedFirst;
        m_count = m_cuedCount;
        m_engineLength = engineStatus(MCI_STATUS_LENGTH);
        m_heldAt = -1;
    }
    postNotify(m_cueTarget.data(), outcome, m_id);
}

MCIERROR CdAudioDevice::play(std::uint32_t flags, MCI_PLAY_PARMS *p)
{
    if (!ready())
        return MCIERR_DEVICE_NOT_READY;
    MCI_PLAY_PARMS inner;
    // From, to and notify are rebuilt in engine terms below; other flags pass through.
    std::uint32_t innerFlags = flags & ~(MCI_FROM | MCI_TO | MCI_NOTIFY);
    std::int32_t from = -1, to = -1;
    if ((flags & MCI_FROM) && !toSector(p->dwFrom, from))
        return MCIERR_OUTOFRANGE;
    if ((flags & MCI_TO) && !toSector(p->dwTo, to))
        return MCIERR_OUTOFRANGE;
    // A to before the start is refused; with no from, the start is the current position, so "to
    // 500" while at 600 fails.
    if (to >= 0 && to < (from >= 0 ? from : position()))
        return MCIERR_OUTOFRANGE;
    if (from >= 0) {
        innerFlags |= MCI_FROM;
        inner.dwFrom = engineMs(from);
    }
    if (to >= 0) {
        innerFlags |= MCI_TO;
        inner.dwTo = engineMs(to);
    }
    if (flags & MCI_NOTIFY) {
        innerFlags |= MCI_NOTIFY;
        // The engine notifies this object, and event forwards to the queued caller.
        inner.dwCallback = this;
    }
    const MCIERROR e = m_engine->command(MCI_PLAY, innerFlags, &inner);
    if (e == 0) {
        m_heldAt = -1;
        // The caller is queued only after the engine accepts the play, keeping the queue in step
        // with the engine's notifications.
        if (flags & MCI_NOTIFY)
            m_notifyTargets.push_back(p->dwCallback);
    }
    return e;
}

MCIERROR CdAudioDevice::resume(std::uint32_t flags, MCI_GENERIC_PARMS *p)
{
    if (!ready())
        return MCIERR_DEVICE_NOT_READY;
    MCI_GENERIC_PARMS inner;
    // The flags go through unchanged, so with MCI_NOTIFY the engine reports the resume's end to
    // this object.
    inner.dwCallback = this;
    const MCIERROR e = m_engine->command(MCI_RESUME, flags, &inner);
    if (e == 0 && (flags & MCI_NOTIFY))
        m_notifyTargets.push_back(p->dwCallback);
    return e;
}

MCIERROR CdAudioDevice::seek(std::uint32_t flags, MCI_SEEK_PARMS *p)
{
    if (!ready())
        return MCIERR_DEVICE_NOT_READY;
    std::int32_t target = 0;
    if (flags & MCI_SEEK_TO_START)
        target = m_first;
    else if (flags & MCI_SEEK_TO_END)
        target = end();
    else if (!(flags & MCI_TO))
        return MCIERR_MISSING_PARAMETER;
    else if (!toSector(p->dwTo, target))
        return MCIERR_OUTOFRANGE;
    MCI_SEEK_PARMS inner;
    inner.dwTo = engineMs(target);
    // Only MCI_WAIT is kept from the caller's flags; a seek never reports to a caller.
    const MCIERROR e = m_engine->command(MCI_SEEK, (flags & MCI_WAIT) | MCI_TO, &inner);
    if (e == 0)
        m_heldAt = target;
    return e;
}

MCIERROR CdAudioDevice::status(std::uint32_t flags, MCI_STATUS_PARMS *p)
{
    if (!(flags & MCI_STATUS_ITEM))
        return MCIERR_MISSING_PARAMETER;
    const auto &toc = m_disc->Toc();
    const drives::AudioTrack *track = nullptr;
    if (flags & MCI_TRACK) {
        // An unknown track number is out of range.
        track = toc.Find(int(p->dwTrack));
        if (!track)
            return MCIERR_OUTOFRANGE;
    }
    switch (p->dwItem) {
    case MCI_STATUS_LENGTH:
        p->dwReturn = lengthUnits(track ? track->sectors : m_count);
        return 0;
    case MCI_STATUS_POSITION:
        if (!track) {
            p->dwReturn = toUnits(position());
        } else if (m_timeFormat == MCI_FORMAT_TMSF) {
            p->dwReturn = MCI_MAKE_TMSF(std::uint8_t(track->number), 0, 0, 0);
        } else {
            p->dwReturn = toUnits(track->start);
        }
        return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS:
        // Data tracks are counted along with audio ones.
        p->dwReturn = std::uint32_t(toc.tracks.size());
        return 0;
    case MCI_STATUS_CURRENT_TRACK: {
        const drives::AudioTrack *at = trackAt(position());
        // Reports 1 when the position lies in no listed track.
        p->dwReturn = at ? std::uint32_t(at->number) : 1;
        return 0;
    }
    case MCI_STATUS_MODE:
        // An open door takes precedence over everything else; otherwise the engine's mode is
        // reported only while a disc is present.
        p->dwReturn = m_doorOpen ? MCI_MODE_OPEN
                      : ready()  ? engineStatus(MCI_STATUS_MODE)
                                 : MCI_MODE_NOT_READY;
        return 0;
    case MCI_STATUS_TIME_FORMAT:
        p->dwReturn = m_timeFormat;
        return 0;
    case MCI_STATUS_READY:
    case MCI_STATUS_MEDIA_PRESENT:
        p->dwReturn = ready() ? 1 : 0;
        return 0;
    case MCI_CDA_STATUS_TYPE_TRACK:
        if (!track)
            return MCIERR_MISSING_PARAMETER;
        p->dwReturn = track->audio ? MCI_CDA_TRACK_AUDIO : MCI_CDA_TRACK_OTHER;
        return 0;
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

MCIERROR CdAudioDevice::set(std::uint32_t flags, MCI_SET_PARMS *p)
{
    if (flags & (MCI_SET_DOOR_OPEN | MCI_SET_DOOR_CLOSED)) {
        MCI_GENERIC_PARMS stop;
        // Playback stops before the tray moves; the tray command's result is not checked, and 0 is
        // returned either way.
        m_engine->command(MCI_STOP, MCI_WAIT, &stop);
        // m_doorOpen keeps ready() false until this device closes the door.
        m_doorOpen = flags & MCI_SET_DOOR_OPEN;
        if (m_doorOpen)
            drives::OpenTray(m_letter);
        else
            drives::CloseTray(m_letter);
        return 0;
    }
    if (flags & MCI_SET_TIME_FORMAT) {
        switch (p->dwTimeFormat) {
        case MCI_FORMAT_MILLISECONDS:
        case MCI_FORMAT_MSF:
        case MCI_FORMAT_FRAMES:
        case MCI_FORMAT_TMSF:
            // Only the device's own format changes; the engine stays in milliseconds.
            m_timeFormat = p->dwTimeFormat;
            return 0;
        default:
            return MCIERR_BAD_TIME_FORMAT;
        }
    }
    if (flags & MCI_SET_AUDIO)
        return m_engine->command(MCI_SET, flags & ~MCI_NOTIFY, p);
    // A set with none of the door, time format or audio flags has nothing to do.
    return MCIERR_MISSING_PARAMETER;
}

MCIERROR CdAudioDevice::devcaps(MCI_GETDEVCAPS_PARMS *p) const
{
    switch (p->dwItem) {
    case MCI_GETDEVCAPS_CAN_PLAY:
    case MCI_GETDEVCAPS_CAN_EJECT:
    case MCI_GETDEVCAPS_HAS_AUDIO:
        p->dwReturn = 1;
        return 0;
    case MCI_GETDEVCAPS_CAN_RECORD:
    case MCI_GETDEVCAPS_CAN_SAVE:
    case MCI_GETDEVCAPS_HAS_VIDEO:
    case MCI_GETDEVCAPS_USES_FILES:
    case MCI_GETDEVCAPS_COMPOUND_DEVICE:
        p->dwReturn = 0;
        return 0;
    case MCI_GETDEVCAPS_DEVICE_TYPE:
        p->dwReturn = MCI_DEVTYPE_CD_AUDIO;
        return 0;
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

std::uint32_t CdAudioDevice::engineStatus(std::uint32_t item) const
{
    MCI_STATUS_PARMS s;
    s.dwItem = item;
    // MCI_WAIT makes the answer current; the engine's error code is not checked.
    m_engine->command(MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &s);
    return s.dwReturn;
}

bool CdAudioDevice::ready() const
{
    // The drive is asked each time: a disc taken out is not told to the device.
    return !m_doorOpen && m_source(m_letter) != nullptr;
}

std::int32_t CdAudioDevice::position() const
{
    if (m_heldAt >= 0)
        return m_heldAt;
    // Past the engine's length the position is the end of the range, since the engine's clock ends
    // a little short of it.
    const std::uint32_t ms = engineStatus(MCI_STATUS_POSITION);
    if (ms >= engineStatus(MCI_STATUS_LENGTH))
        return end();
    // Rounded: the engine's clock lands a hair short of a sought sector.
    const auto sectors = std::int32_t((std::int64_t(ms) * drives::kSectorsPerSecond + 500) / 1000);
    return m_first + std::min(sectors, m_count);
}

const drives::AudioTrack *CdAudioDevice::trackAt(std::int32_t sector) const
{
    // The scope's end belongs to the track that ends there.
    if (sector == end() && sector > m_first)
        --sector;
    for (const drives::AudioTrack &t : m_disc->Toc().tracks)
        if (sector >= t.start && sector < t.start + t.sectors)
            return &t;
    return nullptr;
}

std::uint32_t CdAudioDevice::toUnits(std::int32_t sector) const
{
    // Sectors before m_first count as zero.
    const std::int64_t offset = std::max<std::int64_t>(0, sector - m_first);
    switch (m_timeFormat) {
    case MCI_FORMAT_MILLISECONDS:
        return std::uint32_t(offset * 1000 / drives::kSectorsPerSecond);
    case MCI_FORMAT_MSF:
        // MSF is an absolute disc address, not relative to the range; at 75 sectors a second,
        // sector 10000 becomes 10150, giving m 2, s 15, f 25.
        return packMsf(sector + kMsfOffset);
    case MCI_FORMAT_TMSF: {
        const drives::AudioTrack *t = trackAt(sector);
        if (!t)
            return 0;
        // TMSF gives the track number plus the time into that track.
        const Msf a = toMsf(sector - t->start);
        return MCI_MAKE_TMSF(std::uint8_t(t->number), a.m, a.s, a.f);
    }
    default: // 40 ms frames
        // At 75 sectors a second, 75 sectors become MCI_FRAMES_PER_SECOND frames, one second's
        // worth.
        return std::uint32_t(offset * MCI_FRAMES_PER_SECOND / drives::kSectorsPerSecond);
    }
}

std::uint32_t CdAudioDevice::lengthUnits(std::int32_t sectors) const
{
    switch (m_timeFormat) {
    case MCI_FORMAT_MILLISECONDS:
        return std::uint32_t(std::int64_t(sectors) * 1000 / drives::kSectorsPerSecond);
    case MCI_FORMAT_MSF:
    case MCI_FORMAT_TMSF:
        // A length is a duration, so both MSF forms pack it with no offset and no track number.
        return packMsf(sectors);
    default:
        return std::uint32_t(std::int64_t(sectors) * MCI_FRAMES_PER_SECOND /
                             drives::kSectorsPerSecond);
    }
}

bool CdAudioDevice::toSector(std::uint32_t units, std::int32_t &sector) const
{
    std::int64_t at = 0;
    switch (m_timeFormat) {
    case MCI_FORMAT_MILLISECONDS:
        // Milliseconds count from the start of the range, truncated to whole sectors.
        at = m_first + std::int64_t(units) * drives::kSectorsPerSecond / 1000;
        break;
    case MCI_FORMAT_MSF:
        at = std::int64_t(unpackMsf(units)) - kMsfOffset;
        break;
    case MCI_FORMAT_TMSF: {
        // The track number is in the low byte; shifting by 8 lines up minutes, seconds and frames
        // for unpackMsf. An offset equal to the track's length (its end) is allowed.
        const drives::AudioTrack *t = m_disc->Toc().Find(MCI_TMSF_TRACK(units));
        if (!t)
            return false;
        const std::int32_t offset = unpackMsf(units >> 8);
        if (offset > t->sectors)
            return false;
        at = t->start + offset;
        break;
    }
    default:
        at = m_first + std::int64_t(units) * drives::kSectorsPerSecond / MCI_FRAMES_PER_SECOND;
        break;
    }
    // The end of the range itself is a valid place, for example as a play's to.
    if (at < m_first || at > end())
        return false;
    // A data track is never played, nor a place in one sought.
    if (const drives::AudioTrack *t = trackAt(std::int32_t(at)); t && !t->audio)
        return false;
    sector = std::int32_t(at);
    return true;
}

std::uint32_t CdAudioDevice::engineMs(std::int32_t sector) const
{
    // Rounded up, so that the engine's milliseconds turn back into this sector.
    const std::int64_t offset = sector - m_first;
    const auto ms =
        std::uint32_t((offset * 1000 + drives::kSectorsPerSecond - 1) / drives::kSectorsPerSecond);
    return std::min(ms, m_engineLength); // the engine's clock ends a little short
}

} // namespace mci
