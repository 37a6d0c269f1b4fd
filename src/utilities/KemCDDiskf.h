// TKemCDDisk: the disc change monitor. It keeps the volume facts of one drive
// (label, serial, file system, longest name, flags, kind of drive) as last
// read; with polling on, a timer reads them again and OnSNChanged fires each
// time the serial is not the one taken last. A disc put in, taken out or
// swapped for another all change the serial, so all three are reported.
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

    // Owned by `owner`. Picks the lowest optical drive among C..Y (Y when
    // no drive is optical); polling starts off.
    explicit TKemCDDisk(QObject *owner);
    ~TKemCDDisk() override;

    // What the last read found. Writing these only stores the value; the next
    // read overwrites it.
    QString DiskLabel() const { return m_diskLabel; }
    void SetDiskLabel(const QString &value) { m_diskLabel = value; }
    // The serial in hex, 8 digits, capitals; all zeros without a readable disc.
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

    // The polling switch. Turning it on reads the drive again and keeps that
    // serial to compare later reads with. It stays false when the drive is
    // neither optical nor removable, or when CheckPeriod is not positive.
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
