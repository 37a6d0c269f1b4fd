// The drive table behind the public calls: which letter is backed by what,
// and, per drive, the disc opened on it and its volume facts, both kept until
// the medium changes. Every call runs under one lock.
#pragma once

#include "disc.h"
#include "drives.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QElapsedTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace drives::detail {

// What the backing path held when last looked at.
struct Stamp
{
    enum Kind { Missing, Folder, File, Device, Other } kind = Missing;
    QString canonical;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    // A cue sheet's data files, size and time each: a .bin copied in after
    // its .cue is another medium.
    std::vector<std::int64_t> companions;
    bool operator==(const Stamp &) const = default;
};
Stamp StampOf(const QString &path);

struct Drive
{
    Backing backing;
    Stamp stamp;
    bool stamped = false;
    // The disc on the medium; null when none could be opened. Valid while
    // `discTried`.
    std::unique_ptr<Disc> disc;
    bool discTried = false;
    // The drive was still loading its disc when it could not be read: try
    // again at the next look, its change flag having been spent.
    bool retry = false;
    // Since the medium was last taken as new: a drive that cannot say whether
    // its medium changed is read again only after a while.
    QElapsedTimer sinceRead;
    bool volumeRead = false;
    bool volumeOk = false;
    VolumeInfo volume;
};

// Fixed (and remote, RAM) drives map their folder straight onto Linux paths;
// removable and optical drives hold a disc, read through a Disc.
bool IsLinuxFolder(const Backing &backing);

// The lock every public call takes.
std::mutex &TableLock();
// The drive of a letter (either case), null for no such root. Builds the
// machine's table on first use. Call with the lock held.
Drive *FindDrive(char letter);
// Drops what is cached about the medium when it changed since the last look.
void Refresh(Drive &drive);
// The disc on the drive's medium (opened on demand), null when there is none.
// Refreshes first.
Disc *CurrentDisc(Drive &drive);

// How long a drive that cannot answer the media-changed query keeps the disc
// it read: about as long as a person takes to swap discs.
constexpr std::chrono::milliseconds kUnansweredRecheck{5000};
// Test seams: the interval in force, and how many times a disc has been read
// from its medium (its descriptors and directories opened afresh).
void SetUnansweredRecheck(std::chrono::milliseconds interval);
int DiscReads();

// The kernel's optical devices ("/dev/sr0", ...) from the text of
// /proc/sys/dev/cdrom/info, in device-number order.
QStringList KernelOpticalDevices(const QByteArray &info);

// A path with a drive letter split into its letter (lower case) and the path
// inside the drive, "/"-separated, without leading slash; "." dropped, ".."
// going up but never above the root. False without a drive letter.
bool SplitDrivePath(const QString &path, char *letter, QString *inside);

// The letter of a root path ("d:\", "D:/", "d:"), 0 when it is not one.
char RootLetter(const QString &rootPath);

// True when `name` matches any of the ";"-separated wildcard patterns ("*"
// and "?"), letter case ignored. "*.*" matches every name, dotted or not.
bool MatchesPatterns(const QString &name, const QString &patterns);

} // namespace drives::detail
