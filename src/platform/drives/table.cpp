#include "table.h"

#include "folderdisc.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace drives {
namespace detail {

namespace {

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

void Install(State &state, const Table &table)
{
    state.drives.clear();
    for (const auto &[letter, backing] : table)
        state.drives[char(std::tolower(static_cast<unsigned char>(letter)))].backing = backing;
    state.built = true;
}

void Forget(Drive &drive)
{
    drive.disc.reset();
    drive.discTried = false;
    drive.volumeRead = false;
    drive.volumeOk = false;
    drive.volume = {};
}

} // namespace

std::mutex &TableLock()
{
    static std::mutex lock;
    return lock;
}

Stamp StampOf(const QString &path)
{
    Stamp stamp;
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (S_ISDIR(st.st_mode)) {
        stamp.kind = Stamp::Folder;
        stamp.canonical = QFileInfo(path).canonicalFilePath();
    } else if (S_ISREG(st.st_mode)) {
        stamp.kind = Stamp::File;
        stamp.size = st.st_size;
    } else if (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) {
        stamp.kind = Stamp::Device;
        stamp.device = st.st_rdev;
        stamp.mtimeNs = 0;
    } else {
        stamp.kind = Stamp::Other;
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
    if (it == state.drives.end() || it->second.backing.type == dtNoRoot)
        return nullptr;
    return &it->second;
}

void Refresh(Drive &drive)
{
    const Stamp now = StampOf(drive.backing.path);
    bool changed = !drive.stamped || !(now == drive.stamp);
    // The device is asked every time so that its change flag is consumed here.
    if (now.kind == Stamp::Device && DeviceMediaChanged(drive.backing.path))
        changed = true;
    if (!changed)
        return;
    Forget(drive);
    drive.stamp = now;
    drive.stamped = true;
}

Disc *CurrentDisc(Drive &drive)
{
    Refresh(drive);
    if (drive.discTried)
        return drive.disc.get();
    drive.discTried = true;
    switch (drive.stamp.kind) {
    case Stamp::Folder:
        drive.disc = OpenFolderDisc(drive.backing.path, drive.backing.readThrough);
        break;
    case Stamp::File:
    case Stamp::Device:
        drive.disc = OpenCdioDisc(drive.backing.path);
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
        const QString rest = QString::fromUtf8(line.mid(int(sizeof "drive name:") - 1));
        names = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        break;
    }
    // The kernel lists the newest drive first; sr0 comes first here.
    const auto key = [](const QString &name) {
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

ScopedTable::ScopedTable(Table table)
{
    std::lock_guard lock(detail::TableLock());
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
    drive = {};
    drive.backing = std::move(backing);
}

} // namespace drives
