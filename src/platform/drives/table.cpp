/*
 * Keeps the process-wide table of drive letters, each backed by a folder, an image file or a
 * device, and for each drive the Disc opened on its medium. FindDrive builds the machine's table
 * on first use. CurrentDisc calls Refresh, which compares a fresh Stamp of the backing path, and
 * for a device its media-change answer, with what was seen last; when they differ, the cached disc
 * and volume facts are dropped. CurrentDisc then opens the disc at most once per medium.
 * ScopedTable stacks the current table and installs a test table, and the shared state is reached
 * under TableLock.
 */
#include "table.h"

#include "cuesheet.h"
#include "folderdisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace drives {
namespace detail {

namespace {

// The age after which a drive that cannot answer the media-change query is taken as holding a new
// medium; SetUnansweredRecheck changes it.
std::chrono::milliseconds g_unansweredRecheck = kUnansweredRecheck;
// Counts each attempt in CurrentDisc to open a disc, failed ones included.
int g_discReads = 0;

struct State
{
    bool built = false;
    std::map<char, Drive> drives;
};

State &Current()
{
    static State state;
    return state;
}

// The tables that scoped test tables replaced, innermost last.
std::vector<State> &Saved()
{
    static std::vector<State> saved;
    return saved;
}

// Letters are stored in lower case, so 'D' and 'd' in one table land on the same drive and the
// later entry wins; all other drive fields start empty.
void Install(State &state, const Table &table)
{
    state.drives.clear();
    for (const auto &[letter, backing] : table)
        state.drives[char(std::tolower(static_cast<unsigned char>(letter)))].backing = backing;
    state.built = true;
}

// Leaves the backing, stamp and timer untouched; Refresh sets the new stamp itself.
void Forget(Drive &drive)
{
    drive.disc.reset();
    drive.discTried = false;
    drive.retry = false;
    drive.volumeRead = false;
    drive.volumeOk = false;
    drive.volume = {};
}

// True while an optical drive reports that it is not ready (a disc going in
// is spun up and read by the drive for some seconds).
bool DeviceLoading(const QString &device)
{
    // O_NONBLOCK lets the device open with no disc in the tray; a device that cannot be opened is
    // not taken as loading.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    return status == CDS_DRIVE_NOT_READY;
}

} // namespace

std::mutex &TableLock()
{
    static std::mutex lock;
    return lock;
}

namespace {

Stamp StatOf(const QString &path)
{
    Stamp stamp;
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (S_ISDIR(st.st_mode)) {
        // A folder stays the same disc while its files come and go: only
        // where it is and which folder it is tell it apart.
        stamp.kind = Stamp::Folder;
        stamp.canonical = QFileInfo(path).canonicalFilePath();
        stamp.mtimeNs = 0;
    } else if (S_ISREG(st.st_mode)) {
        stamp.kind = Stamp::File;
        stamp.size = st.st_size;
    } else if (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) {
        stamp.kind = Stamp::Device;
        // For a device, the stamp uses the device number that the node names rather than the file
        // system holding it, and zeroes the time; a swap of medium is left to the media-change
        // query in Refresh.
        stamp.device = st.st_rdev;
        stamp.mtimeNs = 0;
    } else {
        stamp.kind = Stamp::Other;
    }
    return stamp;
}

} // namespace

Stamp StampOf(const QString &path)
{
    Stamp stamp = StatOf(path);
    // A cue sheet's stamp also carries the inode, size and time of each data file, so replacing a
    // .bin changes the stamp even when the .cue is untouched; a missing data file adds zeros.
    if (stamp.kind == Stamp::File && path.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive)) {
        for (const QString &data : ReadCue(path).dataFiles) {
            const Stamp part = StatOf(data);
            stamp.companions.insert(stamp.companions.end(),
                                    {std::int64_t(part.inode), part.size, part.mtimeNs});
        }
    }
    return stamp;
}

bool IsLinuxFolder(const Backing &backing)
{
    return backing.type == dtFixed || backing.type == dtRemote || backing.type == dtRamDisk;
}

Drive *FindDrive(char letter)
{
    State &state = Current();
    if (!state.built)
        Install(state, MachineTable());
    const auto it = state.drives.find(char(std::tolower(static_cast<unsigned char>(letter))));
    // A letter backed as dtNoRoot stays in the table but is reported as absent.
    if (it == state.drives.end() || it->second.backing.type == dtNoRoot)
        return nullptr;
    return &it->second;
}

void Refresh(Drive &drive)
{
    const Stamp now = StampOf(drive.backing.path);
    // retry forces a new look after a device that was still loading.
    bool changed = !drive.stamped || !(now == drive.stamp) || drive.retry;
    // The device is asked every time so that its change flag is consumed here.
    if (now.kind == Stamp::Device) {
        switch (DeviceMediaChange(drive.backing.path)) {
        case MediaChange::Yes:
            changed = true;
            break;
        case MediaChange::Unknown:
            // With no answer, the medium is taken as new when the timer never started or the
            // interval (5000 ms by default) has passed since it was last taken as new; looks at 1
            // s and 3 s reuse the disc, and a look at 6 s reopens it.
            if (!drive.sinceRead.isValid() ||
                drive.sinceRead.elapsed() >= g_unansweredRecheck.count())
                changed = true;
            break;
        case MediaChange::No:
            break;
        }
    }
    if (!changed)
        return;
    Forget(drive);
    drive.stamp = now;
    drive.stamped = true;
    // The timer restarts only here, so the interval counts from the last time the medium was taken
    // as new, not from the last look.
    drive.sinceRead.start();
}

void SetUnansweredRecheck(std::chrono::milliseconds interval)
{
    std::lock_guard lock(TableLock());
    g_unansweredRecheck = interval;
}

int DiscReads()
{
    std::lock_guard lock(TableLock());
    return g_discReads;
}

Disc *CurrentDisc(Drive &drive)
{
    Refresh(drive);
    // A failed open is remembered too: disc stays null and no new attempt is made until Refresh
    // sees a change.
    if (drive.discTried)
        return drive.disc.get();
    drive.discTried = true;
    ++g_discReads;
    switch (drive.stamp.kind) {
    case Stamp::Folder:
        drive.disc = OpenFolderDisc(drive.backing.path, drive.backing.readThrough);
        break;
    case Stamp::File:
    case Stamp::Device:
        drive.disc = OpenCdioDisc(drive.backing.path);
        // Only a device that is still spinning up is retried at the next look; an image that fails
        // to open stays failed until its stamp changes.
        drive.retry =
            !drive.disc && drive.stamp.kind == Stamp::Device && DeviceLoading(drive.backing.path);
        break;
    default:
        break;
    }
    return drive.disc.get();
}

QStringList KernelOpticalDevices(const QByteArray &info)
{
    QStringList names;
    for (const QByteArray &line : info.split('\n')) {
        if (!line.startsWith("drive name:"))
            continue;
        // sizeof counts the terminating zero, hence the minus one; only the first "drive name:"
        // line is used.
        const QString rest = QString::fromUtf8(line.mid(int(sizeof "drive name:") - 1));
        names = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        break;
    }
    // The kernel lists the newest drive first; sr0 comes first here.
    const auto key = [](const QString &name) {
        // Each name splits into its text and its trailing number, so ("sr",2) sorts before
        // ("sr",10), where a plain string compare would put sr10 first; a name without digits gets
        // the number 0.
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit())
            --digits;
        return std::make_pair(name.left(digits), name.mid(digits).toLongLong());
    };
    std::sort(names.begin(), names.end(),
              [&](const QString &a, const QString &b) { return key(a) < key(b); });
    QStringList devices;
    for (const QString &name : names)
        devices << QStringLiteral("/dev/") + name;
    return devices;
}

} // namespace detail

Table MachineTable()
{
    Table table;
    // c: is the Linux root folder; letters from d: go to the image named in ZANTOR_CDROM, when
    // set, and then to the optical devices, stopping after z:.
    table['c'] = {dtFixed, QStringLiteral("/"), false};
    char next = 'd';
    // The player changes its current folder, so a relative name is fixed now.
    const QString image = qEnvironmentVariable("ZANTOR_CDROM");
    if (!image.isEmpty())
        table[next++] = {dtCdRom, QFileInfo(image).absoluteFilePath(), false};
    QFile info(QStringLiteral("/proc/sys/dev/cdrom/info"));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QString &device : detail::KernelOpticalDevices(info.readAll())) {
            if (next > 'z')
                break;
            table[next++] = {dtCdRom, device, false};
        }
    }
    return table;
}

bool PutDiscFirst(const QString &backing)
{
    std::lock_guard lock(detail::TableLock());
    detail::FindDrive('c'); // builds the machine's table on first use
    auto &drives = detail::Current().drives;
    // When d: already holds this backing, nothing moves and false is returned, so a repeated
    // launch leaves the letters as they are.
    const auto first = drives.find('d');
    if (first != drives.end() && first->second.backing.path == backing)
        return false;
    // From the last letter down, each drive from d: on moves one letter on.
    for (char letter = 'y'; letter >= 'd'; --letter) {
        const auto it = drives.find(letter);
        if (it == drives.end())
            continue;
        drives[char(letter + 1)] = std::move(it->second);
        drives.erase(it);
    }
    // The new d: has only its backing set; its stamp, disc and volume facts start empty, so the
    // first look opens it.
    drives['d'].backing = {dtCdRom, backing, false};
    return true;
}

ScopedTable::ScopedTable(Table table)
{
    std::lock_guard lock(detail::TableLock());
    // The replaced table, opened discs included, is moved onto the stack and restored unchanged by
    // the destructor; nested tables come back in reverse order.
    detail::Saved().push_back(std::move(detail::Current()));
    detail::Current() = {};
    detail::Install(detail::Current(), table);
}

ScopedTable::~ScopedTable()
{
    std::lock_guard lock(detail::TableLock());
    detail::Current() = std::move(detail::Saved().back());
    detail::Saved().pop_back();
}

void ScopedTable::SetBacking(char letter, Backing backing)
{
    std::lock_guard lock(detail::TableLock());
    detail::Drive &drive =
        detail::Current().drives[char(std::tolower(static_cast<unsigned char>(letter)))];
    // Resetting the whole drive drops the disc, stamp and volume facts that belonged to the
    // previous backing.
    drive = {};
    drive.backing = std::move(backing);
}

} // namespace drives
