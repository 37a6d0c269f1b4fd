/*
 * Answers the drive-letter queries over the drive table. Each entry point splits a path into a
 * letter and the rest, takes the table lock and finds the drive, then goes one of two ways. A
 * drive backed by a plain Linux folder is answered by the file system itself (statvfs, QFileInfo,
 * QDir). Any other drive goes through its current Disc, whose entries, readers and volume facts
 * stand in for the file system. Paths without a drive letter skip the table and are treated as
 * Linux paths. A disc's volume facts are read once and kept on the drive while its volumeRead flag
 * stays set.
 */
#include "drives.h"

#include "audiodisc.h"
#include "folderdisc.h"
#include "table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/statvfs.h>

namespace drives {

namespace {

using detail::Drive;

// Flags a Linux file system reports: case-sensitive search, case-preserved
// and Unicode names; read-only when mounted so.
constexpr std::uint32_t kLinuxFlags = 0x00000001 | 0x00000002 | 0x00000004;
constexpr std::uint32_t kReadOnlyVolume = 0x00080000;

// The type of the file system mounted on the longest mount point that holds
// `path`, from /proc/self/mounts.
QByteArray MountType(const QString &path)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    // The canonical path resolves links, so a path reached through a symlink is matched against
    // the mount it really lies on. For a path that does not exist it is empty, and then only "/"
    // holds it.
    const QByteArray target = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    QByteArray best, type;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        QByteArray point = fields[1];
        // The mount table writes a space in a mount point as \040; undoing it lets such points
        // match the target.
        point.replace("\\040", " ");
        // The appended '/' keeps "/mnt/a" from holding "/mnt/ab", while "/mnt/a/x" is held.
        const bool holds = point == "/" || target == point || target.startsWith(point + '/');
        // With >=, a later line for the same point wins over an earlier one, so the last mount
        // listed there is the one reported.
        if (holds && point.size() >= best.size()) {
            best = point;
            type = fields[2];
        }
    }
    return type;
}

// The volume facts of a folder of the Linux file system (c:).
bool LinuxVolume(const QString &folder, VolumeInfo &info)
{
    struct statvfs st;
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    // Folds the file system id into 32 bits by xoring its high half into its low half.
    info.serial = std::uint32_t(st.f_fsid ^ (std::uint64_t(st.f_fsid) >> 32));
    info.componentLength = std::uint32_t(st.f_namemax);
    info.flags = kLinuxFlags | ((st.f_flag & ST_RDONLY) ? kReadOnlyVolume : 0);
    // A mount type of "ext4" gives "EXT4", cut to the 11 bytes VolumeInfo allows.
    info.fileSystem = MountType(folder).toUpper().left(11);
    return true;
}

// The Linux path of a path inside a fixed drive.
QString LinuxPath(const Drive &drive, const QString &inside)
{
    return JoinPath(drive.backing.path, inside);
}

// What a path names on a disc: nothing, a file or a folder.
enum class Kind { None, File, Folder };

// An empty path is the root folder. "MPEGAV/AVSEQ01.DAT" splits into parent "MPEGAV" and name
// "AVSEQ01.DAT". "README" has no '/', so cut is -1, the parent is the root and the name is the
// whole path. A missing parent lists nothing, which gives None.
Kind Lookup(Disc &disc, const QString &inside)
{
    if (inside.isEmpty())
        return Kind::Folder;
    const qsizetype cut = inside.lastIndexOf(u'/');
    const QString parent = cut < 0 ? QString() : inside.left(cut);
    const QString name = inside.mid(cut + 1);
    bool found = false;
    const QList<Disc::Entry> entries = disc.Entries(parent, &found);
    const Disc::Entry *match = nullptr;
    // An exact spelling wins and ends the search. Otherwise the first case-insensitive match is
    // kept, so "readme" finds "README" unless "readme" itself is also there.
    for (const Disc::Entry &entry : entries) {
        if (entry.name == name) {
            match = &entry;
            break;
        }
        if (!match && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            match = &entry;
    }
    if (!match)
        return Kind::None;
    return match->folder ? Kind::Folder : Kind::File;
}

Kind LinuxKind(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return Kind::Folder;
    return info.exists() ? Kind::File : Kind::None;
}

Kind KindOf(const QString &path)
{
    char letter = 0;
    QString inside;
    if (!detail::SplitDrivePath(path, &letter, &inside))
        return LinuxKind(path);
    std::lock_guard lock(detail::TableLock());
    Drive *drive = detail::FindDrive(letter);
    if (!drive)
        return Kind::None;
    if (detail::IsLinuxFolder(drive->backing))
        return LinuxKind(LinuxPath(*drive, inside));
    // The disc is asked while the table lock is held, so the drive cannot change under the lookup.
    Disc *disc = detail::CurrentDisc(*drive);
    return disc ? Lookup(*disc, inside) : Kind::None;
}

// Orders names without regard to case, breaking ties with exact comparison so the order is always
// the same. For example, "b", "a", "A" sort as "A", "a", "b".
void SortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

QStringList ListLinuxFolder(const QString &folder, const QString &patterns)
{
    QStringList names;
    // Without QDir::Hidden and QDir::System: no dot files, devices or pipes.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (detail::MatchesPatterns(name, patterns))
            names << name;
    }
    return names;
}

} // namespace

// A path that names no root, or a letter missing from the table, both give dtNoRoot.
int GetDriveType(const QString &rootPath)
{
    const char letter = detail::RootLetter(rootPath);
    if (!letter)
        return dtNoRoot;
    std::lock_guard lock(detail::TableLock());
    const Drive *drive = detail::FindDrive(letter);
    return drive ? drive->backing.type : dtNoRoot;
}

bool GetVolumeInformation(const QString &rootPath, VolumeInfo &info)
{
    // Cleared first, so every false return leaves info empty.
    info = {};
    const char letter = detail::RootLetter(rootPath);
    if (!letter)
        return false;
    std::lock_guard lock(detail::TableLock());
    Drive *drive = detail::FindDrive(letter);
    if (!drive)
        return false;
    // A Linux folder's facts are read fresh on each call and never cached.
    if (detail::IsLinuxFolder(drive->backing)) {
        if (!LinuxVolume(drive->backing.path, info)) {
            info = {};
            return false;
        }
        return true;
    }
    Disc *disc = detail::CurrentDisc(*drive);
    // A failed read is cached as well. The answer "no medium" stands, without asking the disc
    // again, until volumeRead is cleared.
    if (!drive->volumeRead) {
        VolumeInfo read;
        drive->volumeOk = disc && disc->Volume(read);
        if (drive->volumeOk) {
            // The cut holds to the 11-byte limit VolumeInfo states, whatever the disc reports.
            read.label = read.label.left(11);
            read.fileSystem = read.fileSystem.left(11);
            drive->volume = read;
        }
        drive->volumeRead = true;
    }
    if (drive->volumeOk)
        info = drive->volume;
    return drive->volumeOk;
}

bool FileExists(const QString &path)
{
    return KindOf(path) != Kind::None;
}

bool DirectoryExists(const QString &path)
{
    return KindOf(path) == Kind::Folder;
}

QStringList ListFiles(const QString &folder, const QString &patterns)
{
    QStringList names;
    char letter = 0;
    QString inside;
    // Plain Linux folders rely on QDir's filter to leave hidden files out. Disc entries use their
    // hidden flag instead.
    if (!detail::SplitDrivePath(folder, &letter, &inside)) {
        names = ListLinuxFolder(folder, patterns);
    } else {
        std::lock_guard lock(detail::TableLock());
        Drive *drive = detail::FindDrive(letter);
        // An unknown letter returns at once, with nothing to sort.
        if (!drive)
            return {};
        if (detail::IsLinuxFolder(drive->backing)) {
            names = ListLinuxFolder(LinuxPath(*drive, inside), patterns);
        } else if (Disc *disc = detail::CurrentDisc(*drive)) {
            // Passing no `found` pointer means a missing folder simply lists nothing.
            for (const Disc::Entry &entry : disc->Entries(inside, nullptr)) {
                if (!entry.folder && !entry.hidden && detail::MatchesPatterns(entry.name, patterns))
                    names << entry.name;
            }
        }
    }
    SortNames(names);
    return names;
}

Source OpenSource(const QString &path)
{
    Source source;
    char letter = 0;
    QString inside;
    if (!detail::SplitDrivePath(path, &letter, &inside)) {
        if (!path.isEmpty() && QFileInfo::exists(path))
            source.local = path;
        return source;
    }
    std::lock_guard lock(detail::TableLock());
    Drive *drive = detail::FindDrive(letter);
    if (!drive)
        return source;
    if (detail::IsLinuxFolder(drive->backing)) {
        const QString local = LinuxPath(*drive, inside);
        if (QFileInfo::exists(local))
            source.local = local;
        return source;
    }
    Disc *disc = detail::CurrentDisc(*drive);
    if (!disc)
        return source;
    // A path the engine can open itself is preferred. A reader is made only when the disc gives no
    // local path. When neither is there, source.ok() is false.
    source.local = disc->LocalPath(inside);
    if (source.local.isEmpty())
        source.reader = disc->Open(inside);
    return source;
}

std::shared_ptr<AudioDisc> DriveAudioDisc(char letter)
{
    std::lock_guard lock(detail::TableLock());
    Drive *drive = detail::FindDrive(letter);
    // A Linux folder drive never has audio tracks.
    if (!drive || detail::IsLinuxFolder(drive->backing))
        return nullptr;
    Disc *disc = detail::CurrentDisc(*drive);
    return disc ? disc->Audio() : nullptr;
}

} // namespace drives
