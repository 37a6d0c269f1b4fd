// Machine and system facts: user and computer name, folders, clock, drives,
// system version, memory and processor. A Source answers each question from
// the machine; the call-shaped functions below put its answers into the
// caller's records and buffers with the usual buffer rules, so the limits are
// the same whichever source is in place. Tests put a fake source
// (tests/support/fakesysinfo.h) in place with ScopedSource.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace sysinfo {

// A clock reading split into its fields.
struct SystemTime
{
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;     // 1 to 12
    std::uint16_t wDayOfWeek = 0; // 0 is Sunday
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

// Platform identifiers the version record may carry. This system reports
// kPlatformLinux, which no older platform name stands for.
enum PlatformId : std::uint32_t {
    kPlatformWin32s = 0,
    kPlatformWindows = 1,
    kPlatformNT = 2,
    kPlatformLinux = 3,
};

constexpr std::uint32_t kVersionInfoSize = 148;

struct OSVersionInfo
{
    std::uint32_t dwOSVersionInfoSize = 0; // the caller sets kVersionInfoSize
    std::uint32_t dwMajorVersion = 0;
    std::uint32_t dwMinorVersion = 0;
    std::uint32_t dwBuildNumber = 0;
    std::uint32_t dwPlatformId = 0;
    char szCSDVersion[128] = {}; // zero-terminated
};

constexpr std::uint32_t kMemoryStatusSize = 32;

// Byte counts are 64 bits wide so that machines with more than 4 GiB report
// their real figures (the size constant is the record's historical one).
struct MemoryStatus
{
    std::uint32_t dwLength = 0;     // the caller sets kMemoryStatusSize
    std::uint32_t dwMemoryLoad = 0; // percent of physical memory in use
    std::uint64_t dwTotalPhys = 0;
    std::uint64_t dwAvailPhys = 0;
    std::uint64_t dwTotalPageFile = 0;
    std::uint64_t dwAvailPageFile = 0;
    std::uint64_t dwTotalVirtual = 0;
    std::uint64_t dwAvailVirtual = 0;
};

// Processor architecture codes (low 16 bits of dwOemId).
enum ProcessorArchitectureCode : std::uint16_t {
    kArchIntel = 0,
    kArchArm = 5,
    kArchIA64 = 6,
    kArchAmd64 = 9,
    kArchArm64 = 12,
    kArchUnknown = 0xFFFF,
};

struct SystemInfo
{
    std::uint32_t dwOemId = 0; // low 16 bits: the architecture code
    std::uint32_t dwPageSize = 0;
    std::uint32_t dwActiveProcessorMask = 0;
    std::uint32_t dwNumberOfProcessors = 0;
    std::uint32_t dwProcessorType = 0;
    std::uint32_t dwAllocationGranularity = 0;
    std::uint16_t wProcessorLevel = 0;
    std::uint16_t wProcessorRevision = 0;
};

// What the machine says. Texts are raw bytes (UTF-8 on Linux); an empty text
// or a false return is a failure.
class Source
{
public:
    virtual ~Source() = default;
    virtual QByteArray UserName() = 0;
    virtual QByteArray ComputerName() = 0;
    virtual QByteArray WindowsDirectory() = 0;
    virtual QByteArray SystemDirectory() = 0;
    virtual QByteArray CurrentDirectory() = 0;
    // Ends with a separator.
    virtual QByteArray TempPath() = 0;
    virtual SystemTime UtcTime() = 0;
    virtual SystemTime LocalTime() = 0;
    // Bit n set: the drive with the letter "A" + n exists.
    virtual std::uint32_t LogicalDrives() = 0;
    virtual bool Version(OSVersionInfo &info) = 0;
    virtual MemoryStatus Memory() = 0;
    virtual SystemInfo Processor() = 0;
};

// The Linux machine's own source.
Source &MachineSource();

// How the Linux source fills the version record from the kernel's release
// ("6.1.0-18-amd64") and version ("#1 SMP ...") texts: the release's first
// three numbers are the major, minor and build numbers (0 where missing), the
// rest of the release and the version text make the service-pack text, cut to
// fit its member; the platform is kPlatformLinux.
OSVersionInfo VersionFromKernel(const QByteArray &release, const QByteArray &version);

// Puts a source in place of the machine's for its lifetime. Nests last in,
// first out.
class ScopedSource
{
public:
    explicit ScopedSource(Source &source);
    ~ScopedSource();
    ScopedSource(const ScopedSource &) = delete;
    ScopedSource &operator=(const ScopedSource &) = delete;

private:
    Source *m_previous;
};

// Name queries: `size` holds the buffer's size in and the name's length out.
// False, with the buffer left empty, when the name and its zero byte do not
// fit (then `size` holds the size needed) or there is no name.
bool GetUserNameA(char *buffer, std::uint32_t *size);
bool GetComputerNameA(char *buffer, std::uint32_t *size);

// Folder queries: the length copied (without the zero byte); 0 when there is
// no such folder. When it does not fit, the size needed (with the zero byte)
// and the buffer left empty.
std::uint32_t GetWindowsDirectoryA(char *buffer, std::uint32_t size);
std::uint32_t GetSystemDirectoryA(char *buffer, std::uint32_t size);
std::uint32_t GetCurrentDirectoryA(std::uint32_t size, char *buffer);
std::uint32_t GetTempPathA(std::uint32_t size, char *buffer);

void GetSystemTime(SystemTime *time);
void GetLocalTime(SystemTime *time);
std::uint32_t GetLogicalDrives();
// False unless dwOSVersionInfoSize is kVersionInfoSize, or on a failing source.
bool GetVersionExA(OSVersionInfo *info);
// Fills the record whatever its dwLength, which it sets to kMemoryStatusSize.
void GlobalMemoryStatus(MemoryStatus *status);
void GetSystemInfo(SystemInfo *info);

} // namespace sysinfo
