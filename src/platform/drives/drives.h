// Drive letters over Linux. c: is the root file system; the optical drives
// take the letters from d: on (a disc image or folder named by ZANTOR_CDROM
// first, then the kernel's drives in its order); every other letter is no
// such root. Paths that start with a drive letter ("d:\MPEGAV\AVSEQ01.DAT",
// either slash, names matched without regard to letter case) go through this
// layer; every other path is a plain Linux path.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>

namespace drives {

// Drive-type codes, as the drive-type query reports them.
enum DriveType : int {
    dtUnknown = 0,
    dtNoRoot = 1,
    dtRemovable = 2,
    dtFixed = 3,
    dtRemote = 4,
    dtCdRom = 5,
    dtRamDisk = 6,
};

// What the volume query reports of the medium in a drive.
struct VolumeInfo
{
    QByteArray label; // at most 11 bytes
    std::uint32_t serial = 0;
    std::uint32_t componentLength = 0;
    std::uint32_t flags = 0;
    QByteArray fileSystem; // "CDFS" for ISO 9660, "UDF"; at most 11 bytes
};

// The drive type of a root path such as "d:\" (either case, either slash).
int GetDriveType(const QString &rootPath);

// The volume facts of the medium under a root path. False, with `info`
// cleared, when there is no readable medium. Cheap enough to call on every
// poll: a disc is read again only when its drive reports a media change (or
// an image's file changed).
bool GetVolumeInformation(const QString &rootPath, VolumeInfo &info);

// True when the path starts with a drive letter and a colon.
bool HasDriveLetter(const QString &path);
// The root path of a drive letter: 'd' gives "d:\".
QString RootPath(char letter);
// A file or folder at a path, with or without a drive letter.
bool FileExists(const QString &path);
bool DirectoryExists(const QString &path);
// Names (no folder) of the plain files of a folder that match any of the
// ";"-separated patterns ("*.DAT;*.AVI"), letter case ignored in names and
// patterns alike; hidden files left out; sorted without regard to case.
QStringList ListFiles(const QString &folder, const QString &patterns);
// A name in a folder: "d:\MPEGAV" + "AVSEQ01.DAT" gives "d:\MPEGAV\AVSEQ01.DAT";
// a Linux folder takes a slash.
QString JoinPath(const QString &folder, const QString &name);

// Sequential reading of a file that only this layer can read (a file inside a
// disc image or on a disc read by sectors), as the engine's stream callback
// wants it. Reads return the bytes read, 0 at the end, -1 on an error.
class Reader
{
public:
    virtual ~Reader() = default;
    virtual std::int64_t Read(char *buffer, std::int64_t size) = 0;
    virtual bool Seek(std::int64_t offset) = 0;
    virtual std::int64_t Size() const = 0;
};

// How the engine reaches a file: a Linux path it opens itself (`local`), or a
// reader of this layer. Neither when the file is not there.
struct Source
{
    QString local;
    std::unique_ptr<Reader> reader;
    bool ok() const { return !local.isEmpty() || reader; }
};
Source OpenSource(const QString &path);

// A file on a disc the desktop has mounted that the kernel cannot read (a video
// CD's Form 2 tracks): a reader of the same file through the disc's sectors.
// Null when the kernel reads it, or it is not on a mounted optical disc.
std::unique_ptr<Reader> ReaderForMountedDisc(const QString &path);

// Where a path is mounted, from a mount table in the /proc/self/mountinfo form.
struct MountedOn
{
    QString mountPoint;
    QString fileSystem;
    QString source;
};
MountedOn MountOf(const QByteArray &mountinfo, const QString &path);

// The tray of an optical drive (the letter in either case). Failures are
// ignored: the caller cannot tell.
void OpenTray(char letter);
void CloseTray(char letter);
// The letter of the first optical drive (lower case), 0 when there is none.
char FirstOpticalDrive();
// The letter of the first optical drive with a tray: a real drive, not an
// image or folder standing in for one. 0 when there is none.
char TrayDrive();

// What a desktop launch names for a disc: a disc image (.iso, .cue), an
// optical device ("/dev/sr0", or a link to one), the folder an optical disc is
// mounted on, or a folder laid out as a disc (with MPEGAV or VIDEO_TS in it).
// Gives what backs that disc as a drive: the device of a mounted optical disc,
// else the path itself, absolute. Empty for anything else.
QString LaunchedDisc(const QString &path);
// Makes the disc at `backing` the first optical drive (d:), the drives from d:
// on moving one letter further. Nothing when d: holds it already. True when
// the drives changed.
bool PutDiscFirst(const QString &backing);

// Test seam: a drive table in place of the machine's. Each lower-case letter
// maps to what backs it: a folder, a disc image (.iso, .cue with its .bin) or
// a device path, or nothing (an empty drive of that type). Letters that are
// not in the table are no such root; c: is not added.
struct Backing
{
    int type = dtNoRoot;
    QString path; // empty: no medium
    // A folder read through readers, as a disc image is, so the engine's
    // stream path can be tested without images.
    bool readThrough = false;
};
using Table = std::map<char, Backing>;

// The machine's own table, as built on first use: c: the root file system, then
// from d: the image or folder named by ZANTOR_CDROM, then the kernel's optical
// drives. Fixed drives map their folder straight onto Linux paths.
Table MachineTable();

// Tables nest last in, first out: destroy a table before making the next one
// (a second table made first is undone when the first one goes).
class ScopedTable
{
public:
    explicit ScopedTable(Table table);
    ~ScopedTable();
    ScopedTable(const ScopedTable &) = delete;
    ScopedTable &operator=(const ScopedTable &) = delete;
    // A disc goes in, comes out or is swapped while the table is in place.
    void SetBacking(char letter, Backing backing);
};

} // namespace drives
