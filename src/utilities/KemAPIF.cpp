/*
 * Reads facts about the machine through the sysinfo calls and turns them into text or plain
 * numbers for TKemAPIC's properties. Names and folders go through fixed, zero-filled buffers that
 * are read up to their first zero byte. Times are formatted in the current locale, with the zone
 * field taken out of the time pattern. Each memory or processor figure comes from one fresh system
 * query, picked by the index that the header's inline properties pass.
 */
#include "KemAPIF.h"

#include "platform/sysinfo/sysinfo.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Buffer sizes in bytes, counting the closing zero: 20 and 15 characters for the names, 260 bytes
// for folders.
constexpr std::uint32_t kUserNameBuffer = 21;
constexpr std::uint32_t kComputerNameBuffer = 16;
constexpr std::uint32_t kPathBuffer = 261;

// The buffer's text up to its first zero byte.
QString Text(const std::vector<char> &buffer)
{
    // qstrnlen stops at the buffer's size, so a buffer with no zero byte is read whole and never
    // past its end.
    return QString::fromUtf8(buffer.data(), qsizetype(qstrnlen(buffer.data(), buffer.size())));
}

// The call gets the buffer and an in/out length. A false result gives an empty string. The length
// written back is not used: the text ends at the first zero byte instead.
QString Name(bool (*call)(char *, std::uint32_t *), std::uint32_t size)
{
    std::vector<char> buffer(size, '\0');
    std::uint32_t length = size;
    if (!call(buffer.data(), &length))
        return {};
    return Text(buffer);
}

// Call takes (buffer, size) and returns a count. A count of zero means failure and gives an empty
// string.
template <typename Call> QString Folder(Call call)
{
    std::vector<char> buffer(kPathBuffer, '\0');
    if (call(buffer.data(), kPathBuffer) == 0)
        return {};
    return Text(buffer);
}

// The short date, a blank, then the long time pattern without its zone. For a locale whose long
// time is "HH:mm:ss t", the time part is formatted as "HH:mm:ss".
QString DateTimeText(const sysinfo::SystemTime &time)
{
    const QDate date(time.wYear, time.wMonth, time.wDay);
    const QTime clock(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    const QLocale locale;
    return locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(
               clock, TKemAPIC::TimePatternWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString PlatformName(std::uint32_t id)
{
    // An unknown platform id gives an empty name, so OSVersion then starts with the blank before
    // "Version".
    switch (id) {
    case sysinfo::kPlatformWin32s:
        return QStringLiteral("Win32s");
    case sysinfo::kPlatformWindows:
        return QStringLiteral("Windows 95");
    case sysinfo::kPlatformNT:
        return QStringLiteral("Windows NT");
    default:
        return {};
    }
}

// Byte counts in KiB; a count past 32 bits of KiB reads as the largest.
std::uint32_t KiB(std::uint64_t bytes)
{
    // Shifting by 10 divides by 1024, rounding down. For example, 2^33 bytes gives 8388608 KiB.
    // Counts of 2^42 bytes or more clamp to 4294967295.
    return std::uint32_t(
        std::min<std::uint64_t>(bytes >> 10, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

// Copies the pattern one character at a time. Each apostrophe toggles a quoted flag, so a 't'
// inside quotes is kept. An unquoted run of 't' is dropped, together with a "(" and ")" that
// enclose exactly that run and any blanks before it. Example: "HH:mm:ss (t)" becomes "HH:mm:ss".
QString TKemAPIC::TimePatternWithoutZone(const QString &pattern)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            out += c;
            continue;
        }
        qsizetype end = i;
        while (end < pattern.size() && pattern[end] == u't')
            ++end;
        if (out.endsWith(u'(') && end < pattern.size() && pattern[end] == u')') {
            out.chop(1);
            ++end;
        }
        while (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
        // When the zone opens the pattern, nothing before it can be trimmed, so the blanks after
        // it are skipped instead: "t HH:mm" becomes "HH:mm".
        if (out.isEmpty())
            while (end < pattern.size() && pattern[end].isSpace())
                ++end;
        // The loop's ++i then lands on the first character after the dropped run.
        i = end - 1;
    }
    return out;
}

QString TKemAPIC::UserName() const
{
    return Name(sysinfo::GetUserNameA, kUserNameBuffer);
}

QString TKemAPIC::ComputerName() const
{
    return Name(sysinfo::GetComputerNameA, kComputerNameBuffer);
}

QString TKemAPIC::WindowsDirectory() const
{
    return Folder(sysinfo::GetWindowsDirectoryA);
}

QString TKemAPIC::SystemDirectory() const
{
    return Folder(sysinfo::GetSystemDirectoryA);
}

QString TKemAPIC::SystemTime() const
{
    sysinfo::SystemTime time;
    sysinfo::GetSystemTime(&time);
    return DateTimeText(time);
}

QString TKemAPIC::LocalTime() const
{
    sysinfo::SystemTime time;
    sysinfo::GetLocalTime(&time);
    return DateTimeText(time);
}

QString TKemAPIC::CurrentDirectory() const
{
    // The current-directory and temp-path calls take the size first. These lambdas reorder the
    // arguments into Folder's (buffer, size) shape.
    return Folder([](char *buffer, std::uint32_t size) {
        return sysinfo::GetCurrentDirectoryA(size, buffer);
    });
}

QString TKemAPIC::TempPath() const
{
    return Folder(
        [](char *buffer, std::uint32_t size) { return sysinfo::GetTempPathA(size, buffer); });
}

QString TKemAPIC::LogicalDrives() const
{
    const std::uint32_t mask = sysinfo::GetLogicalDrives();
    QString letters;
    // Bit 0 is drive A and bit 25 is drive Z; higher bits are ignored. For example, mask 0b1101
    // gives "ACD".
    for (int bit = 0; bit < 26; ++bit)
        if (mask & (1u << bit))
            letters += QLatin1Char(char('A' + bit));
    return letters;
}

QString TKemAPIC::OSVersion() const
{
    sysinfo::OSVersionInfo info;
    // The structure's size field is filled in before the call. If the call fails, the result is an
    // empty string.
    info.dwOSVersionInfoSize = sysinfo::kVersionInfoSize;
    if (!sysinfo::GetVersionExA(&info))
        return {};
    // The service-pack text is read only up to its zero byte or the end of its field.
    const qsizetype csdLength = qsizetype(qstrnlen(info.szCSDVersion, sizeof info.szCSDVersion));
    return PlatformName(info.dwPlatformId) + QStringLiteral(" Version ") +
           QString::number(info.dwMajorVersion) + QLatin1Char('.') +
           QString::number(info.dwMinorVersion) + QStringLiteral("\r\n (Build ") +
           QString::number(info.dwBuildNumber) + QStringLiteral(": ") +
           QString::fromUtf8(info.szCSDVersion, csdLength) + QLatin1Char(')');
}

// One memory query per read. Index 1 returns the load in percent as given; indexes 2 to 7 are byte
// counts turned into KiB; any other index gives 0.
std::uint32_t TKemAPIC::GetMemoryStatus(int index)
{
    sysinfo::MemoryStatus status;
    status.dwLength = sysinfo::kMemoryStatusSize;
    sysinfo::GlobalMemoryStatus(&status);
    switch (index) {
    case 1:
        return status.dwMemoryLoad;
    case 2:
        return KiB(status.dwTotalPhys);
    case 3:
        return KiB(status.dwAvailPhys);
    case 4:
        return KiB(status.dwTotalPageFile);
    case 5:
        return KiB(status.dwAvailPageFile);
    case 6:
        return KiB(status.dwTotalVirtual);
    case 7:
        return KiB(status.dwAvailVirtual);
    default:
        return 0;
    }
}

std::uint16_t TKemAPIC::GetProcessorWord(int index)
{
    sysinfo::SystemInfo info;
    sysinfo::GetSystemInfo(&info);
    switch (index) {
    case 1:
        // Only the low 16 bits of the OEM id are kept.
        return std::uint16_t(info.dwOemId & 0xFFFF);
    case 2:
        return info.wProcessorLevel;
    case 3:
        return info.wProcessorRevision;
    default:
        return 0;
    }
}

std::uint32_t TKemAPIC::GetProcessorDWord(int index)
{
    sysinfo::SystemInfo info;
    sysinfo::GetSystemInfo(&info);
    switch (index) {
    case 1:
        return info.dwPageSize;
    case 2:
        return info.dwActiveProcessorMask;
    case 3:
        return info.dwNumberOfProcessors;
    case 4:
        return info.dwProcessorType;
    case 5:
        return info.dwAllocationGranularity;
    default:
        return 0;
    }
}
