// Discs read by sectors: ISO 9660 images, video CD images (.cue with its .bin)
// and optical drives. libcdio and libiso9660 fetch the sectors; the volume
// descriptors and directories are parsed here, so that Form 2 files (a video
// CD's MPEG tracks, which a mounted file system cannot read) come out as raw
// sectors stripped to their user data. Audio tracks show in the root as
// "TrackNN.cda", read as WAV files.
#include "audiodisc.h"
#include "cdioaudio.h"
#include "chunkedreader.h"
#include "cuesheet.h"
#include "disc.h"
#include "dvddisc.h"
#include "table.h"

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

constexpr int kForm1 = 2048;    // user data of a Form 1 (or Mode 1) sector
constexpr int kForm2 = 2324;    // user data of a Mode 2 Form 2 sector
constexpr int kMode2Raw = 2336; // what libcdio reads of a Mode 2 sector: subheader, data, EDC
constexpr int kSubheader = 8;
constexpr lsn_t kFirstDescriptor = 16;
// Volume descriptors and UDF recognition structures that are looked at.
constexpr int kMaxDescriptors = 64;
// A directory larger than this is taken as a damaged disc, not read.
constexpr std::uint32_t kMaxDirectory = 16u << 20;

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

std::uint32_t le32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Where sectors come from. Readers of a disc may run on the engine's stream
// thread while the UI thread lists or polls the same disc, so reads are
// serialised here.
class Sectors
{
public:
    virtual ~Sectors() = default;
    // `count` sectors of 2048 bytes of user data each.
    bool ReadForm1(lsn_t lsn, unsigned count, unsigned char *out)
    {
        std::lock_guard lock(mutex_);
        return readForm1(lsn, count, out);
    }
    // `count` Mode 2 Form 2 sectors, 2324 bytes of user data each, and the
    // submode byte of each sector's subheader when `submodes` is given.
    bool ReadForm2(lsn_t lsn, unsigned count, unsigned char *out, unsigned char *submodes = nullptr)
    {
        std::lock_guard lock(mutex_);
        return readForm2(lsn, count, out, submodes);
    }
    // `count` audio sectors of 2352 bytes each.
    bool ReadAudio(lsn_t lsn, unsigned count, unsigned char *out)
    {
        std::lock_guard lock(mutex_);
        return readAudio(lsn, count, out);
    }

protected:
    virtual bool readForm1(lsn_t lsn, unsigned count, unsigned char *out) = 0;
    virtual bool readForm2(lsn_t lsn, unsigned count, unsigned char *out,
                           unsigned char *submodes) = 0;
    virtual bool readAudio(lsn_t, unsigned, unsigned char *) { return false; }

private:
    std::mutex mutex_;
};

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

// One directory record of the tree in use.
struct Record
{
    QString name;
    bool folder = false;
    bool hidden = false;
    bool form2 = false;
    lsn_t lsn = 0;
    std::uint32_t size = 0;
};

// What the volume descriptors say: the chosen descriptor (the one with the
// highest type code before the terminator), the root of the tree whose names
// are shown (Joliet's when there is one) and whether UDF is there too.
struct Layout
{
    std::vector<unsigned char> chosen;
    Record root;
    bool joliet = false;
    bool udf = false;
};

bool isJoliet(const unsigned char *svd)
{
    // The escape sequences of UCS-2 levels 1 to 3.
    const unsigned char *e = svd + 88;
    return e[0] == '%' && e[1] == '/' && (e[2] == '@' || e[2] == 'C' || e[2] == 'E');
}

Record rootOf(const unsigned char *descriptor)
{
    const unsigned char *r = descriptor + 156;
    Record root;
    root.folder = true;
    root.lsn = lsn_t(le32(r + 2));
    root.size = le32(r + 10);
    return root;
}

std::optional<Layout> readLayout(Sectors &sectors)
{
    std::vector<unsigned char> sector(kForm1);
    std::optional<Layout> layout;
    std::vector<unsigned char> primary, joliet;
    int bestType = -1;
    bool terminated = false;
    for (int i = 0; i < kMaxDescriptors; ++i) {
        if (!sectors.ReadForm1(kFirstDescriptor + i, 1, sector.data()))
            break;
        const auto id = QByteArray::fromRawData(reinterpret_cast<char *>(sector.data()) + 1, 5);
        if (id == "CD001") {
            if (terminated)
                continue;
            const int type = sector[0];
            if (type == 255) {
                terminated = true;
                continue;
            }
            if (type > bestType) {
                bestType = type;
                if (!layout)
                    layout.emplace();
                layout->chosen = sector;
            }
            if (type == 1 && primary.empty())
                primary = sector;
            else if (type == 2 && joliet.empty() && isJoliet(sector.data()))
                joliet = sector;
        } else if (id == "BEA01" || id == "BOOT2" || id == "CDW02") {
            continue;
        } else if (id == "NSR02" || id == "NSR03") {
            if (layout)
                layout->udf = true;
        } else {
            // TEA01 ends the recognition area; anything else is not a descriptor.
            break;
        }
    }
    if (!layout || primary.empty())
        return std::nullopt;
    layout->joliet = !joliet.empty();
    layout->root = rootOf(layout->joliet ? joliet.data() : primary.data());
    return layout;
}

QString recordName(const unsigned char *id, int length, bool joliet, bool folder)
{
    QString name;
    if (joliet) {
        name.reserve(length / 2);
        for (int i = 0; i + 1 < length; i += 2)
            name.append(QChar(char16_t(id[i] << 8 | id[i + 1])));
    } else {
        name = QString::fromLatin1(reinterpret_cast<const char *>(id), length);
    }
    const qsizetype version = name.indexOf(u';');
    if (version >= 0)
        name.truncate(version);
    // "README." is how ISO 9660 writes a file name without an extension.
    if (!folder && name.endsWith(u'.'))
        name.chop(1);
    return name;
}

// The records of one directory sector, "." and ".." left out. False when the
// sector is not a directory's.
bool parseDirectorySector(const unsigned char *sector, bool joliet, QList<Record> &out)
{
    // Records never cross a sector; a zero length pads to the next one.
    for (int at = 0; at < kForm1;) {
        const unsigned char *r = sector + at;
        const int length = r[0];
        if (length == 0)
            break;
        if (length < 34 || at + length > kForm1)
            return false;
        const int nameLength = r[32];
        if (33 + nameLength > length)
            return false;
        at += length;
        if (nameLength == 1 && (r[33] == 0 || r[33] == 1))
            continue;
        const unsigned flags = r[25];
        // An associated file (a resource fork) belongs to the file of its name.
        if (flags & 0x04)
            continue;
        Record rec;
        rec.hidden = flags & 0x01;
        rec.folder = flags & 0x02;
        rec.lsn = lsn_t(le32(r + 2));
        rec.size = le32(r + 10);
        rec.name = recordName(r + 33, nameLength, joliet, rec.folder);
        // The XA record of the system use area marks Form 2 files.
        const int su = 33 + nameLength + (nameLength % 2 == 0 ? 1 : 0);
        if (su + 14 <= length && r[su + 6] == 'X' && r[su + 7] == 'A') {
            const unsigned attributes = unsigned(r[su + 4]) << 8 | r[su + 5];
            rec.form2 = attributes & XA_ATTR_MODE2FORM2;
        }
        if (!rec.name.isEmpty())
            out.append(rec);
    }
    return true;
}

// The records of a directory, "." and ".." left out. False when its sectors
// cannot be read. The sectors are read a few at a time, so a damaged record
// claiming a huge directory fails at its first missing sector instead of
// costing its whole size in memory first.
bool readDirectory(Sectors &sectors, const Record &dir, bool joliet, QList<Record> &out)
{
    if (dir.size == 0 || dir.size > kMaxDirectory)
        return dir.size == 0;
    constexpr unsigned kChunk = 16;
    const unsigned count = (dir.size + kForm1 - 1) / kForm1;
    std::vector<unsigned char> data(std::size_t(std::min(count, kChunk)) * kForm1);
    for (unsigned first = 0; first < count; first += kChunk) {
        const unsigned n = std::min(kChunk, count - first);
        const std::int64_t lsn = std::int64_t(dir.lsn) + first;
        if (lsn > std::numeric_limits<lsn_t>::max() ||
            !sectors.ReadForm1(lsn_t(lsn), n, data.data()))
            return false;
        for (unsigned s = 0; s < n; ++s) {
            if (!parseDirectorySector(data.data() + std::size_t(s) * kForm1, joliet, out))
                return false;
        }
    }
    return true;
}

// The record at a "/"-separated path from the root, names matched without
// regard to letter case.
std::optional<Record> resolve(Sectors &sectors, const Layout &layout, const QString &path)
{
    Record at = layout.root;
    const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (!at.folder)
            return std::nullopt;
        QList<Record> records;
        if (!readDirectory(sectors, at, layout.joliet, records))
            return std::nullopt;
        const auto hit = std::find_if(records.cbegin(), records.cend(), [&](const Record &r) {
            return r.name.compare(part, Qt::CaseInsensitive) == 0;
        });
        if (hit == records.cend())
            return std::nullopt;
        at = *hit;
    }
    return at;
}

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

QByteArray volumeLabel(const Layout &layout)
{
    const unsigned char *id = layout.chosen.data() + 40;
    QByteArray label;
    if (layout.chosen[0] == 2 && isJoliet(layout.chosen.data())) {
        QString text;
        for (int i = 0; i + 1 < 32; i += 2)
            text.append(QChar(char16_t(id[i] << 8 | id[i + 1])));
        label = text.toUtf8();
    } else {
        label = QByteArray(reinterpret_cast<const char *>(id), 32);
    }
    while (label.endsWith(' ') || label.endsWith('\0'))
        label.chop(1);
    if (label.size() > 11) {
        qsizetype cut = 11;
        // Never leave half of a UTF-8 character behind.
        while (cut > 0 && (label[cut] & 0xC0) == 0x80)
            --cut;
        label.truncate(cut);
        while (label.endsWith(' '))
            label.chop(1);
    }
    return label;
}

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
        const auto layout = readLayout(*sectors_);
        const bool root = QString(folder).remove(u'/').isEmpty();
        QList<Entry> entries;
        if (layout) {
            const auto dir = resolve(*sectors_, *layout, folder);
            QList<Record> records;
            if (!dir || !dir->folder || !readDirectory(*sectors_, *dir, layout->joliet, records))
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
        const auto layout = readLayout(*sectors_);
        if (!layout)
            return nullptr;
        const auto rec = resolve(*sectors_, *layout, file);
        if (!rec || rec->folder)
            return nullptr;
        auto raw = std::make_unique<ExtentReader>(sectors_, *rec);
        if (!IsDvdVob(file))
            return raw;
        return OpenDvdVob(dvd_, file, rec->size, std::move(raw), [&](const QString &name) {
            const auto part = resolve(*sectors_, *layout, QStringLiteral("VIDEO_TS/") + name);
            return part && !part->folder ? std::int64_t(part->size) : std::int64_t(-1);
        });
    }

    bool Volume(VolumeInfo &info) override
    {
        info = {};
        const auto layout = readLayout(*sectors_);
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
        info.label = volumeLabel(*layout);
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
    // Nor does libcdio read a sheet that starts with a byte-order mark.
    const bool marked = file.open(QIODevice::ReadOnly) && file.read(3) == "\xEF\xBB\xBF";
    if (!marked && (data.size() != 1 || data.first() == expected)) {
        CdIo_t *cdio = cdio_open_cue(QFile::encodeName(cue).constData());
        return cdio ? std::make_shared<CdioSectors>(cdio) : nullptr;
    }
    auto links = std::make_unique<QTemporaryDir>();
    const QString sheet = links->filePath(QStringLiteral("disc.cue"));
    bool made = links->isValid();
    if (made && marked) {
        QFile copy(sheet);
        made = copy.open(QIODevice::WriteOnly) && copy.write(file.read(kMaxCueBytes)) >= 0;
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
    if (!toc.HasAudio() && !readLayout(*sectors))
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
