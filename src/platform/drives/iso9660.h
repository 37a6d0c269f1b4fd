// ISO 9660 volumes, Joliet's names included, read from sectors: the volume
// descriptors, the directories and the lookup of a path. Where the sectors come
// from (an image, a cue sheet, a drive) is the caller's.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace drives::iso9660 {

inline constexpr int kForm1 = 2048; // user data of a Form 1 (or Mode 1) sector
inline constexpr int kForm2 = 2324; // user data of a Mode 2 Form 2 sector

using Lsn = std::int32_t; // a logical sector number, as libcdio counts them

// Where sectors come from. Readers of a disc may run on the engine's stream
// thread while the UI thread lists or polls the same disc, so reads are
// serialised here.
class Sectors
{
public:
    virtual ~Sectors() = default;
    // `count` sectors of 2048 bytes of user data each.
    bool ReadForm1(Lsn lsn, unsigned count, unsigned char *out)
    {
        std::lock_guard lock(mutex_);
        return readForm1(lsn, count, out);
    }
    // `count` Mode 2 Form 2 sectors, 2324 bytes of user data each, and the
    // submode byte of each sector's subheader when `submodes` is given.
    bool ReadForm2(Lsn lsn, unsigned count, unsigned char *out, unsigned char *submodes = nullptr)
    {
        std::lock_guard lock(mutex_);
        return readForm2(lsn, count, out, submodes);
    }
    // `count` audio sectors of 2352 bytes each.
    bool ReadAudio(Lsn lsn, unsigned count, unsigned char *out)
    {
        std::lock_guard lock(mutex_);
        return readAudio(lsn, count, out);
    }

protected:
    virtual bool readForm1(Lsn lsn, unsigned count, unsigned char *out) = 0;
    virtual bool readForm2(Lsn lsn, unsigned count, unsigned char *out,
                           unsigned char *submodes) = 0;
    virtual bool readAudio(Lsn, unsigned, unsigned char *) { return false; }

private:
    std::mutex mutex_;
};

// One directory record of the tree in use.
struct Record
{
    QString name;
    bool folder = false;
    bool hidden = false;
    bool form2 = false;
    Lsn lsn = 0;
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

// The volume descriptors of a disc; nothing when it has no ISO 9660 volume.
std::optional<Layout> ReadLayout(Sectors &sectors);

// The records of a directory, "." and ".." left out. False when its sectors
// cannot be read or are not a directory's.
bool ReadDirectory(Sectors &sectors, const Record &dir, bool joliet, QList<Record> &out);

// The record at a "/"-separated path from the root, names matched without
// regard to letter case.
std::optional<Record> Resolve(Sectors &sectors, const Layout &layout, const QString &path);

// The volume's label as the drive layer gives it: at most 11 bytes, in UTF-8
// for a Joliet volume.
QByteArray VolumeLabel(const Layout &layout);

} // namespace drives::iso9660
