#include "drives.h"

#include "table.h"

#include <QFile>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace drives {

namespace {

// The device of an optical drive whose medium is a real drive, else empty:
// an image or folder has no tray. The drive's disc is let go first: a device
// held open may refuse to eject.
QString TrayDevice(char letter)
{
    std::lock_guard lock(detail::TableLock());
    detail::Drive *drive = detail::FindDrive(letter);
    if (!drive || drive->backing.type != dtCdRom)
        return {};
    if (detail::StampOf(drive->backing.path).kind != detail::Stamp::Device)
        return {};
    drive->disc.reset();
    drive->discTried = false;
    return drive->backing.path;
}

void TrayCommand(char letter, unsigned long request)
{
    const QString device = TrayDevice(letter);
    if (device.isEmpty())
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

} // namespace drives
