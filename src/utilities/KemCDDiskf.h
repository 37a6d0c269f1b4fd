// TKemCDDisk: watches one drive letter and reports when the volume serial of
// the medium in it changes. It exposes what it last read of the drive (label,
// serial, file system, component length, flags, drive type) and, while polling
// is on, re-reads them on a timer and calls OnSNChanged whenever the serial
// text differs from the one accepted last. Insertion, removal and a swap of
// discs all show up as such a change.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QTimer;

class TKemCDDisk : public QObject
{
    Q_OBJECT
public:
    // Called with the monitor itself as the sender.
    using TNotifyEvent = std::function<void(TKemCDDisk *Sender)>;

    // Owned by `owner`. Scans the letters C to Y and stays on the first
    // CD-ROM drive, or on Y when there is none; polling starts off.
    explicit TKemCDDisk(QObject *owner);
    ~TKemCDDisk() override;

    // What the last read found. Writing these only stores the value; the next
    // read overwrites it.
    QString DiskLabel() const { return m_diskLabel; }
    void SetDiskLabel(const QString &value) { m_diskLabel = value; }
    // Eight upper-case hexadecimal digits; "00000000" when nothing is readable.
    QString DiskSerial() const { return m_diskSerial; }
    void SetDiskSerial(const QString &value) { m_diskSerial = value; }
    std::int32_t ComponentLen() const { return m_componentLen; }
    void SetComponentLen(std::int32_t value) { m_componentLen = value; }
    QString FileSystem() const { return m_fileSystem; }
    void SetFileSystem(const QString &value) { m_fileSystem = value; }
    // drives::DriveType codes: 2 removable and 5 CD-ROM are the ones polled.
    std::int32_t DriveType() const { return m_driveType; }
    void SetDriveType(std::int32_t value) { m_driveType = value; }
    std::uint32_t DriveFlags() const { return m_driveFlags; }
    void SetDriveFlags(std::uint32_t value) { m_driveFlags = value; }

    // The watched letter. A different character (case counts) re-reads the
    // drive, switches polling off and then calls OnDriveChanged.
    char Drive() const { return m_drive; }
    void SetDrive(char value);

    // The polling switch. Switching on re-reads the drive and takes its
    // serial as the one to compare against; it is refused (reads back false)
    // unless the drive is removable or a CD-ROM drive and CheckPeriod > 0.
    bool CheckSNChange() const { return m_checkSNChange; }
    void SetCheckSNChange(bool value);

    // Polling period in milliseconds. A change replaces the running timer;
    // 0 or less suspends polling without switching it off.
    std::int32_t CheckPeriod() const { return m_checkPeriod; }
    void SetCheckPeriod(std::int32_t value);

    const TNotifyEvent &OnDriveChanged() const { return m_onDriveChanged; }
    void SetOnDriveChanged(TNotifyEvent handler) { m_onDriveChanged = std::move(handler); }
    const TNotifyEvent &OnSNChanged() const { return m_onSNChanged; }
    void SetOnSNChanged(TNotifyEvent handler) { m_onSNChanged = std::move(handler); }

    // The polling timer: present exactly while polling runs (CheckSNChange
    // on and CheckPeriod > 0), with CheckPeriod as its interval.
    const QTimer *CheckTimer() const { return m_checkTimer; }

private:
    QString RootPath() const;
    void ReadDiskInfo();
    void PollSerial();
    void CreateTimer(std::int32_t interval);
    void DestroyTimer();

    QString m_diskLabel;
    QString m_diskSerial;
    QString m_lastSerial;
    std::int32_t m_componentLen = 0;
    QString m_fileSystem;
    std::int32_t m_driveType = 0;
    char m_drive = 0;
    std::uint32_t m_driveFlags = 0;
    TNotifyEvent m_onDriveChanged;
    TNotifyEvent m_onSNChanged;
    std::int32_t m_checkPeriod = 0;
    QTimer *m_checkTimer = nullptr;
    bool m_checkSNChange = false;
    // Depth of PollSerial calls under way: a timer dropped by a handler
    // inside its own tick is deleted once the tick has returned.
    int m_polling = 0;
};
