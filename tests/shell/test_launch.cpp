// The names a launch, a hand-over or a drop gives: those that cannot be played
// at all are told in one message and left out; the others go on in order. A
// file named at start-up plays once the loop runs; a disc named alone, at
// start-up or handed over, plays as the disc key plays it.
#include "panelfixture.h"
#include "platform/drives/drives.h"
#include "shell/MB001.h"
#include "shell/launch.h"
#include "utilities/KemCDDiskf.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class LaunchCheckTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    void put(const char *name, const QByteArray &bytes)
    {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(LaunchCheckTest, EmptyMissingAndFolderNamesAreToldTogetherAndLeftOut)
{
    put("zero.avi", "");
    put("clip.avi", "RIFF....AVI ");
    put("other.mpg", "MPEG");
    ASSERT_TRUE(QDir().mkpath(at("folder.mpg")));
    const struct
    {
        const char *what;
        QStringList names, kept, told;
    } cases[] = {
        {"a hand-over that starts with an empty file",
         {at("zero.avi"), at("clip.avi"), at("missing.avi"), at("folder.mpg"), at("other.mpg")},
         {at("clip.avi"), at("other.mpg")},
         {at("zero.avi") + "：文件是空的", at("missing.avi") + "：找不到该文件",
          at("folder.mpg") + "：这是一个文件夹"}},
        {"an empty file alone", {at("zero.avi")}, {}, {at("zero.avi") + "：文件是空的"}},
        {"every name playable",
         {at("clip.avi"), at("other.mpg")},
         {at("clip.avi"), at("other.mpg")},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const shell::Launch check = shell::CheckLaunch(c.names);
        EXPECT_EQ(check.files, c.kept);
        for (const QString &told : c.told)
            EXPECT_TRUE(check.problems.contains(told)) << check.problems.toStdString();
        EXPECT_EQ(check.problems.count(u'\n'), c.told.isEmpty() ? 0 : c.told.size())
            << "a heading and one line per name";
    }
}

TEST_F(LaunchCheckTest, AFileThisUserMayNotReadIsToldAndLeftOut)
{
    put("locked.avi", "RIFF....AVI ");
    ASSERT_TRUE(QFile::setPermissions(at("locked.avi"), QFileDevice::WriteOwner));
    if (::access(QFile::encodeName(at("locked.avi")).constData(), R_OK) == 0) {
        // The run made for this case has the permission taken away.
        ASSERT_FALSE(qEnvironmentVariableIsSet("ZANTOR_TEST_NO_READ_OVERRIDE"));
        GTEST_SKIP() << "this process reads files without read permission (root)";
    }
    const shell::Launch check = shell::CheckLaunch({at("locked.avi")});
    EXPECT_TRUE(check.files.isEmpty());
    EXPECT_TRUE(check.problems.contains(at("locked.avi") + "：无法读取该文件"))
        << check.problems.toStdString();
}

// The drives, in place before the windows arm their disc monitor.
struct Drives
{
    explicit Drives(bool withDrive)
        : table(withDrive ? drives::Table{{'c', {drives::dtFixed, QDir::tempPath()}},
                                          {'d', {drives::dtCdRom, Disc("old", "VIDEO_TS/A.VOB")}}}
                          : drives::Table{{'c', {drives::dtFixed, QDir::tempPath()}}})
    {}
    // A disc folder holding the files.
    QString Disc(const char *name, const char *file)
    {
        const QString path = discs.filePath(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(path + '/' + QString::fromLatin1(file)).path());
        QFile(path + '/' + QString::fromLatin1(file)).open(QIODevice::WriteOnly);
        return path;
    }
    QTemporaryDir discs;
    drives::ScopedTable table;
};

class DiscLaunch : public Drives, public PanelFixture
{
protected:
    explicit DiscLaunch(bool withDrive = false) : Drives(withDrive), PanelFixture(1000)
    {
        Disc("vcd", "MPEGAV/AVSEQ01.DAT");
        vcd = Disc("vcd", "MPEGAV/AVSEQ02.DAT");
    }
    TMbFm *panel() { return forms.MbFm(); }
    bool PlaysTheVideoCd()
    {
        const MciCall *open = mci.last(MCI_OPEN);
        return panel()->DiscSource && panel()->FileCount == 2 && open &&
               QString::fromStdString(open->element).endsWith(QStringLiteral("AVSEQ01.DAT")) &&
               open->deviceType == "MPEGVideo" && panel()->Timer1()->isActive();
    }
    std::string lastOpened()
    {
        const MciCall *open = mci.last(MCI_OPEN);
        return open ? open->element : std::string();
    }
    QString vcd;
    shell::Launcher launcher{forms};
};

// A disc handed over by the desktop (the folder it is mounted on) plays as the
// disc key plays it, whether or not the player watched a drive before.
TEST_F(DiscLaunch, PlaysAsTheDiscKeyWithNoDriveWatched)
{
    ASSERT_FALSE(panel()->KemCDDisk1()->CheckSNChange());
    launcher.Open({vcd});
    EXPECT_TRUE(PlaysTheVideoCd());

    // Handed over again while it plays: it goes on rather than starting over.
    mci.clearLog();
    launcher.Open({vcd});
    EXPECT_EQ(mci.last(MCI_OPEN), nullptr);
}

TEST_F(DiscLaunch, AtStartUpADrivePathPlaysAsItIsAndADiscNamedAlonePlaysAsTheDisc)
{
    Disc("other", "MPEGAV/AVSEQ01.DAT");
    drives::ScopedTable other({{'d', {drives::dtCdRom, discs.filePath(QStringLiteral("other"))}}});
    launcher.Start(shell::CheckLaunch({QStringLiteral("d:\\mpegav\\avseq01.dat")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mci.last(MCI_PLAY) != nullptr; }, 2000));
    EXPECT_EQ(lastOpened(), "d:\\mpegav\\avseq01.dat");
    EXPECT_FALSE(panel()->DiscSource);

    // The disc named alone stands in for the first drive (before the windows
    // are made, at a real start-up) and plays from there.
    mci.clearLog();
    const shell::Launch launch = shell::CheckLaunch({vcd});
    EXPECT_EQ(launch.disc, vcd);
    shell::Launcher::UseDisc(launch);
    launcher.Start(launch);
    EXPECT_EQ(mci.last(MCI_OPEN), nullptr) << "once the loop runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlaysTheVideoCd(); }, 2000));
}

TEST_F(DiscLaunch, AtStartUpAFileNamedOnTheCommandLinePlaysOnceTheLoopRuns)
{
    // Named relative to the launch's folder; opened by its whole path.
    QFile clip(dir.filePath(QStringLiteral("cli.avi")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write("RIFF....AVI ");
    clip.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const shell::Launch launch = shell::CheckLaunch({QStringLiteral("cli.avi")});
    EXPECT_TRUE(launch.disc.isEmpty());
    launcher.Start(launch);
    QDir::setCurrent(before);
    EXPECT_EQ(mci.last(MCI_OPEN), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mci.last(MCI_PLAY) != nullptr; }, 2000));
    EXPECT_EQ(lastOpened(), clip.fileName().toStdString());
}

class DiscLaunchWatched : public DiscLaunch
{
protected:
    DiscLaunchWatched() : DiscLaunch(true) {}
};

TEST_F(DiscLaunchWatched, TheDiscMonitorStartsTheDiscThatWentIn)
{
    ASSERT_TRUE(panel()->KemCDDisk1()->CheckSNChange());
    launcher.Open({vcd});
    // The new disc is the first drive now; the monitor sees it at its next
    // look (every 2 s) and plays it, once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlaysTheVideoCd(); }, 8000));
    // A further look of the monitor does not start it again.
    QTest::qWait(2500);
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), 1u);
}

} // namespace
