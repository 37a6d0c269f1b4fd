// Disc play, the disc change event and the door, over a table of fake drives
// backed by folders and a scripted media device.
#include "controls/KemBUTTFT.h"
#include "controls/kemjmbkf.h"
#include "media/KemMEDIAP.h"
#include "panelfixture.h"
#include "platform/drives/drives.h"
#include "shell/MB001.h"
#include "shell/forms.h"
#include "utilities/KemCDDiskf.h"

#include <QDir>
#include <QFrame>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class DiscTest : public PanelFixture
{
protected:
    DiscTest() : PanelFixture(1000) {}

    // Files (with folders) under the disc folder "disc<n>".
    QString disc(const QStringList &files, int n = 1)
    {
        const QString root = dir.filePath(QStringLiteral("disc%1").arg(n));
        QDir().mkpath(root);
        for (const QString &f : files) {
            QDir().mkpath(QFileInfo(root + '/' + f).path());
            QFile(root + '/' + f).open(QIODevice::WriteOnly);
        }
        return root;
    }
    TMbFm *panel() { return forms.MbFm(); }
    QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < panel()->FileListBox1()->count(); ++i)
            names << QFileInfo(panel()->FileListBox1()->item(i)->text().replace('\\', '/'))
                         .fileName();
        return names;
    }
    std::string lastOpened()
    {
        const MciCall *open = mci.last(MCI_OPEN);
        return open ? open->element : std::string();
    }
};

TEST_F(DiscTest, AVideoCdPlaysItsTracksInOrderAsVideoCdTracks)
{
    drives::ScopedTable table({{'d',
                                {drives::dtCdRom, disc({"MPEGAV/AVSEQ01.DAT", "MPEGAV/avseq02.dat",
                                                        "MPEGAV/readme.txt"})}}});
    panel()->KemBUTT1Click();
    EXPECT_TRUE(panel()->DiscSource);
    EXPECT_EQ(listed(), (QStringList{"AVSEQ01.DAT", "avseq02.dat"}));
    EXPECT_EQ(panel()->FileCount, 2);
    ASSERT_NE(mci.last(MCI_OPEN), nullptr);
    EXPECT_EQ(mci.last(MCI_OPEN)->deviceType, "MPEGVideo");
    EXPECT_EQ(lastOpened(), panel()->FileListBox1()->item(0)->text().toStdString());
    EXPECT_TRUE(panel()->Timer1()->isActive());
    EXPECT_TRUE(panel()->AutoAdvance);

    // At the end of the first, the second follows by itself.
    mci.setStatus(MCI_STATUS_POSITION, 1000);
    panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), panel()->FileListBox1()->item(1)->text().toStdString());
    EXPECT_EQ(panel()->FileIndex, 1);
}

TEST_F(DiscTest, TheLayoutDecidesWhatIsListed)
{
    const struct
    {
        const char *what;
        QStringList files;
        QStringList expected;
    } cases[] = {
        {"a DVD, sorted by name",
         {"VIDEO_TS/VTS_01_1.VOB", "VIDEO_TS/VIDEO_TS.VOB", "VIDEO_TS/VTS_01_0.VOB",
          "VIDEO_TS/VIDEO_TS.IFO"},
         {"VIDEO_TS.VOB", "VTS_01_0.VOB", "VTS_01_1.VOB"}},
        {"VIDEO_TS wins over MPEGAV",
         {"MPEGAV/AVSEQ01.DAT", "VIDEO_TS/VTS_01_1.VOB"},
         {"VTS_01_1.VOB"}},
        {"video files in the root, either case",
         {"b.ASF", "a.avi", "c.mpg", "sub/d.avi"},
         {"a.avi", "b.ASF"}},
        {"a Super Video CD's MPEG2 folder",
         {"MPEG2/AVSEQ02.MPG", "MPEG2/avseq01.mpg", "SEGMENT/ITEM0001.MPG", "x.avi"},
         {"avseq01.mpg", "AVSEQ02.MPG"}},
        {"an audio CD's tracks", {"Track02.cda", "Track01.cda"}, {"Track01.cda", "Track02.cda"}},
        {"a mixed disc plays its video", {"MPEGAV/AVSEQ01.DAT", "Track02.cda"}, {"AVSEQ01.DAT"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        drives::ScopedTable table({{'d', {drives::dtCdRom, disc(c.files, ++n)}}});
        panel()->KemBUTT1Click();
        EXPECT_EQ(listed(), c.expected) << c.what;
        EXPECT_EQ(lastOpened(), panel()->FileListBox1()->item(0)->text().toStdString()) << c.what;
    }
}

TEST_F(DiscTest, WithoutADriveAnErrorBoxAndNothingPlays)
{
    drives::ScopedTable table({});
    panel()->KemBUTT1Click();
    EXPECT_EQ(errors, QStringList{QStringLiteral("找不到媒体光盘!")});
    EXPECT_EQ(captions, QStringList{QStringLiteral("错误")});
    EXPECT_TRUE(mci.calls(MCI_OPEN).empty());
    EXPECT_TRUE(panel()->DiscSource);
}

TEST_F(DiscTest, AnEmptyFolderOrAnEmptyDriveKeepsTheFileBefore)
{
    drives::ScopedTable table({{'d', {drives::dtCdRom, disc({"MPEGAV/AVSEQ01.DAT"})}}});
    panel()->KemBUTT1Click();
    const QString first = panel()->CurrentFile;
    table.SetBacking('d', {drives::dtCdRom, disc({"MPEGAV/notes.txt"}, 2)});
    panel()->KemBUTT1Click();
    EXPECT_EQ(panel()->FileCount, 0);
    EXPECT_EQ(panel()->CurrentFile, first);
    table.SetBacking('d', {drives::dtCdRom, QString()});
    panel()->KemBUTT1Click();
    EXPECT_EQ(panel()->CurrentFile, first);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DiscTest, AFirstTrackThatCannotOpenStopsQuietly)
{
    drives::ScopedTable table({{'d', {drives::dtCdRom, disc({"MPEGAV/AVSEQ01.DAT"})}}});
    mci.refuseOpen(MCIERR_INVALID_FILE);
    panel()->KemBUTT1Click();
    EXPECT_FALSE(panel()->Timer1()->isActive());
    EXPECT_FALSE(panel()->AutoAdvance);
    EXPECT_EQ(mci.liveDevices(), 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DiscTest, ADiscThatGoesInPlaysAndOneThatComesOutDoesNot)
{
    drives::ScopedTable table({{'d', {drives::dtCdRom, QString()}}});
    Forms withDrive; // armed at its creation, on this table
    TMbFm *p = withDrive.MbFm();
    EXPECT_EQ(p->DriveLetter, 'd');
    ASSERT_TRUE(p->KemCDDisk1()->CheckSNChange());

    table.SetBacking('d', {drives::dtCdRom, disc({"MPEGAV/AVSEQ01.DAT"})});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mci.calls(MCI_OPEN).empty(); }, 3000));
    EXPECT_TRUE(p->DiscSource);
    EXPECT_TRUE(p->AutoAdvance);

    const auto opens = mci.calls(MCI_OPEN).size();
    table.SetBacking('d', {drives::dtCdRom, QString()});
    QTest::qWait(2300);
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), opens);
}

TEST_F(DiscTest, TheFirstCdRomDriveFromCIsChosen)
{
    {
        drives::ScopedTable table({{'c', {drives::dtFixed, dir.path()}},
                                   {'e', {drives::dtCdRom, QString()}},
                                   {'g', {drives::dtCdRom, QString()}}});
        Forms f;
        EXPECT_EQ(f.MbFm()->DriveLetter, 'e');
        EXPECT_TRUE(f.MbFm()->KemCDDisk1()->CheckSNChange());
    }
    drives::ScopedTable none({{'c', {drives::dtFixed, dir.path()}}});
    Forms f;
    EXPECT_FALSE(f.MbFm()->KemCDDisk1()->CheckSNChange());
}

TEST_F(DiscTest, OnTheCommandLineADrivePathPlaysAsItIsAndADiscImagePlaysTheDisc)
{
    drives::ScopedTable table({{'d', {drives::dtCdRom, disc({"MPEGAV/AVSEQ01.DAT"})}}});
    forms.OpenFiles({QStringLiteral("d:\\mpegav\\avseq01.dat")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return mci.last(MCI_PLAY) != nullptr; }, 2000));
    EXPECT_EQ(lastOpened(), "d:\\mpegav\\avseq01.dat");
    EXPECT_FALSE(panel()->DiscSource);

    // The image itself stands in for the drive (the program's entry does
    // that); here it only has to exist to be taken for a disc.
    mci.clearLog();
    forms.OpenFiles({file(QStringLiteral("disc.CUE"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return mci.last(MCI_PLAY) != nullptr; }, 2000));
    EXPECT_TRUE(panel()->DiscSource);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("AVSEQ01.DAT")});
}

QStringList doorLog;
void captureDoor(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArray(context.category) == "zantor.mci" && text.contains("door"))
        doorLog << text;
}

TEST_F(DiscTest, TheDoorKeyTogglesTheTrayAndTheDiscDisplay)
{
    QLoggingCategory::setFilterRules(QStringLiteral("zantor.mci.debug=true"));
    doorLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDoor);
    TKemBUTTT *door = panel()->KemBUTTT2();

    door->click();
    EXPECT_FALSE(panel()->DoorClosed);
    EXPECT_EQ(door->toolTip(), QStringLiteral("关上光驱"));
    EXPECT_EQ(panel()->Panel6()->geometry(), QRect(87, 17, 140, 31));
    EXPECT_EQ(panel()->KemJMBK2()->SWSI(), 4);
    door->click();
    EXPECT_TRUE(panel()->DoorClosed);
    EXPECT_EQ(door->toolTip(), QStringLiteral("弹出光驱"));
    EXPECT_EQ(panel()->Panel6()->geometry(), QRect(91, 15, 131, 29));
    EXPECT_EQ(panel()->KemJMBK2()->SWSI(), 3);

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(doorLog.size(), 2);
    EXPECT_TRUE(doorLog[0].contains("set cdaudio door open"));
    EXPECT_TRUE(doorLog[1].contains("set cdaudio door closed"));
}

} // namespace
