// TKemAPIC: answers questions about the machine and the system through
// read-only properties. Every read asks the system afresh; nothing is kept.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class TKemAPIC : public QObject
{
    Q_OBJECT
public:
    explicit TKemAPIC(QObject *owner = nullptr) : QObject(owner) {}

    // Empty when the name does not fit the call's buffer (20 and 15
    // characters) or there is none.
    QString UserName() const;
    QString ComputerName() const;
    // Folders; empty when there is none or it is longer than 260 bytes.
    QString WindowsDirectory() const;
    QString SystemDirectory() const;
    // The time now, in the locale's short date, a blank and its long time.
    QString SystemTime() const; // universal time
    QString LocalTime() const;
    QString CurrentDirectory() const;
    // Ends with a separator.
    QString TempPath() const;
    // One upper-case letter per drive, in order: "ACD".
    QString LogicalDrives() const;
    // "<platform> Version <major>.<minor>\r\n (Build <build>: <service pack>)";
    // empty when the version cannot be read.
    QString OSVersion() const;

    // Memory in percent and KiB.
    std::uint32_t dwMemoryLoad() const { return GetMemoryStatus(1); }
    std::uint32_t dwTotalPhys() const { return GetMemoryStatus(2); }
    std::uint32_t dwAvailPhys() const { return GetMemoryStatus(3); }
    std::uint32_t dwTotalPageFile() const { return GetMemoryStatus(4); }
    std::uint32_t dwAvailPageFile() const { return GetMemoryStatus(5); }
    std::uint32_t dwTotalVirtual() const { return GetMemoryStatus(6); }
    std::uint32_t dwAvailVirtual() const { return GetMemoryStatus(7); }

    std::uint16_t ProcessorArchitecture() const { return GetProcessorWord(1); }
    std::uint16_t ProcessorLevel() const { return GetProcessorWord(2); }
    std::uint16_t ProcessorRevision() const { return GetProcessorWord(3); }
    std::uint32_t PageSize() const { return GetProcessorDWord(1); }
    std::uint32_t ActiveProcessorMask() const { return GetProcessorDWord(2); }
    std::uint32_t NumberOfProcessors() const { return GetProcessorDWord(3); }
    std::uint32_t ProcessorType() const { return GetProcessorDWord(4); }
    std::uint32_t AllocationGranularity() const { return GetProcessorDWord(5); }

    // The locale's long time pattern without its zone field: the clock
    // readings carry no zone. Quoted text is kept; brackets and blanks that
    // only set the zone apart go with it.
    static QString TimePatternWithoutZone(const QString &pattern);

private:
    // Readers shared by the properties above, selected by index from 1.
    static std::uint32_t GetMemoryStatus(int index);
    static std::uint16_t GetProcessorWord(int index);
    static std::uint32_t GetProcessorDWord(int index);
};
