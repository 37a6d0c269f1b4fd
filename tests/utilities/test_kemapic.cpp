// The system-information component: its formatting rules on a fake source,
// and its answers on this machine against what the shell's own tools say.
#include "platform/drives/drives.h"
#include "support/fakesysinfo.h"
#include "utilities/KemAPIF.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using sysinfo::FakeSource;

// Output of a shell command, trailing newline removed.
QString Shell(const char *command)
{
    // Reads the command's standard output through a pipe; when the pipe cannot be opened the
    // result is empty.
    std::string out;
    if (FILE *pipe = popen(command, "r")) {
        char chunk[256];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
            out.append(chunk, n);
        pclose(pipe);
    }
    return QString::fromStdString(out).trimmed();
}

// A /proc/meminfo figure in KiB.
quint64 MemInfoKiB(const char *key)
{
    // The awk program prints the second field of the line whose first field is the key plus a
    // colon, which is the number of KiB.
    const std::string command =
        std::string("awk '$1 == \"") + key + ":\" {print $2}' /proc/meminfo";
    // Empty or non-numeric output converts to 0.
    return Shell(command.c_str()).toULongLong();
}

class ScopedLocale
{
public:
    // m_previous is built before this body runs, so it holds the old default, which the destructor
    // puts back.
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST(KemAPIC, DriveLettersOneUpperCaseLetterPerSetBitInOrder)
{
    const struct
    {
        // Bit 0 is A; 0b1101 sets bits 0, 2 and 3, which read as A, C and D.
        std::uint32_t mask;
        const char *letters;
    } cases[] = {
        {0b1101, "ACD"},
        {0, ""},
        {(1u << 25) | 1u, "AZ"},
        {0x03FFFFFF, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {(1u << 26) | (1u << 31) | (1u << 2), "C"}, // bits past Z name no drive
    };
    FakeSource fake;
    // While scoped lives, TKemAPIC reads from fake, as every expectation below relies on; it is
    // declared after fake, so it is destroyed first.
    sysinfo::ScopedSource scoped(fake);
    TKemAPIC api;
    for (const auto &c : cases) {
        // The mask changes between reads of the same api object, so the letters must be read
        // afresh each time.
        fake.drives = c.mask;
        EXPECT_EQ(api.LogicalDrives(), QString::fromLatin1(c.letters)) << c.mask;
    }
}

TEST(KemAPIC, VersionTextSpansTwoLines)
{
    const struct
    {
        // Platforms 2, 1 and 0 give the names shown; the build is printed whole and the
        // service-pack text follows a colon.
        std::uint32_t platform, major, minor, build;
        const char *csd;
        const char *text;
    } cases[] = {
        {2, 5, 1, 2600, "Service Pack 3",
         "Windows NT Version 5.1\r\n (Build 2600: Service Pack 3)"},
        {1, 4, 10, 67766446, "", "Windows 95 Version 4.10\r\n (Build 67766446: )"},
        {0, 3, 11, 0, "x", "Win32s Version 3.11\r\n (Build 0: x)"},
        // The whole build member, unsigned; an unknown platform has no name.
        {7, 6, 18, 0xFFFFFFFFu, "fc #1", " Version 6.18\r\n (Build 4294967295: fc #1)"},
    };
    FakeSource fake;
    sysinfo::ScopedSource scoped(fake);
    TKemAPIC api;
    for (const auto &c : cases) {
        // Clearing the record keeps the previous case's service-pack text from leaking into this
        // one.
        fake.version = {};
        fake.version.dwPlatformId = c.platform;
        fake.version.dwMajorVersion = c.major;
        fake.version.dwMinorVersion = c.minor;
        fake.version.dwBuildNumber = c.build;
        std::strcpy(fake.version.szCSDVersion, c.csd);
        EXPECT_EQ(api.OSVersion(), QString::fromLatin1(c.text)) << c.text;
    }

    // An unterminated service-pack member stops at its 127th byte.
    std::memset(fake.version.szCSDVersion, 'S', sizeof fake.version.szCSDVersion);
    // 127 S's, then the closing bracket: the 128th byte is never read.
    EXPECT_TRUE(api.OSVersion().endsWith(QString(127, u'S') + u')'));

    // When the version cannot be read, the text is empty.
    fake.versionOk = false;
    EXPECT_EQ(api.OSVersion(), QString());
}

TEST(KemAPIC, MemoryInKiBWithTheRemainderDropped)
{
    const struct
    {
        // KiB is bytes shifted right by 10, and values that do not fit in 32 bits are clamped.
        // 2047 reads as 1, (1 << 42) - 1 gives exactly 0xFFFFFFFF, and 1 << 47 would be 2^37 KiB,
        // so it is clamped.
        std::uint64_t bytes;
        std::uint32_t kib;
    } cases[] = {
        {0, 0},
        {1023, 0},
        {1024, 1},
        {2047, 1},
        {8ull << 30, 8u << 20}, // past 4 GiB in bytes
        {(1ull << 42) - 1, 0xFFFFFFFFu},
        {1ull << 47, 0xFFFFFFFFu}, // past 32 bits of KiB: the largest
    };
    FakeSource fake;
    sysinfo::ScopedSource scoped(fake);
    TKemAPIC api;
    for (const auto &c : cases) {
        fake.memory.dwTotalPhys = c.bytes;
        EXPECT_EQ(api.dwTotalPhys(), c.kib) << c.bytes;
    }

    // Each property reads its own member, afresh on every read.
    fake.memory = {0, 37, 2 << 10, 3 << 10, 4 << 10, 5 << 10, 6 << 10, 7 << 10};
    // Each byte figure 2 << 10 to 7 << 10 reads back as 2 to 7 KiB, all distinct, so a property
    // that reads the wrong member fails; the load 37 reads back unscaled.
    const std::uint32_t read[] = {
        api.dwMemoryLoad(),    api.dwTotalPhys(),    api.dwAvailPhys(),   api.dwTotalPageFile(),
        api.dwAvailPageFile(), api.dwTotalVirtual(), api.dwAvailVirtual()};
    const std::uint32_t expected[] = {37, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(read[i], expected[i]) << "memory property " << i + 1;
    // Changing the member after a read shows that the property is not cached.
    fake.memory.dwMemoryLoad = 38;
    EXPECT_EQ(api.dwMemoryLoad(), 38u);
}

TEST(KemAPIC, ProcessorPropertiesReadTheirMembers)
{
    FakeSource fake;
    sysinfo::ScopedSource scoped(fake);
    // 0xABCD0009 reads back as architecture 9, its low 16 bits.
    fake.processor.dwOemId = 0xABCD0009; // the architecture is the low half
    fake.processor.wProcessorLevel = 26;
    fake.processor.wProcessorRevision = 0x0201;
    fake.processor.dwPageSize = 4096;
    fake.processor.dwActiveProcessorMask = 0b1011;
    fake.processor.dwNumberOfProcessors = 3;
    fake.processor.dwProcessorType = 8664;
    fake.processor.dwAllocationGranularity = 65536;
    TKemAPIC api;
    EXPECT_EQ(api.ProcessorArchitecture(), 9);
    EXPECT_EQ(api.ProcessorLevel(), 26);
    EXPECT_EQ(api.ProcessorRevision(), 0x0201);
    EXPECT_EQ(api.PageSize(), 4096u);
    EXPECT_EQ(api.ActiveProcessorMask(), 0b1011u);
    EXPECT_EQ(api.NumberOfProcessors(), 3u);
    EXPECT_EQ(api.ProcessorType(), 8664u);
    EXPECT_EQ(api.AllocationGranularity(), 65536u);
}

TEST(KemAPIC, TextsLongerThanTheirBuffersReadEmpty)
{
    FakeSource fake;
    sysinfo::ScopedSource scoped(fake);
    TKemAPIC api;
    const QByteArray path260 = '/' + QByteArray(259, 'p');
    const struct
    {
        QByteArray FakeSource::*member;
        QString (TKemAPIC::*property)() const;
        int fits; // the longest text that reads back
    } cases[] = {
        {&FakeSource::user, &TKemAPIC::UserName, 20},
        {&FakeSource::computer, &TKemAPIC::ComputerName, 15},
        {&FakeSource::windows, &TKemAPIC::WindowsDirectory, 260},
        {&FakeSource::system, &TKemAPIC::SystemDirectory, 260},
        {&FakeSource::current, &TKemAPIC::CurrentDirectory, 260},
        {&FakeSource::temp, &TKemAPIC::TempPath, 260},
    };
    for (const auto &c : cases) {
        // A text that exactly fits reads back, one more byte reads empty, and an empty member
        // reads empty; a 21-byte user name gives an empty string.
        fake.*c.member = QByteArray(c.fits, 'n');
        EXPECT_EQ((api.*c.property)(), QString(c.fits, u'n')) << c.fits;
        fake.*c.member = QByteArray(c.fits + 1, 'n');
        EXPECT_EQ((api.*c.property)(), QString()) << c.fits + 1;
        fake.*c.member = QByteArray();
        EXPECT_EQ((api.*c.property)(), QString()) << "none";
    }

    // The same rule for the platform call itself: the size needed comes back.
    fake.user = QByteArray(21, 'u');
    // The buffer starts with 'x', so the zero found afterwards shows the call wrote into it even
    // though it failed.
    char buffer[21] = {'x'};
    std::uint32_t size = sizeof buffer;
    EXPECT_FALSE(sysinfo::GetUserNameA(buffer, &size));
    // 22 is the 21 bytes of the name plus its terminator.
    EXPECT_EQ(size, 22u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(KemAPIC, TimesInTheLocalesShortDateAndLongTimeWithoutAZone)
{
    FakeSource fake;
    sysinfo::ScopedSource scoped(fake);
    // The expected texts show day 5 of month 3 of 2024 at 07:08:09; the third field and the
    // milliseconds appear in no expected text.
    fake.utc = {2024, 3, 2, 5, 7, 8, 9, 123};
    fake.local = {2025, 12, 3, 31, 23, 59, 58, 999};
    TKemAPIC api;
    // The zone stands last, first and in brackets in these locales' patterns.
    const struct
    {
        QLocale::Language language;
        QLocale::Territory territory;
        const char *utc, *local;
    } cases[] = {
        {QLocale::German, QLocale::Germany, "05.03.24 07:08:09", "31.12.25 23:59:58"},
        {QLocale::Chinese, QLocale::China, "2024/3/5 07:08:09", "2025/12/31 23:59:58"},
        {QLocale::Spanish, QLocale::Spain, "5/3/24 7:08:09", "31/12/25 23:59:58"},
        {QLocale::English, QLocale::UnitedStates, "3/5/24 7:08:09 AM", "12/31/25 11:59:58 PM"},
    };
    for (const auto &c : cases) {
        // Each case's locale is restored when its iteration ends, so no locale leaks into the next
        // case.
        ScopedLocale locale(QLocale(c.language, c.territory));
        EXPECT_EQ(api.SystemTime(), QString::fromUtf8(c.utc));
        EXPECT_EQ(api.LocalTime(), QString::fromUtf8(c.local));
    }
    // Nothing is kept between reads.
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // Only the second changes and the api object is reused, so the read must use the current
    // record.
    fake.local.wSecond = 57;
    EXPECT_EQ(api.LocalTime(), QStringLiteral("31.12.25 23:59:57"));
}

TEST(KemAPIC, TimePatternLosesOnlyItsZoneField)
{
    const struct
    {
        // The zone letter t, even repeated as tttt, is removed along with the space or brackets
        // beside it. Quoted text stays, even text like 'at' that contains a t.
        const char *pattern, *without;
    } cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"},         {"t HH:mm:ss", "HH:mm:ss"},
        {"H:mm:ss (t)", "H:mm:ss"},         {"HH tttt mm", "HH mm"},
        {"H:mm:ss 'ч'. t", "H:mm:ss 'ч'."}, {"HH 'at' mm 'o''clock' t", "HH 'at' mm 'o''clock'"},
        {"HH:mm:ss", "HH:mm:ss"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TKemAPIC::TimePatternWithoutZone(QString::fromUtf8(c.pattern)),
                  QString::fromUtf8(c.without))
            << c.pattern;
}

TEST(KemAPIC, KernelReleaseFillsTheVersionRecord)
{
    const QByteArray longVersion(200, 'v');
    const struct
    {
        QByteArray release, version;
        std::uint32_t major, minor, build;
        QByteArray csd;
    } cases[] = {
        {"6.1.0-18-amd64", "#1 SMP Debian", 6, 1, 0, "18-amd64 #1 SMP Debian"},
        {"6.18.44-fc-v1607", "#1 SMP", 6, 18, 44, "fc-v1607 #1 SMP"},
        {"6.8", "#7", 6, 8, 0, "#7"},
        {"5.15.0+", "", 5, 15, 0, ""},
        {"4.19.112.1-x", "", 4, 19, 112, "1-x"},
        {"custom", "#2", 0, 0, 0, "custom #2"},
        {"6.1.0", longVersion, 6, 1, 0, longVersion.left(127)},
    };
    for (const auto &c : cases) {
        const sysinfo::OSVersionInfo info = sysinfo::VersionFromKernel(c.release, c.version);
        // Every record carries the Linux platform id, whatever the release text says.
        EXPECT_EQ(info.dwPlatformId, sysinfo::kPlatformLinux) << c.release.constData();
        EXPECT_EQ(info.dwMajorVersion, c.major) << c.release.constData();
        EXPECT_EQ(info.dwMinorVersion, c.minor) << c.release.constData();
        EXPECT_EQ(info.dwBuildNumber, c.build) << c.release.constData();
        EXPECT_EQ(QByteArray(info.szCSDVersion), c.csd) << c.release.constData();
    }

    // A record whose size member is not the version record's is refused.
    sysinfo::OSVersionInfo wrongSize;
    wrongSize.dwOSVersionInfoSize = 156;
    EXPECT_FALSE(sysinfo::GetVersionExA(&wrongSize));
}

TEST(KemAPIC, DriveLettersComeFromTheDriveLayer)
{
    // Lower-case table letters come back upper-case, in letter order.
    drives::ScopedTable table({{'c', {drives::dtFixed, "/"}},
                               {'d', {drives::dtCdRom, {}}},
                               {'f', {drives::dtRemovable, {}}}});
    EXPECT_EQ(TKemAPIC().LogicalDrives(), QStringLiteral("CDF"));
}

TEST(KemAPIC, MachineNamesAndFoldersAsTheShellSaysThem)
{
    TKemAPIC api;
    const QString user = Shell("id -un");
    ASSERT_FALSE(user.isEmpty());
    // A user name over 20 bytes or a host name over 15 bytes reads empty, as the fake tests
    // require.
    EXPECT_EQ(api.UserName(), user.toUtf8().size() <= 20 ? user : QString());
    const QString host = Shell("hostname");
    ASSERT_FALSE(host.isEmpty());
    EXPECT_EQ(api.ComputerName(), host.toUtf8().size() <= 15 ? host : QString());

    // pwd -P resolves symbolic links, so the expected folder is the physical path.
    EXPECT_EQ(api.CurrentDirectory(), Shell("pwd -P"));
    const QString tmpdir = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    // TMPDIR falls back to /tmp, and the temp path always ends with a slash.
    EXPECT_EQ(api.TempPath(), tmpdir.endsWith(u'/') ? tmpdir : tmpdir + u'/');
    EXPECT_EQ(api.WindowsDirectory(), QStringLiteral("/usr"));
    EXPECT_EQ(api.SystemDirectory(), QStringLiteral("/usr/lib"));
    EXPECT_TRUE(QDir(api.SystemDirectory()).exists());

    // c: is the root file system and the first drive; letters come in order.
    const QString drives = api.LogicalDrives();
    EXPECT_TRUE(drives.startsWith(u'C')) << drives.toStdString();
    QString sorted = drives;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(drives, sorted);
}

TEST(KemAPIC, MachineVersionFromTheKernelRelease)
{
    // The third number is optional; when it is missing, the empty capture converts to build 0,
    // matching the kernel-release rule.
    const QRegularExpressionMatch release =
        QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"))
            .match(Shell("uname -r"));
    ASSERT_TRUE(release.hasMatch());
    const QString text = TKemAPIC().OSVersion();
    // Linux is none of the named platforms: the text starts at " Version ".
    const QString head = QStringLiteral(" Version %1.%2\r\n (Build %3: ")
                             .arg(release.captured(1).toUInt())
                             .arg(release.captured(2).toUInt())
                             .arg(release.captured(3).toUInt());
    EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
    // Only the first 40 characters of the kernel version must appear, well inside the 127-byte
    // service-pack limit.
    EXPECT_TRUE(text.contains(Shell("uname -v").left(40))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u')'));
}

TEST(KemAPIC, MachineMemoryAsProcMeminfoSaysIt)
{
    TKemAPIC api;
    EXPECT_EQ(api.dwTotalPhys(), MemInfoKiB("MemTotal"));
    EXPECT_EQ(api.dwTotalPageFile(), MemInfoKiB("SwapTotal"));
    // Free figures move between two reads; a few MiB either way.
    const auto near = [](quint64 a, quint64 b) { return (a > b ? a - b : b - a) < 64 * 1024; };
    EXPECT_PRED2(near, api.dwAvailPhys(), MemInfoKiB("MemAvailable"));
    EXPECT_PRED2(near, api.dwAvailPageFile(), MemInfoKiB("SwapFree"));
    const quint64 total = MemInfoKiB("MemTotal");
    // Used memory as a whole percent of the total; 16000000 KiB in all with 4000000 available
    // gives 75, and one point either way is allowed.
    const quint64 load = (total - MemInfoKiB("MemAvailable")) * 100 / total;
    EXPECT_LE(std::abs(int(api.dwMemoryLoad()) - int(load)), 1);

    const QString limit = Shell("ulimit -v");
    const std::uint32_t virt = api.dwTotalVirtual();
    if (limit == QStringLiteral("unlimited")) {
        EXPECT_EQ(virt, 0xFFFFFFFFu); // 128 TiB of user space passes 32 bits of KiB
    } else {
        // ulimit -v reports KiB, the unit the property uses, so the two are compared directly.
        EXPECT_EQ(virt, limit.toUInt());
    }
    EXPECT_LE(api.dwAvailVirtual(), virt);
    EXPECT_GT(api.dwAvailVirtual(), 0u);
}

TEST(KemAPIC, MachineProcessorsAsTheShellSaysThem)
{
    TKemAPIC api;
    // Unsetting the OpenMP variables keeps nproc from reporting fewer processors than the machine
    // has.
    EXPECT_EQ(api.NumberOfProcessors(),
              Shell("env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc").toUInt());
    // A 32-bit mask can show at most 32 processors, so the bit count is compared only up to that.
    if (api.NumberOfProcessors() <= 32) {
        EXPECT_EQ(std::popcount(api.ActiveProcessorMask()), int(api.NumberOfProcessors()));
    }
    EXPECT_EQ(api.PageSize(), Shell("getconf PAGESIZE").toUInt());
    // On this platform the allocation granularity reads the same as the page size.
    EXPECT_EQ(api.AllocationGranularity(), api.PageSize());

    const QString machine = Shell("uname -m");
    if (machine == QStringLiteral("x86_64")) {
        EXPECT_EQ(api.ProcessorArchitecture(), 9);
        EXPECT_EQ(api.ProcessorType(), 8664u);
        const QString family = Shell("awk -F': ' '/^cpu family/ {print $2; exit}' /proc/cpuinfo");
        EXPECT_EQ(api.ProcessorLevel(), family.toUInt());
        const uint model =
            Shell("awk -F': ' '/^model\\t/ {print $2; exit}' /proc/cpuinfo").toUInt();
        const uint stepping =
            Shell("awk -F': ' '/^stepping/ {print $2; exit}' /proc/cpuinfo").toUInt();
        // The revision packs the model into the high byte and the stepping into the low one; model
        // 0x55 with stepping 7 gives 0x5507.
        EXPECT_EQ(api.ProcessorRevision(), (model << 8) | stepping);
    } else if (machine == QStringLiteral("aarch64")) {
        // On aarch64 only the architecture is checked; other machines check none of these four.
        EXPECT_EQ(api.ProcessorArchitecture(), 12);
    }
}

TEST(KemAPIC, MachineTimesAsDateSaysThem)
{
    // The German short date and long time match date's %d.%m.%y %H:%M:%S, as the fake test showed.
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    TKemAPIC api;
    const struct
    {
        QString (TKemAPIC::*property)() const;
        const char *date;
    } cases[] = {
        {&TKemAPIC::SystemTime, "date -u +'%d.%m.%y %H:%M:%S'"},
        {&TKemAPIC::LocalTime, "date +'%d.%m.%y %H:%M:%S'"},
    };
    for (const auto &c : cases) {
        // A second may turn between the reads.
        const QString before = Shell(c.date);
        const QString read = (api.*c.property)();
        const QString after = Shell(c.date);
        // A read that falls on either side of a second boundary still passes.
        EXPECT_TRUE(read == before || read == after)
            << read.toStdString() << " vs " << before.toStdString();
    }
}
