#include "drives.h"

#include "table.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace drives {

namespace {

Q_LOGGING_CATEGORY(lcTray, "zantor.drives.tray", QtWarningMsg)

bool HasTray(const detail::Drive &drive)
{
    return drive.backing.type == dtCdRom &&
           detail::StampOf(drive.backing.path).kind == detail::Stamp::Device;
}

// The device of an optical drive whose medium is a real drive, else empty:
// an image or folder has no tray. The drive's disc is let go first: a device
// held open may refuse to eject.
QString TrayDevice(char letter)
{
    std::lock_guard lock(detail::TableLock());
    detail::Drive *drive = detail::FindDrive(letter);
    if (!drive || !HasTray(*drive))
        return {};
    drive->disc.reset();
    drive->discTried = false;
    return drive->backing.path;
}

// udisks2 unmounts a disc the desktop mounted and then ejects it; the ioctl
// alone is refused while the disc is mounted. False when udisks2 is not there
// or refuses.
bool EjectThroughUdisks(const QString &device)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    const QString service = QStringLiteral("org.freedesktop.UDisks2");
    const QString block =
        QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + QFileInfo(device).fileName();
    QDBusInterface properties(service, block, QStringLiteral("org.freedesktop.DBus.Properties"),
                              bus);
    properties.setTimeout(3000);
    const QDBusReply<QDBusVariant> drive =
        properties.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.UDisks2.Block"),
                        QStringLiteral("Drive"));
    if (!drive.isValid())
        return false;
    QDBusInterface filesystem(service, block, QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                              bus);
    filesystem.setTimeout(5000);
    filesystem.call(QStringLiteral("Unmount"), QVariantMap{}); // refused when not mounted
    const QString drivePath = qvariant_cast<QDBusObjectPath>(drive.value().variant()).path();
    QDBusInterface eject(service, drivePath, QStringLiteral("org.freedesktop.UDisks2.Drive"), bus);
    eject.setTimeout(5000);
    return QDBusReply<void>(eject.call(QStringLiteral("Eject"), QVariantMap{})).isValid();
}

void TrayCommand(char letter, unsigned long request)
{
    const QString device = TrayDevice(letter);
    if (device.isEmpty())
        return;
    qCDebug(lcTray, "%s the tray of %s", request == CDROMEJECT ? "open" : "close",
            qUtf8Printable(device));
    if (request == CDROMEJECT && EjectThroughUdisks(device))
        return;
    // Non-blocking, so an open tray or a missing disc does not refuse the open.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::ioctl(fd, request, 0);
    ::close(fd);
}

} // namespace

void OpenTray(char letter)
{
    TrayCommand(letter, CDROMEJECT);
}

void CloseTray(char letter)
{
    TrayCommand(letter, CDROMCLOSETRAY);
}

char FirstOpticalDrive()
{
    std::lock_guard lock(detail::TableLock());
    for (char letter = 'c'; letter <= 'z'; ++letter) {
        const detail::Drive *drive = detail::FindDrive(letter);
        if (drive && drive->backing.type == dtCdRom)
            return letter;
    }
    return 0;
}

char TrayDrive()
{
    std::lock_guard lock(detail::TableLock());
    for (char letter = 'c'; letter <= 'z'; ++letter) {
        const detail::Drive *drive = detail::FindDrive(letter);
        if (drive && HasTray(*drive))
            return letter;
    }
    return 0;
}

} // namespace drives
