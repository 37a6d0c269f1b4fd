// DVD-Video files through libdvdread. libdvdread presents a title set's
// VTS_tt_1.VOB .. VTS_tt_9.VOB as one stream of blocks; each file is read as
// its own window of that stream.
#include "dvddisc.h"

#include "chunkedreader.h"

#include <dvdread/dvd_reader.h>

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace drives {

Q_LOGGING_CATEGORY(lcDvd, "zantor.drives.dvd", QtWarningMsg)

namespace {

constexpr std::int64_t kBlock = DVD_VIDEO_LB_LEN;
constexpr std::int64_t kChunk = 16; // blocks fetched at a time
// Packs looked at for a PES header before a file is taken as clear.
constexpr int kProbePacks = 32;

// libdvdread's messages (among them its banner when no decryption library is
// installed) go to a logging category that is silent unless asked for.
void routeLog(void *, dvd_logger_level_t level, const char *format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    qCDebug(lcDvd, "libdvdread (%d): %s", int(level), text);
}

const dvd_logger_cb kLogger = {routeLog};

// What a VIDEO_TS .VOB name says: VIDEO_TS.VOB is title 0's menu,
// VTS_tt_0.VOB title tt's menu, VTS_tt_n.VOB part n of title tt.
struct VobName
{
    int title = 0;
    int part = 0; // 0: the menu
};

std::optional<VobName> parseVobName(const QString &name)
{
    if (name.compare(QLatin1String("VIDEO_TS.VOB"), Qt::CaseInsensitive) == 0)
        return VobName{};
    static const QRegularExpression re(QStringLiteral("^VTS_(\\d\\d)_(\\d)\\.VOB$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch() || m.captured(1).toInt() == 0)
        return std::nullopt;
    return VobName{m.captured(1).toInt(), m.captured(2).toInt()};
}

QStringList pathParts(const QString &file)
{
    return QString(file).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
}

} // namespace

class DvdVolume
{
public:
    explicit DvdVolume(QString path) : path_(std::move(path)) {}
    ~DvdVolume()
    {
        if (dvd_)
            DVDClose(dvd_);
    }
    DvdVolume(const DvdVolume &) = delete;
    DvdVolume &operator=(const DvdVolume &) = delete;

    std::mutex &Lock() { return mutex_; }

    // The handle, opened on first use; null when libdvdread cannot open the
    // path. Call with the lock held.
    dvd_reader_t *Handle()
    {
        if (!tried_) {
            tried_ = true;
            dvd_ = DVDOpen2(nullptr, &kLogger, QFile::encodeName(path_).constData());
        }
        return dvd_;
    }

private:
    QString path_;
    std::mutex mutex_;
    dvd_reader_t *dvd_ = nullptr;
    bool tried_ = false;
};

namespace {

// One file's bytes: `size` bytes from block `first` of a libdvdread file.
class DvdReader final : public ChunkedReader
{
public:
    DvdReader(std::shared_ptr<DvdVolume> volume, dvd_file_t *file, std::int64_t first,
              std::int64_t size)
        : ChunkedReader(kBlock, kChunk), volume_(std::move(volume)), file_(file), first_(first)
    {
        SetSize(size);
    }
    ~DvdReader() override
    {
        std::lock_guard lock(volume_->Lock());
        DVDCloseFile(file_);
    }

private:
    bool Fetch(std::int64_t block, std::int64_t count, std::vector<unsigned char> &chunk) override
    {
        std::lock_guard lock(volume_->Lock());
        return DVDReadBlocks(file_, int(first_ + block), std::size_t(count), chunk.data()) == count;
    }

    std::shared_ptr<DvdVolume> volume_;
    dvd_file_t *file_;
    std::int64_t first_;
};

// Opens the file through libdvdread; null when libdvdread cannot give it
// (no UDF tree, a part missing, sizes that do not add up).
std::unique_ptr<Reader>
openThroughDvdread(const std::shared_ptr<DvdVolume> &volume, const VobName &vob, std::int64_t size,
                   const std::function<std::int64_t(const QString &)> &sizeOf)
{
    std::int64_t first = 0;
    for (int part = 1; part < vob.part; ++part) {
        const std::int64_t before = sizeOf(
            QStringLiteral("VTS_%1_%2.VOB").arg(vob.title, 2, 10, QLatin1Char('0')).arg(part));
        // libdvdread's stream ends at the first missing part.
        if (before < 0)
            return nullptr;
        first += before / kBlock;
    }
    const std::int64_t blocks = (size + kBlock - 1) / kBlock;
    std::lock_guard lock(volume->Lock());
    dvd_reader_t *dvd = volume->Handle();
    if (!dvd)
        return nullptr;
    dvd_file_t *file =
        DVDOpenFile(dvd, vob.title, vob.part == 0 ? DVD_READ_MENU_VOBS : DVD_READ_TITLE_VOBS);
    if (!file)
        return nullptr;
    if (first + blocks > DVDFileSize(file)) {
        DVDCloseFile(file);
        return nullptr;
    }
    return std::make_unique<DvdReader>(volume, file, first, size);
}

// The scrambling control bits of the first packet of a pack that has an
// MPEG-2 PES header; -1 when the pack has none.
int packScrambling(const unsigned char *pack, int length)
{
    if (length < 14 || pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA)
        return -1;
    if ((pack[4] & 0xC0) != 0x40) // not an MPEG-2 pack header
        return -1;
    int at = 14 + (pack[13] & 0x07);
    while (at + 6 < length) {
        if (pack[at] != 0 || pack[at + 1] != 0 || pack[at + 2] != 1)
            return -1;
        const unsigned id = pack[at + 3];
        const int packetLength = pack[at + 4] << 8 | pack[at + 5];
        // System header, stream map, padding, private stream 2 (the navigation
        // packets) and the like carry no PES header and are never scrambled.
        const bool hasHeader = (id >= 0xC0 && id <= 0xEF) || id == 0xBD || id == 0xFD;
        if (hasHeader && (pack[at + 6] & 0xC0) == 0x80)
            return (pack[at + 6] >> 4) & 0x03;
        at += 6 + packetLength;
    }
    return -1;
}

} // namespace

std::shared_ptr<DvdVolume> MakeDvdVolume(const QString &imageOrDevice)
{
    return std::make_shared<DvdVolume>(imageOrDevice);
}

bool IsDvdVob(const QString &file)
{
    const QStringList parts = pathParts(file);
    return parts.size() == 2 &&
           parts[0].compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0 &&
           parts[1].endsWith(QLatin1String(".VOB"), Qt::CaseInsensitive);
}

bool LooksScrambled(Reader &reader)
{
    std::vector<unsigned char> pack(kBlock);
    int scrambling = -1;
    for (int i = 0; i < kProbePacks && scrambling < 0; ++i) {
        const std::int64_t n = reader.Read(reinterpret_cast<char *>(pack.data()), kBlock);
        if (n <= 0)
            break;
        scrambling = packScrambling(pack.data(), int(n));
    }
    reader.Seek(0);
    return scrambling > 0;
}

std::unique_ptr<Reader> OpenDvdVob(const std::shared_ptr<DvdVolume> &volume, const QString &file,
                                   std::int64_t size, std::unique_ptr<Reader> raw,
                                   const std::function<std::int64_t(const QString &)> &sizeOf)
{
    std::unique_ptr<Reader> reader;
    const QStringList parts = pathParts(file);
    if (const auto vob = parts.isEmpty() ? std::nullopt : parseVobName(parts.last()))
        reader = openThroughDvdread(volume, *vob, size, sizeOf);
    if (!reader) {
        qCDebug(lcDvd) << "read by sectors:" << file;
        reader = std::move(raw);
    }
    if (reader && LooksScrambled(*reader)) {
        qCWarning(lcDvd) << "scrambled and no decryption available:" << file;
        return nullptr;
    }
    return reader;
}

} // namespace drives
