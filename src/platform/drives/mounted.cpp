/*
 * Finds, from the text of /proc/self/mountinfo, the mount that a path lies under, and reads files
 * that sit on a mounted disc but that the kernel fails to read. ReaderForMountedDisc first tries a
 * plain read of the file. It then uses MountOf to find an ISO 9660 or UDF mount backed by a /dev
 * device, opens that device as a Disc, and returns a reader for the file's path inside the disc.
 */
#include "disc.h"
#include "drives.h"

#include <QFile>
#include <QFileInfo>

namespace drives {

namespace {

// Mount tables write blanks, tabs, newlines and backslashes as octal escapes.
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash with three characters after it is read as an octal escape, so "\040" becomes
        // a blank; when the three are not octal digits, toInt fails and the backslash is copied as
        // it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromLocal8Bit(out);
}

} // namespace

MountedOn MountOf(const QByteArray &mountinfo, const QString &path)
{
    MountedOn best;
    for (const QByteArray &line : mountinfo.split('\n')) {
        // id parent major:minor root mount-point options [optional...] - type source super
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        // A line is skipped when it has too few fields, no "-" after the fixed fields, or not both
        // a type and a source after the "-"; the empty line after the last newline also ends here.
        if (f.size() < 5 || dash < 5 || dash + 2 >= f.size())
            continue;
        const QString point = unescapeMountField(f[4]);
        const bool inside =
            path == point || path.startsWith(point.endsWith(u'/') ? point : point + u'/');
        // The longest mount point that contains the path wins, and a later line of equal length
        // replaces an earlier one; for example, "/media/cd/a.dat" lies under both "/" and
        // "/media/cd", and the latter is kept.
        if (!inside || point.size() < best.mountPoint.size())
            continue;
        best.mountPoint = point;
        best.fileSystem = QString::fromLatin1(f[dash + 1]);
        best.source = unescapeMountField(f[dash + 2]);
    }
    return best;
}

std::unique_ptr<Reader> ReaderForMountedDisc(const QString &path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return nullptr;
    {
        // The kernel reads it: nothing to do.
        QFile f(file);
        char block[2048];
        // A file that opens and gives any read result that is not an error, even zero bytes, is
        // left to the kernel; only a failing open or read goes on to the raw device.
        if (f.open(QIODevice::ReadOnly) && f.read(block, sizeof block) >= 0)
            return nullptr;
    }
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return nullptr;
    const MountedOn on = MountOf(table.readAll(), file);
    if ((on.fileSystem != QLatin1String("iso9660") && on.fileSystem != QLatin1String("udf")) ||
        !on.source.startsWith(QLatin1String("/dev/")))
        return nullptr;
    std::unique_ptr<Disc> disc = OpenCdioDisc(on.source);
    if (!disc)
        return nullptr;
    // Cutting off the mount point and every leading slash leaves the path relative to the disc's
    // root.
    QString inside = file.mid(on.mountPoint.size());
    while (inside.startsWith(u'/'))
        inside.remove(0, 1);
    return disc->Open(inside);
}

} // namespace drives
