// The disc a desktop launch names, as the drive that should back it.
#include "drives.h"
#include "table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace drives {

namespace {

// Returns an empty list when the info file cannot be opened, and then no block device is taken as
// a disc.
QStringList OpticalDevices()
{
    QFile info(QStringLiteral("/proc/sys/dev/cdrom/info"));
    if (!info.open(QIODevice::ReadOnly))
        return {};
    return detail::KernelOpticalDevices(info.readAll());
}

bool BlockDevice(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISBLK(st.st_mode);
}

bool LaidOutAsDisc(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(QLatin1String("MPEGAV"), Qt::CaseInsensitive) == 0 ||
            entry.compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// An .iso or .cue file gives its absolute path, and a block device counts only when the kernel
// lists it as optical. A folder that is the mount point of an optical device gives that device;
// otherwise the folder itself counts when it is laid out as a disc. Anything else gives an empty
// string.
QString LaunchedDisc(const QString &path)
{
    if (path.isEmpty() || HasDriveLetter(path))
        return {};
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so missing paths stop here.
    if (canonical.isEmpty())
        return {};
    if (info.isFile()) {
        const QString suffix = info.suffix().toLower();
        if (suffix == QLatin1String("iso") || suffix == QLatin1String("cue"))
            return info.absoluteFilePath();
        return {};
    }
    if (BlockDevice(canonical))
        return OpticalDevices().contains(canonical) ? canonical : QString();
    if (!info.isDir())
        return {};
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (table.open(QIODevice::ReadOnly)) {
        const MountedOn on = MountOf(table.readAll(), canonical);
        // Only the mount point itself counts; a subfolder of a mounted disc falls through to the
        // layout check.
        if (on.mountPoint == canonical && OpticalDevices().contains(on.source))
            return on.source;
    }
    return LaidOutAsDisc(canonical) ? canonical : QString();
}

} // namespace drives
