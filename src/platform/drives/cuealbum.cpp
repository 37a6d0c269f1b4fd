#include "cuealbum.h"

#include "decodedaudio.h"

#include <QLoggingCategory>

#include <algorithm>
#include <mutex>

namespace drives {

namespace {

Q_LOGGING_CATEGORY(lcAlbum, "zantor.drives.album", QtWarningMsg)

// Decoders kept open per file. The engine reads the playing track and, ahead
// of its end, the one cued after it: one decoder serves both, as the second
// starts where the first ends. Another comes in for a place far from what
// it has decoded (a seek).
constexpr std::size_t kDecodersPerFile = 2;

// The album's sound: its files' frames one after the other, read by sector.
class AlbumSamples
{
public:
    struct File
    {
        QString path;
        std::int64_t offset = 0; // its first frame on the album's timeline
        std::int64_t frames = 0;
        std::vector<std::unique_ptr<DecodedAudio>> decoders;
        std::vector<std::uint64_t> used; // when each decoder was last read
    };
    explicit AlbumSamples(std::vector<File> files) : files_(std::move(files)) {}

    bool Read(std::int32_t first, unsigned count, unsigned char *out)
    {
        std::lock_guard lock(mutex_);
        const std::int64_t from = std::int64_t(first) * kFramesPerSector;
        const std::int64_t to = from + std::int64_t(count) * kFramesPerSector;
        std::fill(out, out + std::size_t(count) * kAudioSectorBytes, 0);
        bool ok = true;
        for (File &f : files_) {
            const std::int64_t a = std::max(from, f.offset);
            const std::int64_t b = std::min(to, f.offset + f.frames);
            if (a >= b)
                continue;
            DecodedAudio *d = decoderAt(f, a - f.offset);
            ok = d && d->Read(a - f.offset, b - a, out + (a - from) * kCdFrameBytes) && ok;
        }
        return ok;
    }

private:
    // The decoder that reads `at` without a seek (the one that has decoded
    // furthest, when both can), else a new one, else the one read least lately.
    DecodedAudio *decoderAt(File &f, std::int64_t at)
    {
        ++clock_;
        std::size_t pick = f.decoders.size();
        for (std::size_t i = 0; i < f.decoders.size(); ++i)
            if (f.decoders[i]->Reaches(at) &&
                (pick == f.decoders.size() || f.decoders[i]->Next() > f.decoders[pick]->Next()))
                pick = i;
        if (pick == f.decoders.size() && f.decoders.size() < kDecodersPerFile) {
            auto opened = DecodedAudio::Open(f.path);
            if (!opened) {
                qCWarning(lcAlbum) << "cannot decode" << f.path;
                return nullptr;
            }
            f.decoders.push_back(std::move(opened));
            f.used.push_back(0);
        } else if (pick == f.decoders.size()) {
            pick = std::size_t(std::min_element(f.used.begin(), f.used.end()) - f.used.begin());
        }
        f.used[pick] = clock_;
        return f.decoders[pick].get();
    }

    std::mutex mutex_; // the engine reads from its own threads
    std::vector<File> files_;
    std::uint64_t clock_ = 0;
};

class CueAlbumDisc final : public Disc
{
public:
    explicit CueAlbumDisc(std::shared_ptr<AudioDisc> audio) : audio_(std::move(audio)) {}

    QList<Entry> Entries(const QString &folder, bool *found) override
    {
        const bool root = QString(folder).remove(u'/').isEmpty();
        if (found)
            *found = root;
        QList<Entry> entries;
        if (root)
            for (const AudioTrack &t : audio_->Toc().tracks)
                entries.append({CdaName(t.number), false, false});
        return entries;
    }

    std::unique_ptr<Reader> Open(const QString &file) override
    {
        const AudioTrack *track = audio_->Toc().Find(CdaTrack(file));
        return track ? AudioWaveReader(audio_, track->start, track->sectors) : nullptr;
    }

    bool Volume(VolumeInfo &info) override
    {
        // As an audio CD: no volume descriptor, its tracks tell it apart.
        info = {};
        info.label = "Audio CD";
        info.serial = TocSerial(audio_->Toc());
        info.fileSystem = "CDFS";
        info.componentLength = 110;
        info.flags = 0x00080000; // read-only volume
        return true;
    }

    std::shared_ptr<AudioDisc> Audio() override { return audio_; }

private:
    std::shared_ptr<AudioDisc> audio_;
};

} // namespace

std::unique_ptr<Disc> OpenCueAlbum(const CueSheet &sheet)
{
    std::vector<AlbumSamples::File> files;
    std::vector<std::int64_t> lengths;
    std::int64_t offset = 0;
    for (const QString &path : sheet.dataFiles) {
        auto decoder = DecodedAudio::Open(path);
        if (!decoder)
            return nullptr;
        AlbumSamples::File f;
        f.path = path;
        f.offset = offset;
        f.frames = decoder->Frames();
        f.decoders.push_back(std::move(decoder));
        f.used.push_back(0);
        offset += f.frames;
        lengths.push_back(f.frames);
        files.push_back(std::move(f));
    }
    AudioToc toc = detail::AlbumToc(sheet, lengths);
    if (toc.tracks.empty())
        return nullptr;
    auto samples = std::make_shared<AlbumSamples>(std::move(files));
    auto audio = std::make_shared<AudioDisc>(
        std::move(toc), [samples](std::int32_t first, unsigned count, unsigned char *out) {
            return samples->Read(first, count, out);
        });
    return std::make_unique<CueAlbumDisc>(std::move(audio));
}

namespace detail {

AudioToc AlbumToc(const CueSheet &sheet, const std::vector<std::int64_t> &fileFrames)
{
    std::vector<std::int64_t> offsets{0};
    for (std::int64_t frames : fileFrames)
        offsets.push_back(offsets.back() + frames);
    AudioToc toc;
    toc.title = sheet.title;
    toc.performer = sheet.performer;
    for (const CueTrack &named : sheet.tracks) {
        if (named.file < 0 || std::size_t(named.file) >= fileFrames.size())
            continue;
        const std::int64_t at = std::int64_t(named.start) * kFramesPerSector;
        if (at >= fileFrames[std::size_t(named.file)])
            continue;
        AudioTrack t;
        t.number = named.number;
        // A file's frames need not fill whole sectors: a track starts at the
        // sector nearest its first frame.
        t.start = std::int32_t((offsets[std::size_t(named.file)] + at + kFramesPerSector / 2) /
                               kFramesPerSector);
        t.title = named.title;
        t.performer = named.performer;
        if (!toc.tracks.empty() && t.start <= toc.tracks.back().start)
            continue; // a sheet out of order: its later tracks are left out
        toc.tracks.push_back(t);
    }
    const auto end = std::int32_t((offsets.back() + kFramesPerSector - 1) / kFramesPerSector);
    for (std::size_t i = 0; i < toc.tracks.size(); ++i)
        toc.tracks[i].sectors =
            (i + 1 < toc.tracks.size() ? toc.tracks[i + 1].start : end) - toc.tracks[i].start;
    return toc;
}

} // namespace detail

} // namespace drives
