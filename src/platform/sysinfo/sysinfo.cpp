/*
 * The call-shaped functions ask the current source, which is the one set by the innermost live
 * ScopedSource or else the machine's. They apply the buffer rules themselves, so every source
 * meets the same limits. On success a name query reports the length without the zero byte, and on
 * overflow the size needed with it. The folder queries return those same figures as their value.
 */
#include "sysinfo.h"

#include <cstring>

namespace sysinfo {

namespace {

// Null means the machine's own source is in use.
Source *g_source = nullptr;

Source &Current()
{
    return g_source ? *g_source : MachineSource();
}

void Empty(char *buffer, std::uint32_t size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
}

// Copies text and its zero byte when both fit.
bool Fits(const QByteArray &text, char *buffer, std::uint32_t size)
{
    // The zero byte counts: "abc" needs a size of 4, and a size of 3 fails.
    if (!buffer || std::uint64_t(text.size()) + 1 > size)
        return false;
    std::memcpy(buffer, text.constData(), std::size_t(text.size()));
    buffer[text.size()] = '\0';
    return true;
}

bool Name(const QByteArray &name, char *buffer, std::uint32_t *size)
{
    if (!size)
        return false;
    // Example: a 4-byte name with size 4 fails and sets size to 5; with size 5 it copies and sets
    // size to 4. An empty name fails and leaves size unchanged.
    if (name.isEmpty() || !Fits(name, buffer, *size)) {
        Empty(buffer, *size);
        if (!name.isEmpty())
            *size = std::uint32_t(name.size() + 1);
        return false;
    }
    *size = std::uint32_t(name.size());
    return true;
}

std::uint32_t Folder(const QByteArray &path, char *buffer, std::uint32_t size)
{
    // No folder gives 0 and an empty buffer.
    if (path.isEmpty()) {
        Empty(buffer, size);
        return 0;
    }
    if (!Fits(path, buffer, size)) {
        Empty(buffer, size);
        return std::uint32_t(path.size() + 1);
    }
    return std::uint32_t(path.size());
}

} // namespace

// Saves the source in place so the destructor can restore it; this is what makes nesting last in,
// first out.
ScopedSource::ScopedSource(Source &source) : m_previous(g_source)
{
    g_source = &source;
}

ScopedSource::~ScopedSource()
{
    g_source = m_previous;
}

bool GetUserNameA(char *buffer, std::uint32_t *size)
{
    return Name(Current().UserName(), buffer, size);
}

bool GetComputerNameA(char *buffer, std::uint32_t *size)
{
    return Name(Current().ComputerName(), buffer, size);
}

std::uint32_t GetWindowsDirectoryA(char *buffer, std::uint32_t size)
{
    return Folder(Current().WindowsDirectory(), buffer, size);
}

std::uint32_t GetSystemDirectoryA(char *buffer, std::uint32_t size)
{
    return Folder(Current().SystemDirectory(), buffer, size);
}

std::uint32_t GetCurrentDirectoryA(std::uint32_t size, char *buffer)
{
    return Folder(Current().CurrentDirectory(), buffer, size);
}

std::uint32_t GetTempPathA(std::uint32_t size, char *buffer)
{
    return Folder(Current().TempPath(), buffer, size);
}

void GetSystemTime(SystemTime *time)
{
    *time = Current().UtcTime();
}

void GetLocalTime(SystemTime *time)
{
    *time = Current().LocalTime();
}

std::uint32_t GetLogicalDrives()
{
    return Current().LogicalDrives();
}

bool GetVersionExA(OSVersionInfo *info)
{
    // Checks the caller's size before asking the source, so a wrong size never reaches the source.
    if (!info || info->dwOSVersionInfoSize != kVersionInfoSize)
        return false;
    OSVersionInfo read;
    if (!Current().Version(read))
        return false;
    *info = read;
    // Set again because the copy above replaced the whole record with the source's.
    info->dwOSVersionInfoSize = kVersionInfoSize;
    // The service-pack text is always terminated, whatever the source wrote.
    info->szCSDVersion[sizeof info->szCSDVersion - 1] = '\0';
    return true;
}

void GlobalMemoryStatus(MemoryStatus *status)
{
    *status = Current().Memory();
    // Set after the copy, so the source's dwLength never reaches the caller.
    status->dwLength = kMemoryStatusSize;
}

void GetSystemInfo(SystemInfo *info)
{
    *info = Current().Processor();
}

} // namespace sysinfo
