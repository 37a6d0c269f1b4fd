// A disc handed over by the desktop (the folder it is mounted on) plays as the
// disc key plays it, whether or not the player watched a drive before.
#include "platform/drives/drives.h"
#include "shell/MB001.h"
#include "shell/desktop.h"
#include "shell/panelfixture.h"
#include "utilities/KemCDDiskf.h"

#include <QDir>
#include <QTest>
#include <QTimer>

namespace {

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
    QString vcd;
    shell::DesktopLink link{forms};
};

TEST_F(DiscLaunch, PlaysAsTheDiscKeyWithNoDriveWatched)
{
    ASSERT_FALSE(panel()->KemCDDisk1()->CheckSNChange());
    link.Open({vcd});
    EXPECT_TRUE(PlaysTheVideoCd());

    // Handed over again while it plays: it goes on rather than starting over.
    mci.clearLog();
    link.Open({vcd});
    EXPECT_EQ(mci.last(MCI_OPEN), nullptr);
}

class DiscLaunchWatched : public DiscLaunch
{
protected:
    DiscLaunchWatched() : DiscLaunch(true) {}
};

TEST_F(DiscLaunchWatched, TheDiscMonitorStartsTheDiscThatWentIn)
{
    ASSERT_TRUE(panel()->KemCDDisk1()->CheckSNChange());
    link.Open({vcd});
    // The new disc is the first drive now; the monitor sees it at its next
    // look (every 2 s) and plays it, once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlaysTheVideoCd(); }, 8000));
    // A further look of the monitor does not start it again.
    QTest::qWait(2500);
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), 1u);
}

} // namespace
