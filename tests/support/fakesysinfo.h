// A machine-facts source that answers what its fields say. Put it in place with
// ScopedSource.
#pragma once

#include "platform/sysinfo/sysinfo.h"

namespace sysinfo {

// Each override returns its field unchanged, so a test sets the fields before installing the fake.
struct FakeSource : Source
{
    QByteArray user, computer, windows, system, current, temp;
    SystemTime utc, local;
    // Returned as is by LogicalDrives; zero unless a test sets it.
    std::uint32_t drives = 0;
    // When false, Version still copies the version field into info but reports failure.
    bool versionOk = true;
    OSVersionInfo version;
    MemoryStatus memory;
    SystemInfo processor;

    QByteArray UserName() override { return user; }
    QByteArray ComputerName() override { return computer; }
    QByteArray WindowsDirectory() override { return windows; }
    QByteArray SystemDirectory() override { return system; }
    QByteArray CurrentDirectory() override { return current; }
    QByteArray TempPath() override { return temp; }
    SystemTime UtcTime() override { return utc; }
    SystemTime LocalTime() override { return local; }
    std::uint32_t LogicalDrives() override { return drives; }
    bool Version(OSVersionInfo &info) override
    {
        info = version;
        return versionOk;
    }
    MemoryStatus Memory() override { return memory; }
    SystemInfo Processor() override { return processor; }
};

} // namespace sysinfo
