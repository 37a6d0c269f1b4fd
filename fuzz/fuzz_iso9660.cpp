// ISO 9660 volumes from plain bytes: the input is the disc from sector 16 on
// (where the volume descriptors start), read as the drive layer reads a disc:
// the descriptors, the label, every directory of the tree and a few lookups.
#include "platform/drives/iso9660.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using namespace drives::iso9660;

constexpr Lsn kFirstDescriptor = 16;

// Sectors 0 to 15 are empty; the input follows, its last sector padded with
// zeros; anything past it cannot be read.
class InputSectors final : public Sectors
{
public:
    InputSectors(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

protected:
    bool readForm1(Lsn lsn, unsigned count, unsigned char *out) override
    {
        for (unsigned i = 0; i < count; ++i, out += kForm1) {
            const std::int64_t sector = std::int64_t(lsn) + i;
            if (sector < 0)
                return false;
            if (sector < kFirstDescriptor) {
                std::memset(out, 0, kForm1);
                continue;
            }
            const std::uint64_t at = std::uint64_t(sector - kFirstDescriptor) * kForm1;
            if (at >= size_)
                return false;
            const std::size_t n = std::min<std::uint64_t>(kForm1, size_ - at);
            std::memcpy(out, data_ + at, n);
            std::memset(out + n, 0, kForm1 - n);
        }
        return true;
    }
    bool readForm2(Lsn, unsigned, unsigned char *, unsigned char *) override { return false; }

private:
    const std::uint8_t *data_;
    std::size_t size_;
};

// Every folder below dir, depth and count bounded as a player's listing is.
void walk(Sectors &sectors, const Record &dir, bool joliet, int depth, int &foldersLeft)
{
    QList<Record> records;
    if (depth <= 0 || foldersLeft-- <= 0 || !ReadDirectory(sectors, dir, joliet, records))
        return;
    for (const Record &r : records) {
        if (r.name.isEmpty())
            __builtin_trap(); // nameless records are left out
        if (r.folder)
            walk(sectors, r, joliet, depth - 1, foldersLeft);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    InputSectors sectors(data, size);
    const auto layout = ReadLayout(sectors);
    if (!layout)
        return 0;
    if (VolumeLabel(*layout).size() > 11)
        __builtin_trap();
    int foldersLeft = 64;
    walk(sectors, layout->root, layout->joliet, 8, foldersLeft);
    for (const char *path : {"MPEGAV", "VIDEO_TS/VIDEO_TS.IFO", "mpegav/../VIDEO_TS", "a/b/c"})
        Resolve(sectors, *layout, QString::fromLatin1(path));
    return 0;
}
