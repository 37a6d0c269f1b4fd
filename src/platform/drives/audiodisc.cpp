/*
 * Reads audio CDs through libcdio. ReadToc builds the table of contents, with track spans from
 * TrackSpans and CD-Text decoded per the block's character code. WaveReader presents a run of
 * sectors as a WAV file, a fixed header followed by the raw samples. It fills a small cache of
 * sectors through the disc's Read and plays unreadable sectors as silence. ParanoiaReader reads
 * sectors with error correction, and reads plainly when that cannot be opened. Helpers map
 * "TrackNN.cda" names to tracks and hash a table into a serial.
 */
#include "audiodisc.h"

#include "cdioaudio.h"

#include "platform/textcodec.h"

#include <cdio/cdtext.h>
#include <cdio/memory.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace drives {

namespace {

Q_LOGGING_CATEGORY(lcAudio, "zantor.drives.audio", QtWarningMsg)

void putLe32(unsigned char *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void putLe16(unsigned char *p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

class WaveReader final : public Reader
{
public:
    WaveReader(std::shared_ptr<AudioDisc> disc, std::int32_t first, std::int32_t count)
        : disc_(std::move(disc)), first_(first), count_(std::max(count, 0))
    {
        // The header describes 16-bit stereo PCM at 44100 Hz with 4 bytes per frame. Its sizes
        // come from the sector count: 10 sectors give a data size of 10 × kAudioSectorBytes and a
        // RIFF size 36 bytes larger.
        const std::uint32_t data = std::uint32_t(count_) * kAudioSectorBytes;
        unsigned char *h = header_;
        std::memcpy(h, "RIFF", 4);
        putLe32(h + 4, 36 + data);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        putLe32(h + 16, 16);
        putLe16(h + 20, 1); // PCM
        putLe16(h + 22, 2);
        putLe32(h + 24, 44100);
        putLe32(h + 28, 44100 * 4);
        putLe16(h + 32, 4);
        putLe16(h + 34, 16);
        std::memcpy(h + 36, "data", 4);
        putLe32(h + 40, data);
    }

    std::int64_t Read(char *buffer, std::int64_t size) override
    {
        std::int64_t done = 0;
        // Each pass copies from either the header or the cached chunk, never across the boundary,
        // so a read spanning both takes two passes.
        while (done < size && pos_ < Size()) {
            std::int64_t n;
            if (pos_ < kWaveHeaderBytes) {
                n = std::min(size - done, kWaveHeaderBytes - pos_);
                std::memcpy(buffer + done, header_ + pos_, std::size_t(n));
            } else {
                const std::int64_t at = pos_ - kWaveHeaderBytes;
                // Example: pos_ at kWaveHeaderBytes + 17 × kAudioSectorBytes + 5 is in sector 17;
                // with the chunk starting at 16, the offset is kAudioSectorBytes + 5.
                const std::int32_t sector = std::int32_t(at / kAudioSectorBytes);
                load(sector);
                const std::int64_t offset =
                    std::int64_t(sector - chunkFirst_) * kAudioSectorBytes + at % kAudioSectorBytes;
                // n stops at the chunk's end; the next pass loads the chunk that holds the
                // following sector.
                n = std::min(size - done, std::int64_t(chunk_.size()) - offset);
                std::memcpy(buffer + done, chunk_.data() + offset, std::size_t(n));
            }
            done += n;
            pos_ += n;
        }
        return done;
    }

    bool Seek(std::int64_t offset) override
    {
        // Seeking to Size() itself is allowed, and the next Read then returns 0.
        if (offset < 0 || offset > Size())
            return false;
        pos_ = offset;
        return true;
    }

    std::int64_t Size() const override
    {
        return kWaveHeaderBytes + std::int64_t(count_) * kAudioSectorBytes;
    }

private:
    static constexpr std::int32_t kChunk = 16; // sectors read at a time, about 0.2 s

    // A linear search over the tracks; a sector in no track counts as not audio and stays silent.
    bool isAudio(std::int32_t lsn) const
    {
        for (const AudioTrack &t : disc_->Toc().tracks)
            if (lsn >= t.start && lsn < t.start + t.sectors)
                return t.audio;
        return false;
    }

    void load(std::int32_t sector)
    {
        if (chunkFirst_ >= 0 && sector >= chunkFirst_ &&
            sector < chunkFirst_ + std::int32_t(chunk_.size() / kAudioSectorBytes))
            return;
        // Near the end the chunk is shorter: with count_ 20 and sector 16, only 4 sectors are
        // read.
        const std::int32_t n = std::min(kChunk, count_ - sector);
        // Zero-filled first, so sectors skipped below stay silent.
        chunk_.assign(std::size_t(n) * kAudioSectorBytes, 0);
        chunkFirst_ = sector;
        const std::int32_t lsn = first_ + sector;
        bool allAudio = true;
        for (std::int32_t i = 0; i < n; ++i)
            allAudio = allAudio && isAudio(lsn + i);
        // The whole chunk is read in one call only when every sector in it lies in an audio track.
        if (allAudio && disc_->Read(lsn, unsigned(n), chunk_.data()))
            return;
        // One sector at a time: a bad one costs its own samples only.
        for (std::int32_t i = 0; i < n; ++i) {
            unsigned char *out = chunk_.data() + std::size_t(i) * kAudioSectorBytes;
            if (isAudio(lsn + i) && !disc_->Read(lsn + i, 1, out)) {
                std::fill(out, out + kAudioSectorBytes, 0);
                qCWarning(lcAudio) << "unreadable audio sector" << lsn + i << "plays as silence";
            }
        }
    }

    std::shared_ptr<AudioDisc> disc_;
    const std::int32_t first_;
    const std::int32_t count_;
    unsigned char header_[kWaveHeaderBytes];
    std::int64_t pos_ = 0;
    std::vector<unsigned char> chunk_;
    std::int32_t chunkFirst_ = -1;
};

// A missing CD-Text block or field gives an empty string; values are decoded per charCode and
// trimmed.
QString cdText(const cdtext_t *text, cdtext_field_t field, track_t track, int charCode)
{
    const char *value = text ? cdtext_get_const(text, field, track) : nullptr;
    return value ? detail::CdTextValue(value, charCode).trimmed() : QString();
}

} // namespace

const AudioTrack *AudioToc::Find(int number) const
{
    for (const AudioTrack &t : tracks)
        if (t.number == number)
            return &t;
    return nullptr;
}

bool AudioToc::HasAudio() const
{
    return std::any_of(tracks.begin(), tracks.end(), [](const AudioTrack &t) { return t.audio; });
}

QString CdaName(int track)
{
    // Example: 3 gives "Track03.cda", and 12 gives "Track12.cda".
    return QStringLiteral("Track%1.cda").arg(track, 2, 10, QLatin1Char('0'));
}

int CdaTrack(const QString &name)
{
    // Case is ignored and one or two digits are accepted: "track7.cda" gives 7, and any other name
    // gives 0.
    static const QRegularExpression pattern(QStringLiteral("^track(\\d{1,2})\\.cda$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

TrackText CdaTrackText(const QString &path)
{
    if (!HasDriveLetter(path))
        return {};
    // Example: "D:\Track03.cda" loses "D:" and its separators, leaving "Track03.cda", track 3 of
    // the disc in drive D.
    QString name = path.mid(2);
    while (name.startsWith(u'\\') || name.startsWith(u'/'))
        name.remove(0, 1);
    const int number = CdaTrack(name);
    const auto disc = number ? DriveAudioDisc(path[0].toLatin1()) : nullptr;
    const AudioTrack *track = disc ? disc->Toc().Find(number) : nullptr;
    if (!track)
        return {};
    // A track without its own performer takes the disc's.
    return {track->title, track->performer.isEmpty() ? disc->Toc().performer : track->performer,
            disc->Toc().title};
}

std::uint32_t TocSerial(const AudioToc &toc)
{
    // FNV-1a over each track's number, start and length.
    std::uint32_t h = 2166136261u;
    const auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    };
    for (const AudioTrack &t : toc.tracks) {
        mix(std::uint32_t(t.number));
        mix(std::uint32_t(t.start));
        mix(std::uint32_t(t.sectors));
    }
    // 0 is never returned: a hash that comes out 0 becomes 1.
    return h ? h : 1;
}

std::unique_ptr<Reader> AudioWaveReader(std::shared_ptr<AudioDisc> disc, std::int32_t first,
                                        std::int32_t count)
{
    return std::make_unique<WaveReader>(std::move(disc), first, count);
}

namespace detail {

std::vector<AudioTrack> TrackSpans(const std::vector<TocEntry> &entries, std::int32_t leadout,
                                   std::int32_t lastSession)
{
    std::vector<AudioTrack> tracks;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TocEntry &e = entries[i];
        // Each track runs to the next track's start, and the last one to the lead-out. For
        // example, with lastSession equal to track 2's start, track 1 loses kSessionGapSectors
        // below, unless that would leave it no sectors.
        std::int32_t end = i + 1 < entries.size() ? entries[i + 1].start : leadout;
        if (end <= e.start)
            return {}; // a table that contradicts itself is no table
        // The last track of a session ends at that session's lead-out.
        if (lastSession > 0 && end == lastSession && end - kSessionGapSectors > e.start)
            end -= kSessionGapSectors;
        AudioTrack track;
        track.number = e.number;
        track.start = e.start;
        track.sectors = end - e.start;
        track.audio = e.audio;
        tracks.push_back(track);
    }
    return tracks;
}

AudioToc ReadToc(CdIo_t *cdio)
{
    AudioToc toc;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    // Any failure reading the table gives one with no tracks.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return toc;
    const lsn_t leadout = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (leadout == CDIO_INVALID_LSN)
        return toc;
    std::vector<TocEntry> entries;
    // Track numbers run from first to first + count - 1; a single track without a start empties
    // the whole table.
    for (int t = first; t < first + count; ++t) {
        const lsn_t start = cdio_get_track_lsn(cdio, track_t(t));
        if (start == CDIO_INVALID_LSN)
            return toc;
        entries.push_back(
            {t, start, cdio_get_track_format(cdio, track_t(t)) == TRACK_FORMAT_AUDIO});
    }
    // Only a drive says where a disc's last session starts; an image has one.
    lsn_t lastSession = 0;
    // A failed query leaves lastSession at 0, which TrackSpans takes as no session boundary.
    if (cdio_get_last_session(cdio, &lastSession) != DRIVER_OP_SUCCESS)
        lastSession = 0;
    toc.tracks = TrackSpans(entries, leadout, lastSession);
    if (toc.tracks.empty())
        return toc;
    const cdtext_t *text = cdio_get_cdtext(cdio);
    int charCode = -1;
    // The raw block is fetched only when CD-Text exists, and freed here. Example: header bytes
    // 0x01 0x22 give 290 + 2 = 292 bytes, read as 16 packs of 18 after the 4-byte header.
    if (unsigned char *raw = text ? cdio_get_cdtext_raw(cdio) : nullptr) {
        // The packs' length, from the header's first two bytes, counts the
        // two header bytes after it.
        charCode = CdTextCharCode(raw, 2 + (std::size_t(raw[0]) << 8 | raw[1]));
        cdio_free(raw);
    }
    toc.title = cdText(text, CDTEXT_FIELD_TITLE, 0, charCode);
    toc.performer = cdText(text, CDTEXT_FIELD_PERFORMER, 0, charCode);
    for (AudioTrack &track : toc.tracks) {
        track.title = cdText(text, CDTEXT_FIELD_TITLE, track_t(track.number), charCode);
        track.performer = cdText(text, CDTEXT_FIELD_PERFORMER, track_t(track.number), charCode);
    }
    return toc;
}

int CdTextCharCode(const unsigned char *raw, std::size_t size)
{
    constexpr std::size_t kHeader = 4, kPack = 18;
    // Packs are 18 bytes from offset 4; a trailing partial pack is not read.
    for (std::size_t at = kHeader; at + kPack <= size; at += kPack) {
        const unsigned char *pack = raw + at;
        const int block = (pack[3] >> 4) & 7;
        // The first pack of type 0x8F with track byte 0 and block 0 (bits 4 to 6 of its fourth
        // byte) gives its fifth byte as the character code; with no such pack the result is -1.
        if (pack[0] == 0x8F && pack[1] == 0 && block == 0)
            return pack[4];
    }
    return -1;
}

QString CdTextValue(const char *value, int charCode)
{
    const QString text = QString::fromUtf8(value);
    // For codes other than these three, libcdio's own decoding is kept.
    const char *encoding = charCode == 0x80   ? "SHIFT_JIS"
                           : charCode == 0x81 ? "CP949"
                           : charCode == 0x82 ? "GB18030"
                                              : nullptr;
    // Read as Latin-1 by libcdio, each byte is one character up to U+00FF;
    // a value it already decoded has others.
    if (!encoding ||
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; }))
        return text;
    // Back to the original bytes through Latin-1, then decoded with the chosen encoding.
    return textcodec::DecodeAs(text.toLatin1(), encoding);
}

ParanoiaReader::~ParanoiaReader()
{
    if (paranoia_)
        cdio_paranoia_free(paranoia_);
    if (drive_)
        cdio_cddap_close_no_free_cdio(drive_);
}

bool ParanoiaReader::start()
{
    // Set up at most once: a failure is remembered, and later reads go plainly.
    if (tried_)
        return paranoia_ != nullptr;
    tried_ = true;
    char *messages = nullptr;
    drive_ = cdio_cddap_identify_cdio(cdio_, CDDA_MESSAGE_FORGETIT, &messages);
    if (messages)
        cdio_cddap_free_messages(messages);
    if (!drive_ || cdio_cddap_open(drive_) != 0) {
        qCWarning(lcAudio) << "the drive does not read audio through paranoia; reading plainly";
        return false;
    }
    paranoia_ = cdio_paranoia_init(drive_);
    if (paranoia_)
        cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    return paranoia_ != nullptr;
}

bool ParanoiaReader::Read(lsn_t first, unsigned count, unsigned char *out)
{
    if (!start())
        return cdio_read_audio_sectors(cdio_, out, first, count) == DRIVER_OP_SUCCESS;
    // next_ is where the last successful read ended; a read that continues from there skips the
    // seek.
    if (first != next_)
        cdio_paranoia_seek(paranoia_, first, SEEK_SET);
    for (unsigned i = 0; i < count; ++i) {
        const std::int16_t *samples = cdio_paranoia_read_limited(
            paranoia_, [](long, paranoia_cb_mode_t) {}, kRetries);
        if (!samples) {
            // A failure forgets the position, so the next read seeks again; part of out may
            // already be written.
            next_ = -1;
            return false;
        }
        std::memcpy(out + std::size_t(i) * kAudioSectorBytes, samples, kAudioSectorBytes);
    }
    next_ = first + lsn_t(count);
    return true;
}

} // namespace detail

} // namespace drives
