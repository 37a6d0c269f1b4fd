#include "utilities/KemCDDiskf.h"

#include "platform/drives/drives.h"

#include <QPointer>
#include <QTimer>

namespace {

// The volume query fills buffers with room for 11 characters; what it gives
// counts up to the first zero byte.
QString BufferText(const QByteArray &bytes)
{
    QByteArray text = bytes.left(11);
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    return QString::fromUtf8(text);
}

} // namespace

TKemCDDisk::TKemCDDisk(QObject *owner) : QObject(owner)
{
    // The first CD-ROM drive from C on; Z is never looked at.
    for (char letter = 'C'; letter <= 'Y'; ++letter) {
        if (m_driveType == drives::dtCdRom)
            break;
        m_drive = letter;
        ReadDiskInfo();
    }
    m_checkSNChange = false;
    m_checkPeriod = 2000;
}

TKemCDDisk::~TKemCDDisk()
{
    DestroyTimer();
}

QString TKemCDDisk::RootPath() const
{
    return drives::RootPath(m_drive);
}

void TKemCDDisk::ReadDiskInfo()
{
    // A failed query leaves the facts cleared, which is what an empty or
    // missing drive reads as; the result itself is not needed.
    drives::VolumeInfo info;
    drives::GetVolumeInformation(RootPath(), info);
    m_diskLabel = BufferText(info.label);
    m_diskSerial = QStringLiteral("%1").arg(info.serial, 8, 16, QLatin1Char('0')).toUpper();
    m_componentLen = static_cast<std::int32_t>(info.componentLength);
    m_fileSystem = BufferText(info.fileSystem);
    m_driveType = drives::GetDriveType(RootPath());
    m_driveFlags = info.flags;
}

void TKemCDDisk::SetDrive(char value)
{
    if (value == m_drive)
        return;
    m_drive = value;
    ReadDiskInfo();
    SetCheckSNChange(false);
    if (m_onDriveChanged)
        m_onDriveChanged(this);
}

void TKemCDDisk::SetCheckSNChange(bool value)
{
    if (value == m_checkSNChange)
        return;
    m_checkSNChange = value;
    ReadDiskInfo();
    if (!value) {
        DestroyTimer();
        return;
    }
    if (m_checkPeriod > 0 &&
        (m_driveType == drives::dtRemovable || m_driveType == drives::dtCdRom)) {
        m_lastSerial = m_diskSerial;
        CreateTimer(m_checkPeriod);
        return;
    }
    m_checkSNChange = false;
}

void TKemCDDisk::SetCheckPeriod(std::int32_t value)
{
    if (value == m_checkPeriod)
        return;
    DestroyTimer();
    // Resuming keeps the serial accepted before: a disc changed during a
    // pause is reported at the first tick.
    if (m_checkSNChange && value > 0)
        CreateTimer(value);
    m_checkPeriod = value;
}

void TKemCDDisk::CreateTimer(std::int32_t interval)
{
    m_checkTimer = new QTimer(this);
    m_checkTimer->setInterval(interval);
    connect(m_checkTimer, &QTimer::timeout, this, &TKemCDDisk::PollSerial);
    m_checkTimer->start();
}

void TKemCDDisk::DestroyTimer()
{
    QTimer *timer = m_checkTimer;
    m_checkTimer = nullptr;
    if (!timer)
        return;
    if (m_polling > 0) {
        // A handler switched polling off, or dropped the monitor, inside a
        // tick of this very timer: it goes once the tick has returned.
        timer->stop();
        timer->disconnect(this);
        timer->setParent(nullptr);
        timer->deleteLater();
    } else {
        delete timer;
    }
}

void TKemCDDisk::PollSerial()
{
    ReadDiskInfo();
    if (m_lastSerial == m_diskSerial)
        return;
    // Accepted before the handler runs, so a tick inside the handler's own
    // message loop does not report the same change again.
    m_lastSerial = m_diskSerial;
    if (!m_onSNChanged)
        return;
    QPointer<TKemCDDisk> self(this);
    ++m_polling;
    const TNotifyEvent handler = m_onSNChanged;
    handler(this);
    if (self)
        --m_polling;
}
