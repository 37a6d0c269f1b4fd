// Disc play, the disc change event and the door, over a table of fake drives
// backed by folders and a scripted media device.
#include "controls/KemBUTTFT.h"
#include "controls/kemjmbkf.h"
#include "media/KemMEDIAP.h"
#include "packs/aalabel.h"
#include "panelfixture.h"
#include "platform/drives/drives.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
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

// The length is 1000, so setting the position to 1000 below puts the medium at its end, which is
// what makes Timer1Timer move to the next item.
class DiscTest : public PanelFixture
{
protected:
    DiscTest() : PanelFixture(1000) {}

    // Files (with folders) under the disc folder "disc<n>".
    QString disc(const QStringList &files, int n = 1)
    {
        // Each n gets its own folder, so cases in one test never see each other's files.
        const QString root = dir.filePath(QStringLiteral("disc%1").arg(n));
        QDir().mkpath(root);
        for (const QString &f : files) {
            // Makes the parent folders of nested names such as "MPEGAV/AVSEQ01.DAT" before
            // creating the empty file.
            QDir().mkpath(QFileInfo(root + '/' + f).path());
            QFile(root + '/' + f).open(QIODevice::WriteOnly);
        }
        return root;
    }
    TMbFm *panel() { return forms.MbFm(); }
    // Backslashes become slashes so that fileName() strips the folder part of a drive-style path
    // on any platform.
    QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < panel()->FileListBox1()->count(); ++i)
            names << QFileInfo(panel()->FileListBox1()->item(i)->text().replace('\\', '/'))
                         .fileName();
        return names;
    }
    // The element of the most recent open, or an empty string when nothing was opened.
    std::string lastOpened()
    {
        const MciCall *open = mci.last(MCI_OPEN);
        return open ? open->element : std::string();
    }
};

TEST_F(DiscTest, AVideoCdPlaysItsTracksInOrderAsVideoCdTracks)
{
    // Drive 'd' is a CD-ROM backed by the disc folder. The readme.txt shows that other files in
    // MPEGAV are left out, while .DAT matches in either case.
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
    // Position 1000 equals the fixture's length, so this tick finds the track ended: FileIndex
    // goes from 0 to 1 and the second listed track opens.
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
         {"MPEG2/AVSEQ02.MPG", "MPEG2/avseq01.mpg", "SEGMENT/ITEM0001.MPG", "x.mpg"},
         {"avseq01.mpg", "AVSEQ02.MPG"}},
        {"video files in the root come before the MPEG2 folder",
         {"MPEG2/AVSEQ01.MPG", "x.avi"},
         {"x.avi"}},
        {"an audio CD's tracks", {"Track02.cda", "Track01.cda"}, {"Track01.cda", "Track02.cda"}},
        {"a mixed disc plays its video", {"MPEGAV/AVSEQ01.DAT", "Track02.cda"}, {"AVSEQ01.DAT"}},
    };
    // n counts up so each case gets its own folder (disc1, disc2, …). Each case's table lives for
    // one iteration only.
    int n = 0;
    for (const auto &c : cases) {
        drives::ScopedTable table({{'d', {drives::dtCdRom, disc(c.files, ++n)}}});
        panel()->KemBUTT1Click();
        EXPECT_EQ(listed(), c.expected) << c.what;
        // Whatever the layout, the first listed file is the one opened.
        EXPECT_EQ(lastOpened(), panel()->FileListBox1()->item(0)->text().toStdString()) << c.what;
    }
}

// With nothing to play on a disc the key says so and leaves the play list
// playing as it was: its item plays on and the next one follows.
TEST_F(DiscTest, NothingToPlayOnADiscShowsTheBoxAndLeavesTheListPlaying)
{
    // Each case leaves the disc key with nothing to list: no drive, no medium, or a recognised
    // folder holding no matching files. Root .mpg files are not matched.
    const struct
    {
        const char *what;
        drives::Table drives;
    } cases[] = {
        {"no CD-ROM drive", {}},
        {"an empty drive", {{'d', {drives::dtCdRom, QString()}}}},
        {"MPEGAV without tracks", {{'d', {drives::dtCdRom, disc({"MPEGAV/notes.txt"}, 1)}}}},
        {"VIDEO_TS without VOB files over MPEGAV tracks",
         {{'d', {drives::dtCdRom, disc({"VIDEO_TS/VIDEO_TS.IFO", "MPEGAV/AVSEQ01.DAT"}, 2)}}}},
        {"a root without videos", {{'d', {drives::dtCdRom, disc({"readme.txt", "a.mpg"}, 3)}}}},
    };
    // The play list that must survive every failed disc click.
    const QStringList list = {file("one.avi"), file("two.avi"), file("three.avi")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        drives::ScopedTable table(c.drives);
        errors.clear();
        captions.clear();
        // Resets the position so the previous case's end position does not advance the list as
        // soon as it starts.
        mci.setStatus(MCI_STATUS_POSITION, 0);
        panel()->AppendAndPlay(list);
        // Waits up to 2 s for the first list file to be opened before the disc key is pressed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return lastOpened() == list[0].toStdString(); }, 2000));
        // Captured so the disc click can be shown to leave the list position and size untouched.
        const int index = panel()->FileIndex, count = panel()->FileCount;
        // From here the log holds only what the disc click does, so the empty open and close
        // checks mean the running device was left alone.
        mci.clearLog();

        panel()->KemBUTT1Click();
        EXPECT_EQ(errors, QStringList{QStringLiteral("找不到媒体光盘!")});
        EXPECT_EQ(captions, QStringList{QStringLiteral("错误")});
        EXPECT_FALSE(panel()->DiscSource);
        EXPECT_TRUE(panel()->AutoAdvance);
        EXPECT_TRUE(panel()->Timer1()->isActive());
        EXPECT_EQ(panel()->CurrentFile, list[0]);
        EXPECT_EQ(panel()->FileIndex, index);
        EXPECT_EQ(panel()->FileCount, count);
        EXPECT_TRUE(mci.calls(MCI_OPEN).empty());
        EXPECT_TRUE(mci.calls(MCI_CLOSE).empty());
        // The disc list box is still emptied, even though playback is unchanged.
        EXPECT_EQ(panel()->FileListBox1()->count(), 0);

        // Ending the current item still opens list[1], so the play list keeps control after the
        // failed click.
        mci.setStatus(MCI_STATUS_POSITION, 1000);
        panel()->Timer1Timer();
        EXPECT_EQ(lastOpened(), list[1].toStdString());
        // Empties the list window so the next case appends to an empty list and list[0] is again
        // the first item.
        forms.WJLBFM()->ListBox1()->clear();
    }
}

// A file dialog moves the current folder; the disc's tracks still open from
// the disc, never a file of the same name in the new folder.
TEST_F(DiscTest, TheDiscListStaysOnTheDiscWhenTheCurrentFolderMoves)
{
    drives::ScopedTable table(
        {{'d', {drives::dtCdRom, disc({"MPEGAV/AVSEQ01.DAT", "MPEGAV/AVSEQ02.DAT"})}}});
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    // A file with the second track's name, so opening by bare name after the folder change would
    // pick it up.
    QFile(elsewhere + QStringLiteral("/AVSEQ02.DAT")).open(QIODevice::WriteOnly);
    // Saved so later tests run in the usual folder.
    const QString before = QDir::currentPath();

    panel()->KemBUTT1Click();
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    mci.setStatus(MCI_STATUS_POSITION, 1000);
    panel()->Timer1Timer();
    const std::string second = lastOpened();
    QDir::setCurrent(before);

    EXPECT_EQ(panel()->FileIndex, 1);
    // Compared case-insensitively with slashes, so "D:\MPEGAV\AVSEQ02.DAT" also matches; it must
    // be the disc path, not elsewhere.
    EXPECT_EQ(QString::fromStdString(second).replace('\\', '/').toLower(),
              QStringLiteral("d:/mpegav/avseq02.dat"));
}

TEST_F(DiscTest, AFirstTrackThatCannotOpenStopsQuietly)
{
    drives::ScopedTable table({{'d', {drives::dtCdRom, disc({"MPEGAV/AVSEQ01.DAT"})}}});
    // Every open now fails with this error.
    mci.refuseOpen(MCIERR_INVALID_FILE);
    panel()->KemBUTT1Click();
    // The failure stops the timer and auto-advance, leaves no device open and shows no error box.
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
    // True here; the test below shows it is false when no CD-ROM drive exists.
    ASSERT_TRUE(p->KemCDDisk1()->CheckSNChange());

    // Swapping the backing to a disc folder acts as inserting a disc, and the watcher should open
    // its track within 3 s.
    table.SetBacking('d', {drives::dtCdRom, disc({"MPEGAV/AVSEQ01.DAT"})});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mci.calls(MCI_OPEN).empty(); }, 3000));
    EXPECT_TRUE(p->DiscSource);
    EXPECT_TRUE(p->AutoAdvance);

    const auto opens = mci.calls(MCI_OPEN).size();
    // Taking the disc out: over 2.3 s no further open may happen.
    table.SetBacking('d', {drives::dtCdRom, QString()});
    QTest::qWait(2300);
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), opens);
}

TEST_F(DiscTest, TheFirstCdRomDriveFromCIsChosen)
{
    {
        // Drive c is fixed, and e and g are CD-ROMs. The first CD-ROM from c upward is e, not g.
        drives::ScopedTable table({{'c', {drives::dtFixed, dir.path()}},
                                   {'e', {drives::dtCdRom, QString()}},
                                   {'g', {drives::dtCdRom, QString()}}});
        Forms f;
        EXPECT_EQ(f.MbFm()->DriveLetter, 'e');
        EXPECT_TRUE(f.MbFm()->KemCDDisk1()->CheckSNChange());
    }
    // With only a fixed drive there is no CD-ROM to watch.
    drives::ScopedTable none({{'c', {drives::dtFixed, dir.path()}}});
    Forms f;
    EXPECT_FALSE(f.MbFm()->KemCDDisk1()->CheckSNChange());
}

QStringList doorLog;
// Keeps any "zantor.mci" message that mentions the door, so both door strings are checked.
void captureDoor(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArray(context.category) == "zantor.mci" && text.contains("door"))
        doorLog << text;
}

TEST_F(DiscTest, TheDoorKeyTogglesTheTrayAndTheDiscDisplay)
{
    // A medium plays: opening the door closes it.
    panel()->PlayFile(file(QStringLiteral("film.avi")));
    // One device is open before the door key, so the first click can be seen to close it.
    ASSERT_EQ(mci.liveDevices(), 1);
    QLoggingCategory::setFilterRules(QStringLiteral("zantor.mci.debug=true"));
    doorLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDoor);
    TKemBUTTT *door = panel()->KemBUTTT2();
    const TAALabel *caption = panel()->KemJMBK2()->findChild<TAALabel *>();
    ASSERT_NE(caption, nullptr);
    // Caption position with the door closed; it moves 3 px right while the door is open.
    EXPECT_EQ(caption->geometry(), QRect(26, 4, 79, 20));

    // Opening: the device closes, DoorClosed clears, the hint and the Panel6 geometry change, and
    // SWSI goes from 3 to 4. The second click restores each of these.
    door->click();
    EXPECT_EQ(mci.liveDevices(), 0);
    EXPECT_FALSE(panel()->DoorClosed);
    EXPECT_EQ(door->toolTip(), QStringLiteral("关上光驱"));
    EXPECT_EQ(panel()->Panel6()->geometry(), QRect(87, 17, 140, 31));
    EXPECT_EQ(panel()->KemJMBK2()->SWSI(), 4);
    EXPECT_EQ(caption->x(), 29);
    door->click();
    EXPECT_TRUE(panel()->DoorClosed);
    EXPECT_EQ(door->toolTip(), QStringLiteral("弹出光驱"));
    EXPECT_EQ(panel()->Panel6()->geometry(), QRect(91, 15, 131, 29));
    EXPECT_EQ(panel()->KemJMBK2()->SWSI(), 3);
    EXPECT_EQ(caption->x(), 26);

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // Exactly one string per click, open then closed, in click order.
    ASSERT_EQ(doorLog.size(), 2);
    EXPECT_TRUE(doorLog[0].contains("set cdaudio door open"));
    EXPECT_TRUE(doorLog[1].contains("set cdaudio door closed"));
}

// The plate's "MEDIA CD" fits the box it was lettered in, whatever face
// stands in for 宋体 here.
TEST_F(DiscTest, TheDiscCaptionFitsItsBox)
{
    const TAALabel *caption = panel()->KemJMBK2()->findChild<TAALabel *>();
    ASSERT_NE(caption, nullptr);
    // The width limit of 79 is the caption's box width checked in the door test.
    EXPECT_EQ(caption->font().pixelSize(), 19);
    EXPECT_LE(caption->sizeHint().width(), 79) << caption->font().family().toStdString();
    // The letters themselves, with their one-pixel shadow, inside the box.
    EXPECT_LE(caption->TextPath().boundingRect().right() + 1, 79.0);
    // At least 0.8 × 79 = 63.2 px wide, so fitting the box by shrinking the text too far also
    // fails.
    EXPECT_GT(caption->TextPath().boundingRect().width(), 79 * 0.8) << "squeezed too far";
}

} // namespace
