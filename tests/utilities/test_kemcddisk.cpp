// The disc change monitor over a stand-in drive table: folders are discs,
// moving another folder into a drive is a disc swap, no folder is an empty
// drive. Polling runs on real timers with short periods; ticks are counted on
// the monitor's own timer, so "nothing fired" always means "ticks went by".
#include "platform/drives/drives.h"
#include "utilities/KemCDDiskf.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Polling period in milliseconds for the tests that poll. It is kept short so several ticks pass
// quickly, and the pause test derives kPeriod + 10 and a 5 * kPeriod wait from it.
constexpr int kPeriod = 20;

// Two discs with different serials, as folders.
class Discs
{
public:
    // Each disc is a folder holding MPEGAV/AVSEQ01.DAT, with different contents for a and b;
    // TheSerialFixturesDiffer checks that the two folders read back as different serials.
    Discs()
    {
        a = Make(QStringLiteral("DISC_A"), "first disc");
        b = Make(QStringLiteral("DISC_B"), "the second disc, larger");
    }
    QString a;
    QString b;

private:
    // Creates path/MPEGAV and writes the one file into it. A failed open is not reported: the
    // folder is then left without the file, and the path is returned all the same.
    QString Make(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path + QStringLiteral("/MPEGAV"));
        QFile file(path + QStringLiteral("/MPEGAV/AVSEQ01.DAT"));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }
    // Owns both folders and removes them when Discs is destroyed. Every test builds Discs before
    // its ScopedTable, so the table, destroyed first in reverse order, never outlives the folders
    // it points at.
    QTemporaryDir m_dir;
};

// With the default empty path this is a CD-ROM drive with nothing in it, which is how the tests
// model an empty drive or a removed disc.
drives::Backing Cd(const QString &path = {})
{
    return {drives::dtCdRom, path};
}

// What the drive layer itself reports for a letter, as the monitor shows it.
QString SerialText(char letter)
{
    // The return value is ignored, so this yields whatever serial info holds after the call. The
    // tests compare that with the monitor's own text rather than with a fixed value.
    drives::VolumeInfo info;
    drives::GetVolumeInformation(QStringLiteral("%1:\\").arg(QLatin1Char(letter)), info);
    // The serial is formatted as 8 zero-padded uppercase hex digits, e.g. 0x1a2b becomes
    // "00001A2B", to match the monitor's DiskSerial text.
    return QStringLiteral("%1").arg(info.serial, 8, 16, QLatin1Char('0')).toUpper();
}

// Waits until the monitor's timer has ticked `n` more times.
bool WaitTicks(const TKemCDDisk &monitor, int n)
{
    // Returns false at once when polling is off, so ASSERT_TRUE(WaitTicks(...)) fails instead of
    // sitting out the 5 s timeout.
    if (!monitor.CheckTimer())
        return false;
    // The spy is attached only now, so only ticks after this call count toward n.
    QSignalSpy ticks(monitor.CheckTimer(), &QTimer::timeout);
    // qWaitFor runs the event loop, which is what lets the monitor's timer fire at all. It gives
    // up after 5000 ms and returns false.
    return QTest::qWaitFor([&] { return ticks.count() >= n; }, 5000);
}

// Each OnSNChanged: the sender and the serial it saw.
struct Recorder
{
    explicit Recorder(TKemCDDisk &monitor)
    {
        monitor.SetOnSNChanged([this](TKemCDDisk *sender) {
            senders.push_back(sender);
            // The serial is read inside the handler, so each entry is the value the monitor held
            // when it raised the event.
            serials.push_back(sender->DiskSerial());
        });
    }
    std::vector<TKemCDDisk *> senders;
    QStringList serials;
};

// A monitor on d:, polling every kPeriod ms.
std::unique_ptr<TKemCDDisk> PollingMonitor()
{
    // The period is set before polling is switched on, so the timer is created with kPeriod;
    // without it the timer would start at the default 2000 ms.
    auto monitor = std::make_unique<TKemCDDisk>(nullptr);
    monitor->SetCheckPeriod(kPeriod);
    monitor->SetCheckSNChange(true);
    return monitor;
}

} // namespace

TEST(KemCDDisk, TheSerialFixturesDiffer)
{
    Discs discs;
    // d and f share one folder, so they must give one serial; e holds the other disc.
    drives::ScopedTable table({{'d', Cd(discs.a)}, {'e', Cd(discs.b)}, {'f', Cd(discs.a)}});
    EXPECT_NE(SerialText('d'), SerialText('e'));
    EXPECT_EQ(SerialText('d'), SerialText('f'));
    EXPECT_NE(SerialText('d'), QStringLiteral("00000000"));
}

// Letters are scanned from C and the scan stops at the first CD-ROM drive, with or without a disc.
// If none is found it settles on Y with Y's own type, and Z is never read. A new monitor never
// polls and has period 2000 and no timer.
TEST(KemCDDisk, ConstructionStopsOnTheFirstCdRomLetterOrAtY)
{
    Discs discs;
    struct Case
    {
        const char *what;
        drives::Table table;
        char drive;
        int type;
    };
    // In the first case f wins although it is empty and h holds a disc: only the drive type
    // decides where the scan stops.
    const std::vector<Case> cases = {
        {"fixed and removable before the first CD-ROM drive",
         {{'c', {drives::dtFixed, QDir::tempPath()}},
          {'d', {drives::dtRemovable, discs.b}},
          {'f', Cd()},
          {'h', Cd(discs.a)}},
         'F',
         drives::dtCdRom},
        {"C itself", {{'c', Cd(discs.a)}, {'d', Cd()}}, 'C', drives::dtCdRom},
        {"no drives at all", {}, 'Y', drives::dtNoRoot},
        {"Z is never examined", {{'z', Cd(discs.a)}}, 'Y', drives::dtNoRoot},
        {"Y removable, read", {{'y', {drives::dtRemovable, discs.a}}}, 'Y', drives::dtRemovable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        drives::ScopedTable table(c.table);
        TKemCDDisk monitor(nullptr);
        EXPECT_EQ(monitor.Drive(), c.drive);
        EXPECT_EQ(monitor.DriveType(), c.type);
        EXPECT_EQ(monitor.DiskSerial(), SerialText(c.drive));
        EXPECT_FALSE(monitor.CheckSNChange());
        EXPECT_EQ(monitor.CheckPeriod(), 2000);
        EXPECT_EQ(monitor.CheckTimer(), nullptr);
    }
}

TEST(KemCDDisk, ReadsTheVolumeFactsAndAnEmptyDriveAsZeros)
{
    Discs discs;
    drives::ScopedTable table({{'d', Cd(discs.a)}, {'e', Cd()}});
    TKemCDDisk monitor(nullptr);
    ASSERT_EQ(monitor.Drive(), 'D');

    drives::VolumeInfo info;
    ASSERT_TRUE(drives::GetVolumeInformation(QStringLiteral("d:\\"), info));
    EXPECT_EQ(monitor.DiskSerial(), SerialText('d'));
    EXPECT_EQ(monitor.DiskSerial().size(), 8);
    EXPECT_EQ(monitor.DiskSerial(), monitor.DiskSerial().toUpper());
    // Label and file system are cut to 11 characters, so the expectations apply the same cut to
    // the drive layer's values.
    EXPECT_EQ(monitor.DiskLabel(), QString::fromUtf8(info.label.left(11)));
    EXPECT_EQ(monitor.FileSystem(), QString::fromUtf8(info.fileSystem.left(11)));
    EXPECT_EQ(monitor.ComponentLen(), static_cast<std::int32_t>(info.componentLength));
    EXPECT_EQ(monitor.DriveFlags(), info.flags);

    // Stored values last only until the next read.
    monitor.SetDiskSerial(QStringLiteral("18F9082A"));
    monitor.SetFileSystem(QStringLiteral("FAT"));
    monitor.SetDriveType(drives::dtFixed);
    EXPECT_EQ(monitor.DiskSerial(), QStringLiteral("18F9082A"));
    EXPECT_EQ(monitor.DriveType(), drives::dtFixed);

    // Moving to another letter rereads every fact. E is an empty CD-ROM drive: zero serial, empty
    // strings, zero length and flags, and type CD-ROM.
    monitor.SetDrive('E');
    EXPECT_EQ(monitor.DiskSerial(), QStringLiteral("00000000"));
    EXPECT_EQ(monitor.DiskLabel(), QString());
    EXPECT_EQ(monitor.FileSystem(), QString());
    EXPECT_EQ(monitor.ComponentLen(), 0);
    EXPECT_EQ(monitor.DriveFlags(), 0u);
    EXPECT_EQ(monitor.DriveType(), drives::dtCdRom);
}

// Drive e is given the final backing of d, so the expected serial can be read before d changes.
// Because the same folder gives the same serial, this is what d reads afterwards; for removal, e
// is empty.
TEST(KemCDDisk, PollingReportsEachChangeOfTheSerialOnce)
{
    Discs discs;
    struct Case
    {
        const char *what;
        QString before;
        std::vector<QString> between; // backings set between two ticks
        int events;
    };
    const std::vector<Case> cases = {
        {"insert", {}, {discs.a}, 1},
        {"remove", discs.a, {QString()}, 1},
        {"swap for the same disc", discs.a, {QString(), discs.a}, 0},
        {"swap for another disc", discs.a, {QString(), discs.b}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        drives::ScopedTable table({{'d', Cd(c.before)}, {'e', Cd(c.between.back())}});
        const QString expected = SerialText('e');
        auto monitor = PollingMonitor();
        ASSERT_TRUE(monitor->CheckSNChange());
        Recorder recorder(*monitor);
        // Two quiet ticks first show that polling raises nothing while the disc stays the same.
        ASSERT_TRUE(WaitTicks(*monitor, 2));
        ASSERT_TRUE(recorder.serials.isEmpty());

        // All backings are set with no event loop in between, so the monitor sees only the end
        // state. Removing the same disc and putting it back within one tick therefore reports
        // nothing.
        for (const QString &path : c.between)
            table.SetBacking('d', Cd(path));
        ASSERT_TRUE(WaitTicks(*monitor, 3));
        // An exact count over three ticks shows a change is reported once, not on every later
        // tick.
        ASSERT_EQ(recorder.serials.size(), c.events);
        EXPECT_EQ(monitor->DiskSerial(), expected);
        if (c.events) {
            EXPECT_EQ(recorder.senders.front(), monitor.get());
            EXPECT_EQ(recorder.serials.front(), expected);
        }
    }
}

// A folder standing in for a disc stays the same disc while files come and go
// in it: no event, so disc play does not start again from the first track.
TEST(KemCDDisk, FilesChangingOnAFolderDiscAreNoNewDisc)
{
    Discs discs;
    drives::ScopedTable table({{'d', Cd(discs.a)}});
    auto monitor = PollingMonitor();
    Recorder recorder(*monitor);
    const QString before = monitor->DiskSerial();
    ASSERT_TRUE(WaitTicks(*monitor, 2));

    // The open result is unchecked; the call only has to create an empty file inside the disc
    // folder.
    QFile(discs.a + QStringLiteral("/added.avi")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir(discs.a).mkdir(QStringLiteral("VIDEO_TS")));
    // A rename that changes only letter case, on top of the added file and folder, must still
    // leave the serial unchanged.
    ASSERT_TRUE(QDir(discs.a).rename(QStringLiteral("MPEGAV"), QStringLiteral("mpegav")));
    ASSERT_TRUE(WaitTicks(*monitor, 3));
    EXPECT_TRUE(recorder.serials.isEmpty()) << recorder.serials.join(' ').toStdString();
    EXPECT_EQ(monitor->DiskSerial(), before);
}

// The stored serial differs from the disc, yet switching polling on rereads the drive first, so
// the stored value is replaced and no event follows. Setting the period alone creates no timer,
// and switching polling off destroys it.
TEST(KemCDDisk, SwitchingPollingOnFiresNothingWhateverWasStored)
{
    Discs discs;
    for (const QString &disc : {discs.a, QString()}) {
        SCOPED_TRACE(disc.isEmpty() ? "empty drive" : "disc in the drive");
        drives::ScopedTable table({{'d', Cd(disc)}});
        TKemCDDisk monitor(nullptr);
        Recorder recorder(monitor);
        monitor.SetDiskSerial(QStringLiteral("18F9082A"));
        monitor.SetCheckPeriod(kPeriod);
        EXPECT_EQ(monitor.CheckTimer(), nullptr);
        monitor.SetCheckSNChange(true);
        ASSERT_TRUE(monitor.CheckSNChange());
        ASSERT_NE(monitor.CheckTimer(), nullptr);
        EXPECT_EQ(monitor.CheckTimer()->interval(), kPeriod);
        EXPECT_TRUE(monitor.CheckTimer()->isActive());
        EXPECT_EQ(monitor.DiskSerial(), SerialText('d'));
        ASSERT_TRUE(WaitTicks(monitor, 3));
        EXPECT_TRUE(recorder.serials.isEmpty());

        monitor.SetCheckSNChange(false);
        EXPECT_EQ(monitor.CheckTimer(), nullptr);
    }
}

// Polling switches on only for removable or CD-ROM drives with a period above zero; otherwise
// CheckSNChange stays false and there is no timer. The period is stored as given either way, even
// -100.
TEST(KemCDDisk, PollingIsRefusedUnlessRemovableOrCdRomWithAPositivePeriod)
{
    Discs discs;
    struct Case
    {
        int type;
        int period;
        bool polls;
    };
    const std::vector<Case> cases = {
        {drives::dtCdRom, kPeriod, true},    {drives::dtRemovable, kPeriod, true},
        {drives::dtFixed, kPeriod, false},   {drives::dtNoRoot, kPeriod, false},
        {drives::dtRemote, kPeriod, false},  {drives::dtRamDisk, kPeriod, false},
        {drives::dtUnknown, kPeriod, false}, {drives::dtCdRom, 0, false},
        {drives::dtRemovable, -100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", period " << c.period);
        drives::ScopedTable table({{'d', {c.type, discs.a}}});
        TKemCDDisk monitor(nullptr);
        // With no CD-ROM drive in the table, construction settles on Y, so the monitor has to be
        // pointed at d explicitly.
        monitor.SetDrive('D');
        monitor.SetCheckPeriod(c.period);
        monitor.SetCheckSNChange(true);
        EXPECT_EQ(monitor.CheckSNChange(), c.polls);
        EXPECT_EQ(monitor.CheckTimer() != nullptr, c.polls);
        EXPECT_EQ(monitor.CheckPeriod(), c.period);
    }
}

// A period of 0 destroys the timer but leaves CheckSNChange true. A later positive period restarts
// polling without a fresh read, so the first tick compares against the serial held before the
// pause: one event if the disc changed, none if it is the same.
TEST(KemCDDisk, APausedPeriodResumesAgainstTheSerialOfBefore)
{
    Discs discs;
    struct Case
    {
        const char *what;
        QString during; // the disc put in while paused
        int events;
    };
    const std::vector<Case> cases = {
        {"disc swapped during the pause", discs.b, 1},
        {"same disc", discs.a, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        drives::ScopedTable table({{'d', Cd(discs.a)}});
        auto monitor = PollingMonitor();
        Recorder recorder(*monitor);

        // Changing the period while polling only resets the running timer's interval.
        monitor->SetCheckPeriod(kPeriod + 10);
        ASSERT_NE(monitor->CheckTimer(), nullptr);
        EXPECT_EQ(monitor->CheckTimer()->interval(), kPeriod + 10);

        monitor->SetCheckPeriod(0);
        EXPECT_EQ(monitor->CheckTimer(), nullptr);
        EXPECT_TRUE(monitor->CheckSNChange());
        table.SetBacking('d', Cd(c.during));
        // With no timer the event loop runs for 100 ms and nothing can fire, whatever the drive
        // holds.
        QTest::qWait(5 * kPeriod);
        EXPECT_TRUE(recorder.serials.isEmpty());

        monitor->SetCheckPeriod(500);
        ASSERT_NE(monitor->CheckTimer(), nullptr);
        EXPECT_EQ(monitor->CheckTimer()->interval(), 500);
        EXPECT_TRUE(monitor->CheckTimer()->isActive());
        ASSERT_TRUE(WaitTicks(*monitor, 1));
        EXPECT_EQ(recorder.serials.size(), c.events);

        monitor->SetCheckSNChange(false);
        EXPECT_EQ(monitor->CheckTimer(), nullptr);
        EXPECT_EQ(monitor->CheckPeriod(), 500);
    }
}

// Writing the same character changes nothing: no event, the same timer, no read. Any other
// character, even 'd' after 'D', is kept as written. It switches polling off and deletes the timer
// before OnDriveChanged runs, so the handler sees both off, and then the drive is reread.
TEST(KemCDDisk, WritingDriveActsOnlyOnAnotherCharacter)
{
    Discs discs;
    drives::ScopedTable table({{'d', Cd(discs.a)}});
    auto monitor = PollingMonitor();
    int driveChanges = 0;
    std::optional<bool> pollingInHandler;
    monitor->SetOnDriveChanged([&](TKemCDDisk *sender) {
        ++driveChanges;
        EXPECT_EQ(sender, monitor.get());
        pollingInHandler = sender->CheckSNChange() || sender->CheckTimer();
    });
    const QTimer *timer = monitor->CheckTimer();
    ASSERT_NE(timer, nullptr);

    monitor->SetDiskSerial(QStringLiteral("18F9082A"));
    monitor->SetDrive('D');
    EXPECT_EQ(driveChanges, 0);
    EXPECT_EQ(monitor->CheckTimer(), timer);
    EXPECT_TRUE(monitor->CheckSNChange());
    EXPECT_EQ(monitor->DiskSerial(), QStringLiteral("18F9082A")) << "no read was made";

    monitor->SetDrive('d');
    EXPECT_EQ(monitor->Drive(), 'd');
    EXPECT_EQ(driveChanges, 1);
    EXPECT_EQ(pollingInHandler, false);
    EXPECT_FALSE(monitor->CheckSNChange());
    EXPECT_EQ(monitor->CheckTimer(), nullptr);
    EXPECT_EQ(monitor->DiskSerial(), SerialText('d'));
    EXPECT_EQ(monitor->DriveType(), drives::dtCdRom);
}

// The handler runs once and may delete the monitor or switch polling off; either way the timer is
// gone and no second event follows.
TEST(KemCDDisk, AHandlerMaySwitchPollingOffOrDeleteTheMonitor)
{
    Discs discs;
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "deletes the monitor" : "switches polling off");
        drives::ScopedTable table({{'d', Cd()}});
        // release() gives up the unique_ptr's ownership, so the QPointer branch that does not
        // delete in the handler must delete the monitor itself.
        QPointer<TKemCDDisk> monitor = PollingMonitor().release();
        QPointer<const QTimer> timer = monitor->CheckTimer();
        int events = 0;
        monitor->SetOnSNChanged([&](TKemCDDisk *sender) {
            ++events;
            if (destroy)
                delete sender;
            else
                sender->SetCheckSNChange(false);
        });
        table.SetBacking('d', Cd(discs.a));
        ASSERT_TRUE(QTest::qWaitFor([&] { return events > 0; }, 5000));
        // An extra wait of several periods lets any stray tick fire, so the count of exactly one
        // is meaningful.
        QTest::qWait(5 * kPeriod);
        EXPECT_EQ(events, 1);
        EXPECT_TRUE(timer.isNull());
        if (destroy) {
            EXPECT_TRUE(monitor.isNull());
        } else {
            ASSERT_FALSE(monitor.isNull());
            EXPECT_EQ(monitor->CheckTimer(), nullptr);
            delete monitor;
        }
    }
}

TEST(KemCDDisk, TheTimerGoesWithTheMonitor)
{
    drives::ScopedTable table({{'d', Cd()}});
    QObject owner;
    // The monitor is deleted by hand before owner, and its timer goes with it.
    auto *monitor = new TKemCDDisk(&owner);
    monitor->SetCheckSNChange(true);
    QPointer<const QTimer> timer = monitor->CheckTimer();
    ASSERT_FALSE(timer.isNull());
    // No period was set, so the timer runs at the default 2000 ms.
    EXPECT_EQ(timer->interval(), 2000);
    delete monitor;
    EXPECT_TRUE(timer.isNull());
}
