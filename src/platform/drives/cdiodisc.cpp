// Discs read by sectors: ISO 9660 images, video CD images (.cue with its .bin)
// and optical drives. libcdio and libiso9660 fetch the sectors; the volume
// descriptors and directories are parsed by iso9660.cpp, so that Form 2 files (a video
// CD's MPEG tracks, which a mounted file system cannot read) come out as raw
// sectors stripped to their user data. Audio tracks show in the root as
// "TrackNN.cda", read as WAV files.
#include "audiodisc.h"
#include "cdioaudio.h"
#include "chunkedreader.h"
#include "cuealbum.h"
#include "cuesheet.h"
#include "disc.h"
#include "dvddisc.h"
#include "iso9660.h"
#include "table.h"

#include "platform/textcodec.h"

#include <cdio/cdio.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drives {
namespace {

Q_LOGGING_CATEGORY(lcCdio, "zantor.drives.cdio", QtWarningMsg)

using iso9660::kForm1;
using iso9660::kForm2;
using iso9660::Layout;
using iso9660::Record;
using iso9660::Sectors;

constexpr int kMode2Raw = 2336; // what libcdio reads of a Mode 2 sector: subheader, data, EDC
constexpr int kSubheader = 8;
constexpr std::uint32_t kReadOnlyVolume = 0x00080000;
constexpr std::uint32_t kUnicodeOnDisk = 0x00000004;
constexpr std::uint32_t kCasePreserved = 0x00000002;

// libcdio reports every unreadable image on stderr; send it to a logging
// category that is silent unless asked for.
void routeLibcdioLog(cdio_log_level_t level, const char *message)
{
    qCDebug(lcCdio, "libcdio (%d): %s", int(level), message);
}

void quietLibcdio()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(routeLibcdioLog); });
}

// An ISO 9660 image file of 2048-byte sectors; it has no Form 2 sectors.
class ImageSectors final : public Sectors
{
public:
    explicit ImageSectors(iso9660_t *iso) : iso_(iso) {}
    ~ImageSectors() override { iso9660_close(iso_); }

protected:
    bool readForm1(lsn_t lsn, unsigned count, unsigned char *out) override
    {
        return iso9660_iso_seek_read(iso_, out, lsn, long(count)) == long(count) * kForm1;
    }
    bool readForm2(lsn_t, unsigned, unsigned char *, unsigned char *) override { return false; }

private:
    iso9660_t *iso_;
};

// A disc image with its cue sheet, or an optical drive.
class CdioSectors final : public Sectors
{
public:
    // `links`: a folder the image was opened through, kept while it is read.
    explicit CdioSectors(CdIo_t *cdio, std::unique_ptr<QTemporaryDir> links = nullptr,
                         bool device = false)
        : cdio_(cdio), links_(std::move(links))
    {
        if (device)
            paranoia_ = std::make_unique<detail::ParanoiaReader>(cdio_);
    }
    ~CdioSectors() override
    {
        paranoia_.reset();
        cdio_destroy(cdio_);
    }
    CdIo_t *Handle() const { return cdio_; }

protected:
    bool readForm1(lsn_t lsn, unsigned count, unsigned char *out) override
    {
        return cdio_read_data_sectors(cdio_, out, lsn, kForm1, count) == DRIVER_OP_SUCCESS;
    }
    bool readForm2(lsn_t lsn, unsigned count, unsigned char *out, unsigned char *submodes) override
    {
        raw_.resize(std::size_t(count) * kMode2Raw);
        if (cdio_read_mode2_sectors(cdio_, raw_.data(), lsn, true, count) != DRIVER_OP_SUCCESS)
            return false;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned char *sector = raw_.data() + std::size_t(i) * kMode2Raw;
            std::memcpy(out + std::size_t(i) * kForm2, sector + kSubheader, kForm2);
            if (submodes)
                submodes[i] = sector[2];
        }
        return true;
    }
    // A drive's sectors go through paranoia; an image's are read as they are.
    // Everything up to this call is the same for both.
    bool readAudio(lsn_t lsn, unsigned count, unsigned char *out) override
    {
        if (paranoia_)
            return paranoia_->Read(lsn, count, out);
        return cdio_read_audio_sectors(cdio_, out, lsn, count) == DRIVER_OP_SUCCESS;
    }

private:
    CdIo_t *cdio_;
    std::unique_ptr<QTemporaryDir> links_;
    std::unique_ptr<detail::ParanoiaReader> paranoia_;
    std::vector<unsigned char> raw_;
};

// A file's extent as the engine reads it: user data only, Form 1 files to
// their recorded length. A Form 2 file (a video CD track) is its sectors of
// 2324 bytes without the empty sectors of the track's front and rear margins,
// so the engine gets exactly the MPEG program stream.
class ExtentReader final : public ChunkedReader
{
public:
    ExtentReader(std::shared_ptr<Sectors> sectors, const Record &file)
        : ChunkedReader(file.form2 ? kForm2 : kForm1, kChunk), sectors_(std::move(sectors)),
          first_(file.lsn), form2_(file.form2)
    {
        // A Form 2 file's recorded length counts 2048 bytes for each sector.
        sectorCount_ = (std::int64_t(file.size) + kForm1 - 1) / kForm1;
        if (form2_)
            trimMargins();
        SetSize(form2_ ? sectorCount_ * kForm2 : std::int64_t(file.size));
    }

private:
    static constexpr std::int64_t kChunk = 32; // sectors fetched at a time

    // A sector that carries video, audio or data; margins carry none.
    static bool carriesData(unsigned char submode) { return submode & 0x0E; }

    // Finds the first and the last sector that carry data. A margin that
    // cannot be read is kept: the reads then report the error.
    void trimMargins()
    {
        std::vector<unsigned char> data(std::size_t(kChunk) * kForm2);
        unsigned char submodes[kChunk];
        std::int64_t lead = 0;
        for (; lead < sectorCount_; lead += kChunk) {
            const std::int64_t n = std::min(kChunk, sectorCount_ - lead);
            if (!sectors_->ReadForm2(first_ + lsn_t(lead), unsigned(n), data.data(), submodes))
                return;
            const auto hit = std::find_if(submodes, submodes + n, carriesData);
            if (hit != submodes + n) {
                lead += hit - submodes;
                break;
            }
        }
        lead = std::min(lead, sectorCount_);
        std::int64_t end = sectorCount_; // one past the last sector with data
        while (end > lead) {
            const std::int64_t from = std::max(lead, end - kChunk);
            const std::int64_t n = end - from;
            if (!sectors_->ReadForm2(first_ + lsn_t(from), unsigned(n), data.data(), submodes))
                return;
            const auto hit = std::find_if(std::make_reverse_iterator(submodes + n),
                                          std::make_reverse_iterator(submodes), carriesData);
            if (hit != std::make_reverse_iterator(submodes)) {
                end = from + (hit.base() - submodes);
                break;
            }
            end = from;
        }
        first_ += lsn_t(lead);
        sectorCount_ = end - lead;
    }

    bool Fetch(std::int64_t sector, std::int64_t count, std::vector<unsigned char> &chunk) override
    {
        const lsn_t lsn = first_ + lsn_t(sector);
        return form2_ ? sectors_->ReadForm2(lsn, unsigned(count), chunk.data())
                      : sectors_->ReadForm1(lsn, unsigned(count), chunk.data());
    }

    std::shared_ptr<Sectors> sectors_;
    lsn_t first_;
    bool form2_;
    std::int64_t sectorCount_ = 0;
};

class CdioDisc final : public Disc
{
public:
    CdioDisc(std::shared_ptr<Sectors> sectors, const QString &path, AudioToc toc)
        : sectors_(std::move(sectors)), dvd_(MakeDvdVolume(path))
    {
        if (toc.HasAudio()) {
            audio_ = std::make_shared<AudioDisc>(
                std::move(toc),
                [keep = sectors_](std::int32_t first, unsigned count, unsigned char *out) {
                    return keep->ReadAudio(lsn_t(first), count, out);
                });
        }
    }

    QList<Entry> Entries(const QString &folder, bool *found) override
    {
        if (found)
            *found = false;
        const auto layout = ReadLayout(*sectors_);
        const bool root = QString(folder).remove(u'/').isEmpty();
        QList<Entry> entries;
        if (layout) {
            const auto dir = Resolve(*sectors_, *layout, folder);
            QList<Record> records;
            if (!dir || !dir->folder || !ReadDirectory(*sectors_, *dir, layout->joliet, records))
                return {};
            entries.reserve(records.size());
            for (const Record &r : records)
                entries.append({r.name, r.folder, r.hidden});
        } else if (!root || !audio_) {
            return {};
        }
        if (root && audio_) {
            for (const AudioTrack &t : audio_->Toc().tracks)
                if (t.audio)
                    entries.append({CdaName(t.number), false, false});
        }
        if (found)
            *found = true;
        return entries;
    }

    std::unique_ptr<Reader> Open(const QString &file) override
    {
        if (const AudioTrack *track = audio_ ? audio_->Toc().Find(CdaTrack(file)) : nullptr;
            track && track->audio)
            return AudioWaveReader(audio_, track->start, track->sectors);
        const auto layout = ReadLayout(*sectors_);
        if (!layout)
            return nullptr;
        const auto rec = Resolve(*sectors_, *layout, file);
        if (!rec || rec->folder)
            return nullptr;
        auto raw = std::make_unique<ExtentReader>(sectors_, *rec);
        if (!IsDvdVob(file))
            return raw;
        return OpenDvdVob(dvd_, file, rec->size, std::move(raw), [&](const QString &name) {
            const auto part = Resolve(*sectors_, *layout, QStringLiteral("VIDEO_TS/") + name);
            return part && !part->folder ? std::int64_t(part->size) : std::int64_t(-1);
        });
    }

    bool Volume(VolumeInfo &info) override
    {
        info = {};
        const auto layout = ReadLayout(*sectors_);
        if (!layout && audio_) {
            // An audio CD has no volume descriptor: its tracks tell it apart.
            info.label = "Audio CD";
            info.serial = TocSerial(audio_->Toc());
            info.fileSystem = "CDFS";
            info.componentLength = 110;
            info.flags = kReadOnlyVolume;
            return true;
        }
        if (!layout)
            return false;
        info.label = VolumeLabel(*layout);
        info.serial = DescriptorSerial(layout->chosen.data());
        if (layout->udf) {
            info.fileSystem = "UDF";
            info.componentLength = 255;
            info.flags = kReadOnlyVolume | kUnicodeOnDisk | kCasePreserved;
        } else {
            info.fileSystem = "CDFS";
            info.componentLength = 110;
            info.flags = kReadOnlyVolume | (layout->joliet ? kUnicodeOnDisk : 0);
        }
        return true;
    }

    std::shared_ptr<AudioDisc> Audio() override { return audio_; }

private:
    std::shared_ptr<Sectors> sectors_;
    std::shared_ptr<DvdVolume> dvd_; // DVD-Video files go through libdvdread
    std::shared_ptr<AudioDisc> audio_;
};

bool isDevice(const QString &path, bool *exists)
{
    struct stat st;
    *exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    return *exists && (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode));
}

} // namespace

std::uint32_t DescriptorSerial(const unsigned char *descriptor)
{
    unsigned char sums[4] = {};
    for (int i = 0; i < kForm1; ++i)
        sums[i % 4] = static_cast<unsigned char>(sums[i % 4] + descriptor[i]);
    return std::uint32_t(sums[0]) << 24 | std::uint32_t(sums[1]) << 16 |
           std::uint32_t(sums[2]) << 8 | std::uint32_t(sums[3]);
}

static void takeCueText(AudioToc &toc, const CueSheet &sheet)
{
    toc.title = sheet.title;
    toc.performer = sheet.performer;
    for (AudioTrack &track : toc.tracks) {
        track.title.clear();
        track.performer.clear();
        for (const CueTrack &named : sheet.tracks)
            if (named.number == track.number) {
                track.title = named.title;
                track.performer = named.performer;
            }
    }
}

// libcdio takes a cue sheet's data file to be the sheet's own name with .bin,
// whatever its FILE line says ("Movie.cue" naming "image.bin" would not open).
// When the names differ, the sheet is opened through a folder of links that
// gives libcdio the names it expects.
std::shared_ptr<Sectors> openCue(const QString &cue)
{
    const QStringList data = ReadCue(cue).dataFiles;
    const QString expected = cue.left(cue.size() - 4) + QStringLiteral(".bin");
    QFile file(cue);
    // Nor does libcdio read a sheet that starts with a byte-order mark, or one
    // in UTF-16: it reads a copy in UTF-8.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(kMaxCueBytes) : QByteArray();
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const bool marked = utf16 || bytes.startsWith("\xEF\xBB\xBF");
    if (!marked && (data.size() != 1 || data.first() == expected)) {
        CdIo_t *cdio = cdio_open_cue(QFile::encodeName(cue).constData());
        return cdio ? std::make_shared<CdioSectors>(cdio) : nullptr;
    }
    auto links = std::make_unique<QTemporaryDir>();
    const QString sheet = links->filePath(QStringLiteral("disc.cue"));
    bool made = links->isValid();
    if (made && marked) {
        QFile copy(sheet);
        made = copy.open(QIODevice::WriteOnly) &&
               copy.write(utf16 ? textcodec::Decode(bytes).toUtf8() : bytes.mid(3)) >= 0;
    } else if (made) {
        made = QFile::link(cue, sheet);
    }
    if (!made || (data.size() == 1 &&
                  !QFile::link(data.first(), links->filePath(QStringLiteral("disc.bin")))))
        return nullptr;
    CdIo_t *cdio = cdio_open_cue(QFile::encodeName(sheet).constData());
    return cdio ? std::make_shared<CdioSectors>(cdio, std::move(links)) : nullptr;
}

std::unique_ptr<Disc> OpenCdioDisc(const QString &imageOrDevice)
{
    if (imageOrDevice.isEmpty())
        return nullptr;
    quietLibcdio();
    const QByteArray path = QFile::encodeName(imageOrDevice);
    bool exists = false;
    const bool device = isDevice(imageOrDevice, &exists);
    if (!exists)
        return nullptr;
    std::shared_ptr<Sectors> sectors;
    if (device) {
        if (CdIo_t *cdio = cdio_open(path.constData(), DRIVER_DEVICE))
            sectors = std::make_shared<CdioSectors>(cdio, nullptr, true);
    } else if (imageOrDevice.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive)) {
        // A sheet over audio files is an album, played as an audio CD.
        if (const CueSheet sheet = ReadCue(imageOrDevice); sheet.audioFiles)
            return OpenCueAlbum(sheet);
        sectors = openCue(imageOrDevice);
    } else if (QFileInfo(imageOrDevice).isFile()) {
        if (iso9660_t *iso = iso9660_open(path.constData()))
            sectors = std::make_shared<ImageSectors>(iso);
    }
    if (!sectors)
        return nullptr;
    AudioToc toc;
    if (const auto *cdio = dynamic_cast<CdioSectors *>(sectors.get()))
        toc = detail::ReadToc(cdio->Handle());
    // libcdio reads a sheet's titles as Latin-1; the sheet's own reading
    // (UTF-8 or GB18030) names the disc and its tracks instead.
    if (!device && imageOrDevice.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
        takeCueText(toc, ReadCue(imageOrDevice));
    if (!toc.HasAudio() && !ReadLayout(*sectors))
        return nullptr;
    return std::make_unique<CdioDisc>(std::move(sectors), imageOrDevice, std::move(toc));
}

MediaChange DeviceMediaChange(const QString &device)
{
    bool exists = false;
    if (!isDevice(device, &exists))
        return exists ? MediaChange::No : MediaChange::Yes;
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return MediaChange::Unknown;
    const int changed = ::ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT);
    ::close(fd);
    if (changed < 0)
        return MediaChange::Unknown;
    return changed ? MediaChange::Yes : MediaChange::No;
}

} // namespace drives
