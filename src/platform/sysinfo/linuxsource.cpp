// The machine's facts from POSIX calls, uname and /proc.
#include "sysinfo.h"

#include "platform/drives/drives.h"

#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace sysinfo {

namespace {

// "Key: value" lines of a /proc file; keys as written, values trimmed.
std::map<QByteArray, QByteArray> KeyValues(const QByteArray &text, bool firstBlockOnly = false)
{
    // std::map::emplace keeps the first value of a repeated key. With firstBlockOnly, reading
    // stops at the first blank line that follows a key, so /proc/cpuinfo yields only its first
    // processor's block.
    std::map<QByteArray, QByteArray> values;
    for (const QByteArray &line : text.split('\n')) {
        // Blank lines before any key are skipped rather than ending the block.
        if (firstBlockOnly && line.trimmed().isEmpty() && !values.empty())
            break;
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or one that starts with a colon, is ignored.
        if (colon > 0)
            values.emplace(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return values;
}

QByteArray ReadProc(const char *path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A "1234 kB" value of /proc/meminfo or /proc/self/status in bytes.
std::uint64_t KiloBytes(const std::map<QByteArray, QByteArray> &values, const QByteArray &key,
                        bool *found = nullptr)
{
    const auto it = values.find(key);
    if (found)
        *found = it != values.end();
    if (it == values.end())
        return 0;
    // Example: "16303884 kB" gives the first word 16303884, times 1024 makes 16695177216 bytes; a
    // value that is not a number gives 0.
    return it->second.split(' ').value(0).toULongLong() * 1024;
}

std::uint32_t Number(const std::map<QByteArray, QByteArray> &values, const QByteArray &key)
{
    const auto it = values.find(key);
    // Base 0 takes a "0x" prefix as hex, so a value such as "0x4" reads as 4; a missing key gives
    // 0.
    return it == values.end() ? 0 : it->second.toUInt(nullptr, 0);
}

SystemTime Split(const std::tm &tm, long nanoseconds)
{
    SystemTime time;
    // tm_year counts from 1900 and tm_mon from 0.
    time.wYear = std::uint16_t(tm.tm_year + 1900);
    time.wMonth = std::uint16_t(tm.tm_mon + 1);
    time.wDayOfWeek = std::uint16_t(tm.tm_wday);
    time.wDay = std::uint16_t(tm.tm_mday);
    time.wHour = std::uint16_t(tm.tm_hour);
    time.wMinute = std::uint16_t(tm.tm_min);
    time.wSecond = std::uint16_t(std::min(tm.tm_sec, 59)); // a leap second reads as :59
    // Example: 999999999 ns becomes 999 ms.
    time.wMilliseconds = std::uint16_t(nanoseconds / 1000000);
    return time;
}

SystemTime Now(bool utc)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm tm{};
    // localtime_r applies the local time zone; gmtime_r does not.
    if (utc)
        gmtime_r(&now.tv_sec, &tm);
    else
        localtime_r(&now.tv_sec, &tm);
    return Split(tm, now.tv_nsec);
}

// The user address space when no limit is set: 47 bits on 64-bit machines
// (x86-64's and the smallest common arm64 layout), 3 GiB on 32-bit ones.
constexpr std::uint64_t kAddressSpace =
    sizeof(void *) == 8 ? (std::uint64_t(1) << 47) : (std::uint64_t(3) << 30);

std::uint16_t ArchitectureCode(const QByteArray &machine)
{
    if (machine == "x86_64")
        return kArchAmd64;
    // Matches "i386", "i486", "i586" and "i686".
    if (machine.size() == 4 && machine.startsWith('i') && machine.endsWith("86"))
        return kArchIntel;
    // Checked before the "arm" prefix, because "arm64" also starts with "arm".
    if (machine == "aarch64" || machine == "arm64")
        return kArchArm64;
    if (machine.startsWith("arm"))
        return kArchArm;
    if (machine == "ia64")
        return kArchIA64;
    return kArchUnknown;
}

// Answers each Source question from uname, POSIX calls and /proc files; every text is raw bytes.
class LinuxSource final : public Source
{
public:
    QByteArray UserName() override
    {
        // A 16384-byte buffer holds the entry's strings; if getpwuid_r fails or finds no entry,
        // getlogin is tried instead.
        std::vector<char> scratch(16384);
        passwd entry{};
        passwd *found = nullptr;
        // Uses the effective user id, the one the process acts as.
        if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found &&
            found->pw_name)
            return QByteArray(found->pw_name);
        const char *login = getlogin();
        return login ? QByteArray(login) : QByteArray();
    }

    QByteArray ComputerName() override
    {
        char name[HOST_NAME_MAX + 1] = {};
        // Passing one byte less keeps the last byte zero, so a name cut off by gethostname still
        // ends in a zero byte.
        if (gethostname(name, sizeof name - 1) != 0)
            return {};
        return QByteArray(name);
    }

    // The tree that holds the system's programs and data, and the one that
    // holds its libraries.
    QByteArray WindowsDirectory() override { return QByteArrayLiteral("/usr"); }
    QByteArray SystemDirectory() override { return QByteArrayLiteral("/usr/lib"); }

    QByteArray CurrentDirectory() override
    {
        std::vector<char> path(PATH_MAX);
        // The buffer starts at PATH_MAX and doubles on ERANGE; once it is over 1 MiB, or on any
        // other error, the result is empty.
        while (!getcwd(path.data(), path.size())) {
            if (errno != ERANGE || path.size() > (1u << 20))
                return {};
            path.resize(path.size() * 2);
        }
        return QByteArray(path.data());
    }

    QByteArray TempPath() override
    {
        const char *env = std::getenv("TMPDIR");
        // An unset or empty TMPDIR gives "/tmp"; the slash added below makes it "/tmp/".
        QByteArray path = env && *env ? QByteArray(env) : QByteArrayLiteral("/tmp");
        if (!path.endsWith('/'))
            path += '/';
        return path;
    }

    SystemTime UtcTime() override { return Now(true); }
    SystemTime LocalTime() override { return Now(false); }

    std::uint32_t LogicalDrives() override
    {
        std::uint32_t mask = 0;
        // Letters a to z map to bits 0 to 25; for example, a root for "c" sets bit 2, value 4.
        for (int bit = 0; bit < 26; ++bit) {
            if (drives::GetDriveType(drives::RootPath(char('a' + bit))) != drives::dtNoRoot)
                mask |= 1u << bit;
        }
        return mask;
    }

    bool Version(OSVersionInfo &info) override
    {
        utsname uts{};
        if (uname(&uts) != 0)
            return false;
        info = VersionFromKernel(QByteArray(uts.release), QByteArray(uts.version));
        return true;
    }

    // Physical memory from MemTotal and MemAvailable, the paging file from the
    // swap figures, the address space from the address-space limit (or the
    // machine's user space) less what the process has mapped.
    MemoryStatus Memory() override
    {
        const auto mem = KeyValues(ReadProc("/proc/meminfo"));
        MemoryStatus status;
        status.dwTotalPhys = KiloBytes(mem, "MemTotal");
        bool hasAvailable = false;
        status.dwAvailPhys = KiloBytes(mem, "MemAvailable", &hasAvailable);
        // Where MemAvailable is absent, MemFree stands in.
        if (!hasAvailable)
            status.dwAvailPhys = KiloBytes(mem, "MemFree");
        // Available memory is capped at the total so the load subtraction below cannot go below
        // zero.
        status.dwAvailPhys = std::min(status.dwAvailPhys, status.dwTotalPhys);
        // Example: total 16 GiB and 4 GiB available give (16 - 4) * 100 / 16 = 75 percent. A total
        // of 0 leaves the load at 0.
        if (status.dwTotalPhys > 0)
            status.dwMemoryLoad =
                std::uint32_t((status.dwTotalPhys - status.dwAvailPhys) * 100 / status.dwTotalPhys);
        status.dwTotalPageFile = KiloBytes(mem, "SwapTotal");
        status.dwAvailPageFile = KiloBytes(mem, "SwapFree");

        rlimit limit{};
        // RLIMIT_AS is in bytes; without a limit the machine's user address space stands in.
        status.dwTotalVirtual = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                    ? std::uint64_t(limit.rlim_cur)
                                    : kAddressSpace;
        // VmSize is the process's mapped size, converted from kB to bytes.
        const std::uint64_t used = KiloBytes(KeyValues(ReadProc("/proc/self/status")), "VmSize");
        // If the process maps more than the limit, available address space is 0 rather than a
        // wrapped value.
        status.dwAvailVirtual = status.dwTotalVirtual > used ? status.dwTotalVirtual - used : 0;
        return status;
    }

    // Level and revision as the processor's family, and model and stepping
    // (x86) or architecture, and variant and revision (ARM), of /proc/cpuinfo.
    SystemInfo Processor() override
    {
        SystemInfo info;
        utsname uts{};
        const QByteArray machine = uname(&uts) == 0 ? QByteArray(uts.machine) : QByteArray();
        const std::uint16_t arch = ArchitectureCode(machine);
        // Only the low 16 bits are set; the upper half stays 0.
        info.dwOemId = arch;

        const long page = sysconf(_SC_PAGESIZE);
        // A page size that cannot be read falls back to 4096.
        info.dwPageSize = page > 0 ? std::uint32_t(page) : 4096;
        // mmap places mappings on page boundaries.
        info.dwAllocationGranularity = info.dwPageSize;

        cpu_set_t set;
        CPU_ZERO(&set);
        // Counts the processors this process may run on. The mask can show only CPUs 0 to 31.
        if (sched_getaffinity(0, sizeof set, &set) == 0) {
            info.dwNumberOfProcessors = std::uint32_t(CPU_COUNT(&set));
            for (int cpu = 0; cpu < 32; ++cpu)
                if (CPU_ISSET(cpu, &set))
                    info.dwActiveProcessorMask |= 1u << cpu;
        } else {
            const long online = sysconf(_SC_NPROCESSORS_ONLN);
            info.dwNumberOfProcessors = online > 0 ? std::uint32_t(online) : 1;
            // Example: 6 online processors give (1 << 6) - 1 = 0x3F. From 32 up all bits are set,
            // because a 32-bit value cannot be shifted by 32.
            info.dwActiveProcessorMask = info.dwNumberOfProcessors >= 32
                                             ? 0xFFFFFFFFu
                                             : (1u << info.dwNumberOfProcessors) - 1;
        }

        const auto cpu = KeyValues(ReadProc("/proc/cpuinfo"), true);
        if (arch == kArchAmd64 || arch == kArchIntel) {
            const std::uint32_t family = Number(cpu, "cpu family");
            info.wProcessorLevel = std::uint16_t(family);
            // Example: model 158 and stepping 10 give (158 << 8) | 10 = 40458 (0x9E0A).
            info.wProcessorRevision =
                std::uint16_t((Number(cpu, "model") << 8) | (Number(cpu, "stepping") & 0xFF));
            if (arch == kArchAmd64)
                info.dwProcessorType = 8664;
            else
                info.dwProcessorType = family == 3 ? 386 : family == 4 ? 486 : 586;
        } else if (arch == kArchArm || arch == kArchArm64) {
            // An architecture other than x86 or ARM keeps level and revision at 0.
            info.wProcessorLevel = std::uint16_t(Number(cpu, "CPU architecture"));
            info.wProcessorRevision = std::uint16_t((Number(cpu, "CPU variant") << 8) |
                                                    (Number(cpu, "CPU revision") & 0xFF));
        }
        return info;
    }
};

} // namespace

OSVersionInfo VersionFromKernel(const QByteArray &release, const QByteArray &version)
{
    std::uint32_t numbers[3] = {};
    qsizetype at = 0;
    // Reads up to three dot-separated numbers. For example, "5.15" gives 5 and 15 with a build
    // number of 0, and the service-pack text is then the version text alone.
    for (int i = 0; i < 3; ++i) {
        qsizetype end = at;
        while (end < release.size() && release[end] >= '0' && release[end] <= '9')
            ++end;
        // A non-digit where a number should start stops the loop, leaving the remaining numbers at
        // 0.
        if (end == at)
            break;
        numbers[i] = release.mid(at, end - at).toUInt();
        at = end;
        if (i == 2 || at >= release.size() || release[at] != '.')
            break;
        ++at;
    }
    QByteArray rest = release.mid(at);
    // Leading separators are dropped, so "-18-amd64" becomes "18-amd64".
    while (!rest.isEmpty() && (rest[0] == '-' || rest[0] == '.' || rest[0] == '+'))
        rest.remove(0, 1);
    QByteArray csd = rest;
    if (!csd.isEmpty() && !version.isEmpty())
        csd += ' ';
    csd += version;

    OSVersionInfo info;
    info.dwMajorVersion = numbers[0];
    info.dwMinorVersion = numbers[1];
    info.dwBuildNumber = numbers[2];
    info.dwPlatformId = kPlatformLinux;
    // Copies at most 127 bytes; the member was zero-filled, so its last byte stays zero.
    std::memcpy(info.szCSDVersion, csd.constData(),
                std::min<std::size_t>(std::size_t(csd.size()), sizeof info.szCSDVersion - 1));
    return info;
}

Source &MachineSource()
{
    // Created on the first call and kept for the rest of the program.
    static LinuxSource source;
    return source;
}

} // namespace sysinfo
