#include "iso9660.h"

#include <cdio/iso9660.h>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace drives::iso9660 {

static_assert(std::is_same_v<Lsn, lsn_t>, "sector numbers are libcdio's");

namespace {

constexpr Lsn kFirstDescriptor = 16;
// Volume descriptors and UDF recognition structures that are looked at.
constexpr int kMaxDescriptors = 64;
// A directory larger than this is taken as a damaged disc, not read.
constexpr std::uint32_t kMaxDirectory = 16u << 20;

std::uint32_t le32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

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
    root.lsn = Lsn(le32(r + 2));
    root.size = le32(r + 10);
    return root;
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
        rec.lsn = Lsn(le32(r + 2));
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

} // namespace

std::optional<Layout> ReadLayout(Sectors &sectors)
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

// The sectors are read a few at a time, so a damaged record claiming a huge
// directory fails at its first missing sector instead of costing its whole
// size in memory first.
bool ReadDirectory(Sectors &sectors, const Record &dir, bool joliet, QList<Record> &out)
{
    if (dir.size == 0 || dir.size > kMaxDirectory)
        return dir.size == 0;
    constexpr unsigned kChunk = 16;
    const unsigned count = (dir.size + kForm1 - 1) / kForm1;
    std::vector<unsigned char> data(std::size_t(std::min(count, kChunk)) * kForm1);
    for (unsigned first = 0; first < count; first += kChunk) {
        const unsigned n = std::min(kChunk, count - first);
        const std::int64_t lsn = std::int64_t(dir.lsn) + first;
        if (lsn > std::numeric_limits<Lsn>::max() || !sectors.ReadForm1(Lsn(lsn), n, data.data()))
            return false;
        for (unsigned s = 0; s < n; ++s) {
            if (!parseDirectorySector(data.data() + std::size_t(s) * kForm1, joliet, out))
                return false;
        }
    }
    return true;
}

std::optional<Record> Resolve(Sectors &sectors, const Layout &layout, const QString &path)
{
    Record at = layout.root;
    const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (!at.folder)
            return std::nullopt;
        QList<Record> records;
        if (!ReadDirectory(sectors, at, layout.joliet, records))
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

QByteArray VolumeLabel(const Layout &layout)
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

} // namespace drives::iso9660
