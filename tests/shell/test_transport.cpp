// The transport keys, the list rules and the status timer, against a scripted device.
#include "media/KemMEDIAP.h"
#include "packs/lcddisplay.h"
#include "packs/slider.h"
#include "panelfixture.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "shell/listrules.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using listrules::ListState;

// Each case feeds a ListState to NextItem or PreviousItem and checks two results: the new index
// and the entry that plays. Which index is checked depends on the state's disc flag.
TEST(ListRules, NextAndPreviousForBothLists)
{
    // The first flag of `in` picks the disc list. The second repeats the current item, as the loop
    // cases show. The disc cases read the next two numbers and the play-list cases read the last
    // two.
    const struct
    {
        const char *name;
        ListState in;
        bool next;
        int index; // fileIndex for the disc list, selection for the play list
        // When the index can move past the real list, -1 here means nothing is played. For
        // example, "disc count beyond the list" steps fileIndex from 3 to 4 against a count of 5,
        // but the list holds only 3 items.
        int entry; // what plays, -1 for nothing
    } cases[] = {
        {"disc next", {true, false, 1, 3, -1, 3}, true, 2, 2},
        {"disc next wraps", {true, false, 2, 3, -1, 3}, true, 0, 0},
        {"disc next loops on the same file", {true, true, 2, 3, -1, 3}, true, 2, 2},
        {"disc previous", {true, false, 1, 3, -1, 3}, false, 0, 0},
        {"disc previous wraps", {true, false, 0, 3, -1, 3}, false, 2, 2},
        {"disc previous loops", {true, true, 0, 3, -1, 3}, false, 0, 0},
        {"disc list empty", {true, false, 0, 0, -1, 0}, true, 0, -1},
        {"disc count beyond the list", {true, false, 3, 5, -1, 3}, true, 4, -1},
        {"list next", {false, false, 0, 0, 0, 3}, true, 1, 1},
        {"list next wraps, loop or not", {false, true, 0, 0, 2, 3}, true, 0, 0},
        {"list next with nothing selected", {false, false, 0, 0, -1, 3}, true, 0, 0},
        {"list previous", {false, false, 0, 0, 2, 3}, false, 1, 1},
        {"list previous wraps to the last", {false, false, 0, 0, 0, 3}, false, 2, 2},
        {"list previous with nothing selected", {false, false, 0, 0, -1, 3}, false, -1, -1},
        {"empty list next", {false, false, 0, 0, -1, 0}, true, -1, -1},
        {"empty list previous", {false, false, 0, 0, -1, 0}, false, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The move carries its new state and the chosen entry together, so one call gives both
        // what to select and what to open.
        const auto move = c.next ? listrules::NextItem(c.in) : listrules::PreviousItem(c.in);
        // A disc move is judged by fileIndex and a play-list move by the selection. The other
        // field is not checked in either case.
        EXPECT_EQ(c.in.disc ? move.state.fileIndex : move.state.selected, c.index);
        EXPECT_EQ(move.entry, c.entry);
    }
}

// The fixture provides the scripted device `mci`, the created `forms`, the temporary `dir`, the
// `file` helper and the collected `errors` that these tests use.
class TransportTest : public PanelFixture
{
protected:
    TransportTest() : PanelFixture(1000) {}

    // A play list of the given names (created as files), the first one playing.
    QStringList playing(const QStringList &names)
    {
        QStringList paths;
        for (const QString &n : names)
            paths << file(n);
        // AppendAndPlay both adds the paths to the play list and opens the first one. That is why
        // each caller can read the first path back from the device log.
        panel()->AppendAndPlay(paths);
        return paths;
    }
    TMbFm *panel() { return forms.MbFm(); }
    QListWidget *list() { return forms.WJLBFM()->ListBox1(); }
    // The element of the latest open in the device log, or an empty string if nothing was opened.
    // Most checks compare this to an expected path.
    std::string lastOpened()
    {
        const MciCall *open = mci.last(MCI_OPEN);
        return open ? open->element : std::string();
    }
};

TEST_F(TransportTest, AppendedFilesPlayFromTheFirstWithTheTimerOn)
{
    const QStringList paths = playing({"a.avi", "b.avi", "c.avi"});
    EXPECT_EQ(lastOpened(), paths[0].toStdString());
    EXPECT_EQ(panel()->CurrentFile, paths[0]);
    EXPECT_TRUE(panel()->AutoAdvance);
    EXPECT_FALSE(panel()->DiscSource);
    EXPECT_TRUE(panel()->Timer1()->isActive());
    EXPECT_EQ(list()->count(), 3);
}

// Positions 998 and 999 sit on either side of the end test, so a tick advances only at 999. A
// stopped device at 1000 also advances. From the last entry, the next tick wraps back to the
// first.
TEST_F(TransportTest, TheTimerAdvancesWithinOneUnitOfTheEndOnly)
{
    const QStringList paths = playing({"a.avi", "b.avi", "c.avi"});
    mci.setStatus(MCI_STATUS_POSITION, 998);
    panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), paths[0].toStdString());

    mci.setStatus(MCI_STATUS_POSITION, 999);
    panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), paths[1].toStdString());

    mci.setMode(MCI_MODE_STOP);
    mci.setStatus(MCI_STATUS_POSITION, 1000);
    panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), paths[2].toStdString());
    panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), paths[0].toStdString()) << "the play list wraps to its first entry";
}

// The device's word on a play's end runs the end test then, not at the next
// tick; a device that takes the next item as cued goes on into it, and the
// list moves on without an open, cueing the item after.
TEST_F(TransportTest, TheEndIsActedOnWhenToldAndACuedItemTakesOverWithoutAnOpen)
{
    // After a play starts, the device is offered the following entry as a cue. The scripted device
    // keeps that offer in its log.
    const QStringList paths = playing({"a.avi", "b.avi", "c.avi"});
    ASSERT_NE(mci.last(MCI_CUE_NEXT), nullptr) << "the next item was offered to the device";
    mci.setMode(MCI_MODE_STOP);
    mci.setStatus(MCI_STATUS_POSITION, 1000);
    // The notify is posted, not delivered directly. The end test runs only once the posted events
    // are sent, and not on a timer tick.
    ASSERT_TRUE(mci.notify(MCI_NOTIFY_SUCCESSFUL)); // the play's end
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(lastOpened(), paths[1].toStdString());

    // A zero result for the cue means the device accepted it. From then on the list expects the
    // device to move into the cued item by itself.
    mci.setResult(MCI_CUE_NEXT, 0);
    mci.setMode(MCI_MODE_PLAY);
    mci.setStatus(MCI_STATUS_POSITION, 0);
    panel()->KemBUTT5Click(); // c opens, a is cued
    ASSERT_EQ(lastOpened(), paths[2].toStdString());
    ASSERT_EQ(mci.last(MCI_CUE_NEXT)->element, paths[0].toStdString());
    // Near the end the tick leaves it to the device.
    mci.setStatus(MCI_STATUS_POSITION, 999);
    // With a cue accepted, the position near the end no longer triggers an open from the tick.
    panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), paths[2].toStdString());

    mci.setStatus(MCI_STATUS_POSITION, 3);
    // A success notify that arrives while the position is early (3) means the cued item has begun.
    // The list then moves its current file and selection to that item and cues the one after it,
    // without opening anything.
    ASSERT_TRUE(mci.notify(MCI_NOTIFY_SUCCESSFUL)); // the cued item has started
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(lastOpened(), paths[2].toStdString()) << "no open";
    EXPECT_EQ(panel()->CurrentFile, paths[0]);
    EXPECT_EQ(forms.WJLBFM()->ItemIndex(), 0);
    EXPECT_EQ(mci.last(MCI_CUE_NEXT)->element, paths[1].toStdString());

    // A step drops the cue in the device; the item after is cued again.
    const std::size_t cues = mci.calls(MCI_CUE_NEXT).size();
    // A step can drop the device's cue, so exactly one new cue call must follow. It must name the
    // same next item as before.
    panel()->KemBUTT6Click();
    EXPECT_EQ(mci.calls(MCI_CUE_NEXT).size(), cues + 1);
    EXPECT_EQ(mci.last(MCI_CUE_NEXT)->element, paths[1].toStdString());
}

TEST_F(TransportTest, AMediumOfUnknownLengthEndsOnlyWhenTheDeviceStops)
{
    // A live stream reads length 0 however long it has played.
    const QStringList paths = playing({"live.asx", "b.avi"});
    // A length of 0 turns off the position-based end test. Only the device's stop mode, checked
    // after the loop, lets the list move on.
    mci.setStatus(MCI_STATUS_LENGTH, 0);
    for (std::uint32_t position : {0u, 250u, 5000u}) {
        mci.setStatus(MCI_STATUS_POSITION, position);
        panel()->Timer1Timer();
        EXPECT_EQ(lastOpened(), paths[0].toStdString()) << "at position " << position;
    }
    mci.setMode(MCI_MODE_STOP);
    panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), paths[1].toStdString());
}

TEST_F(TransportTest, APausedDeviceAtTheEndNeverAdvances)
{
    const QStringList paths = playing({"a.avi", "b.avi"});
    // A device paused at the end (position 1000) gives no end signal, so repeated ticks keep the
    // first file open.
    mci.setMode(MCI_MODE_PAUSE);
    mci.setStatus(MCI_STATUS_POSITION, 1000);
    for (int i = 0; i < 3; ++i)
        panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), paths[0].toStdString());
}

TEST_F(TransportTest, DisplaysShowMinutesAndSecondsOfThePosition)
{
    playing({"a.avi"});
    // Positions run at 25 units a second, as the single-file test's 25 * 35 for 0:35 shows. For
    // example, 1524 / 25 = 60.96 truncates to 60 s, which reads 1:00. 1525 gives 61 s, which reads
    // 1:01.
    mci.setStatus(MCI_STATUS_LENGTH, 200000);
    const struct
    {
        std::uint32_t position;
        int minutes, seconds;
        const char *shown;
    } cases[] = {
        {1524, 1, 0, "01"}, {1525, 1, 1, "01"}, {1550, 1, 2, "01"}, {150000, 100, 0, "10"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        mci.setStatus(MCI_STATUS_POSITION, c.position);
        panel()->Timer1Timer();
        EXPECT_EQ(panel()->lcdd1()->Value(), c.minutes);
        EXPECT_EQ(panel()->lcdd2()->Value(), c.seconds);
        EXPECT_EQ(lcd::digitString(panel()->lcdd1()->Value(), 2), QString::fromLatin1(c.shown));
        EXPECT_EQ(panel()->Slider3()->MaxValue(), 200000);
        EXPECT_EQ(panel()->Slider3()->Value(), int(c.position));
    }
    // Stopped, the display keeps its last values.
    mci.setMode(MCI_MODE_STOP);
    mci.setStatus(MCI_STATUS_POSITION, 50);
    panel()->Timer1Timer();
    EXPECT_EQ(panel()->lcdd1()->Value(), 100);
}

TEST_F(TransportTest, AMissingEntryIsSkippedOneTickLater)
{
    const QStringList paths = playing({"a.avi", "b.avi", "c.avi"});
    // The entry is deleted after the list was built, so the failure is found only when the list
    // tries to move onto it.
    QFile::remove(paths[1]);
    mci.setStatus(MCI_STATUS_POSITION, 1000);
    // The first tick moves the selection onto the missing entry (index 1) but opens nothing. The
    // next tick passes over it to c, and no error message is shown.
    panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), paths[0].toStdString());
    EXPECT_EQ(forms.WJLBFM()->ItemIndex(), 1);
    panel()->Timer1Timer();
    EXPECT_EQ(lastOpened(), paths[2].toStdString());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TransportTest, AnAdvanceWhoseOpenFailsStopsAdvancingSilently)
{
    playing({"a.avi", "b.avi", "c.avi"});
    mci.setStatus(MCI_STATUS_POSITION, 1000);
    // Every open is refused from here on. The failed advance clears AutoAdvance, so later ticks
    // make no further open attempts and show no message.
    mci.refuseOpen(MCIERR_INVALID_FILE);
    panel()->Timer1Timer();
    EXPECT_FALSE(panel()->AutoAdvance);
    const auto opens = mci.calls(MCI_OPEN).size();
    panel()->Timer1Timer();
    panel()->Timer1Timer();
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), opens);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TransportTest, EmptyListsPlayNothingAndTheTimerDoesNotRetry)
{
    // The play list starts empty in this test, so playing it must touch neither the device nor the
    // disc source flag.
    panel()->PlayPlayList();
    EXPECT_FALSE(panel()->DiscSource);
    EXPECT_TRUE(mci.calls().empty());

    // An empty disc list while a file plays: nothing outside the list is read.
    panel()->PlayFile(file(QStringLiteral("a.avi")));
    // These fields are set by hand to force an empty disc list while a file is playing. With
    // FileCount 0 there is no index to read, so no tick or key may open anything.
    panel()->DiscSource = true;
    panel()->FileCount = 0;
    panel()->AutoAdvance = true;
    mci.setStatus(MCI_STATUS_POSITION, 1000);
    const auto opens = mci.calls(MCI_OPEN).size();
    panel()->Timer1Timer();
    panel()->Timer1Timer();
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), opens);
    EXPECT_FALSE(panel()->AutoAdvance);
    panel()->KemBUTT5Click();
    panel()->KemBUTT2Click();
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), opens);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TransportTest, NextAndPreviousKeysMoveThroughThePlayList)
{
    const QStringList paths = playing({"a.avi", "b.avi", "c.avi"});
    // Previous from the first entry wraps to the last entry (c). Next from there wraps back to a,
    // and next again gives b.
    panel()->KemBUTT2Click();
    EXPECT_EQ(lastOpened(), paths[2].toStdString()) << "previous from the first plays the last";
    EXPECT_TRUE(panel()->AutoAdvance);
    panel()->KemBUTT5Click();
    EXPECT_EQ(lastOpened(), paths[0].toStdString());
    panel()->KemBUTT5Click();
    EXPECT_EQ(lastOpened(), paths[1].toStdString());
}

TEST_F(TransportTest, NextKeyDoesNothingWithoutAnOpenDevice)
{
    playing({"a.avi", "b.avi"});
    // Stop closes every device the script holds and ends the list timer. After that, next has
    // nothing to act on.
    panel()->KemBUTT4Click(); // stop closes the device
    EXPECT_FALSE(panel()->AutoAdvance);
    EXPECT_FALSE(panel()->Timer1()->isActive());
    EXPECT_EQ(mci.liveDevices(), 0);
    const auto opens = mci.calls(MCI_OPEN).size();
    panel()->KemBUTT5Click();
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), opens);
}

TEST_F(TransportTest, PauseStepBackAndSeekActOnlyWhilePlaying)
{
    playing({"a.avi"});
    mci.clearLog();
    // AutoAdvance is cleared first so the check below proves that the seek sets it again.
    panel()->AutoAdvance = false;
    panel()->Slider3()->SetValue(500);
    // The end of slider tracking seeks to the slider's value (500) and then plays again.
    panel()->Slider3StopTracking();
    ASSERT_NE(mci.last(MCI_SEEK), nullptr);
    EXPECT_EQ(mci.last(MCI_SEEK)->to, 500u);
    EXPECT_NE(mci.last(MCI_PLAY), nullptr);
    EXPECT_TRUE(panel()->AutoAdvance);

    mci.clearLog();
    panel()->KemBUTT6Click();
    panel()->KemBUTT7Click();
    // Each step key logs one step followed by one play, so two keys give two of each.
    EXPECT_EQ(mci.calls(MCI_STEP).size(), 2u);
    EXPECT_EQ(mci.calls(MCI_PLAY).size(), 2u);

    mci.clearLog();
    panel()->KemBUTT3Click();
    EXPECT_EQ(mci.calls(MCI_PAUSE).size(), 1u);

    // In stop and pause modes, neither a seek nor a step may reach the device.
    for (std::uint32_t mode : {MCI_MODE_STOP, MCI_MODE_PAUSE}) {
        mci.setMode(mode);
        mci.clearLog();
        panel()->Slider3StopTracking();
        panel()->KemBUTT6Click();
        panel()->KemBUTT7Click();
        EXPECT_EQ(mci.calls(MCI_SEEK).size() + mci.calls(MCI_STEP).size(), 0u);
    }
    mci.clearLog();
    // The pause key toggles on the device's mode. In pause it resumes, and in stop it sends
    // neither pause nor resume.
    panel()->KemBUTT3Click(); // paused: resumes
    EXPECT_EQ(mci.calls(MCI_RESUME).size(), 1u);
    mci.setMode(MCI_MODE_STOP);
    mci.clearLog();
    panel()->KemBUTT3Click();
    EXPECT_TRUE(mci.calls(MCI_PAUSE).empty() && mci.calls(MCI_RESUME).empty());
}

// A drag of the position slider's thumb with a status tick in the middle; the
// release lands `releaseX` pixels from the slider's left edge.
struct ThumbDrag
{
    const char *what;
    int moveX;
    int releaseX;
};

TEST_F(TransportTest, AThumbDragSeeksWhereItEndsEvenWithATickBetweenPressAndRelease)
{
    const ThumbDrag drags[] = {
        {"released over the thumb", 60, 60},
        {"released past the right end", 200, 200},
        {"released past the left end", -80, -80},
    };
    for (const ThumbDrag &d : drags) {
        // Each drag starts a fresh play so that the position, the log and the slider begin the
        // same way every time.
        playing({"a.avi"});
        TSlider *slider = panel()->Slider3();
        mci.setStatus(MCI_STATUS_POSITION, 100);
        panel()->Timer1Timer();
        const auto send = [slider](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, slider->mapToGlobal(at), Qt::LeftButton, held,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &event);
        };
        // The press must land on the thumb so that the slider treats the moves as a drag and not
        // as a click on the groove.
        const QPoint grab = slider->ThumbRect().center();
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(d.moveX, grab.y()), Qt::LeftButton);
        // The value after the move is the target of the seek. The releases past either end check
        // that the release point does not change it.
        const int dragged = slider->Value();
        mci.setStatus(MCI_STATUS_POSITION, 300); // the medium plays on meanwhile
        panel()->Timer1Timer();
        // While the thumb is held, the tick reads position 300 but must not move the slider.
        EXPECT_EQ(slider->Value(), dragged) << d.what << ": the tick left the held thumb alone";
        mci.clearLog();
        send(QEvent::MouseButtonRelease, QPoint(d.releaseX, grab.y()), Qt::NoButton);
        const MciCall *seek = mci.last(MCI_SEEK);
        ASSERT_NE(seek, nullptr) << d.what;
        EXPECT_EQ(seek->to, std::uint32_t(dragged)) << d.what;
        // Once released, ticks move the thumb again.
        panel()->Timer1Timer();
        EXPECT_EQ(slider->Value(), 300) << d.what;
    }
}

TEST_F(TransportTest, ASingleFileShowsItsPositionButNeverAdvancesTheList)
{
    playing({"a.avi", "b.avi"});
    // Stop ends the list timer. Without this, PlayFile would run with Timer1 still active and the
    // check below would not hold.
    panel()->KemBUTT4Click(); // stop: the list timer ends
    panel()->PlayFile(file(QStringLiteral("single.avi")));
    EXPECT_FALSE(panel()->Timer1()->isActive());
    ASSERT_TRUE(panel()->StatusTimer()->isActive());

    mci.setStatus(MCI_STATUS_POSITION, 25 * 35); // 0:35
    // The display is reset so that the 35 read after the tick must have come from that tick.
    panel()->lcdd2()->SetValue(0);
    // This emits the status timer's signal at once instead of waiting for its interval.
    QMetaObject::invokeMethod(panel()->StatusTimer(), "timeout");
    EXPECT_EQ(panel()->lcdd1()->Value(), 0);
    EXPECT_EQ(panel()->lcdd2()->Value(), 35);
    EXPECT_EQ(panel()->Slider3()->Value(), 25 * 35);

    // A seek arms the advance, yet a single file's end still plays nothing more.
    panel()->Slider3StopTracking();
    EXPECT_TRUE(panel()->AutoAdvance);
    mci.setStatus(MCI_STATUS_POSITION, 1000);
    const auto opens = mci.calls(MCI_OPEN).size();
    // Even at the end with AutoAdvance set, the status timer of a single file opens nothing more.
    QMetaObject::invokeMethod(panel()->StatusTimer(), "timeout");
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), opens);

    // Paused, the tick stops; the pause key that resumes starts it again
    // and the display follows at once from there.
    mci.setMode(MCI_MODE_PAUSE);
    // A tick in pause mode stops the status timer itself. Resuming with the pause key must restart
    // it.
    QMetaObject::invokeMethod(panel()->StatusTimer(), "timeout");
    EXPECT_FALSE(panel()->StatusTimer()->isActive());
    panel()->KemBUTT3Click();
    ASSERT_NE(mci.last(MCI_RESUME), nullptr);
    ASSERT_TRUE(panel()->StatusTimer()->isActive());
    mci.setMode(MCI_MODE_PLAY);
    mci.setStatus(MCI_STATUS_POSITION, 25 * 61); // 1:01
    QMetaObject::invokeMethod(panel()->StatusTimer(), "timeout");
    EXPECT_EQ(panel()->lcdd1()->Value(), 1);
    EXPECT_EQ(panel()->lcdd2()->Value(), 1);

    // Playing the list hands the display back to the list timer.
    panel()->PlayPlayList();
    EXPECT_TRUE(panel()->Timer1()->isActive());
    EXPECT_FALSE(panel()->StatusTimer()->isActive());
}

TEST_F(TransportTest, LoopSwitchRepeatsTheCurrentDiscFile)
{
    // The disc list is filled directly and the source fields are set by hand, so the loop switch
    // can be tested on the third of three files.
    panel()->FileListBox1()->addItems({file("1.DAT"), file("2.DAT"), file("3.DAT")});
    panel()->DiscSource = true;
    panel()->FileCount = 3;
    panel()->FileIndex = 2;
    panel()->PlayFile(panel()->FileListBox1()->item(2)->text());
    panel()->AutoAdvance = true;
    mci.setStatus(MCI_STATUS_POSITION, 1000);

    // With the loop switch on, the end tick keeps FileIndex at 2 and reopens 3.DAT. Switched off,
    // the same tick wraps to index 0 and opens 1.DAT.
    trigger(QStringLiteral("循环播放"));
    EXPECT_TRUE(panel()->N20()->isChecked());
    panel()->Timer1Timer();
    EXPECT_EQ(panel()->FileIndex, 2);
    EXPECT_EQ(lastOpened(), dir.filePath("3.DAT").toStdString());

    trigger(QStringLiteral("循环播放"));
    EXPECT_FALSE(panel()->N20()->isChecked());
    panel()->Timer1Timer();
    EXPECT_EQ(panel()->FileIndex, 0);
    EXPECT_EQ(lastOpened(), dir.filePath("1.DAT").toStdString());
}

TEST_F(TransportTest, CancelledPlayListWindowChangesNothing)
{
    panel()->DiscSource = true;
    // The zero-delay timer fires only once the window's modal loop is running, so it cancels the
    // window that N22Click opens.
    QTimer::singleShot(0, forms.WJLBFM(), [this] { forms.WJLBFM()->reject(); });
    panel()->N22Click();
    EXPECT_TRUE(panel()->DiscSource);
    EXPECT_TRUE(mci.calls().empty());
}

TEST_F(TransportTest, FilesDroppedOnTheWindowsJoinThePlayListAndPlayFromTheFirstDropped)
{
    playing({"a.avi"});
    const QString b = file("b.avi"), c = file("c.avi");
    // Something in them: an empty file dropped is refused.
    for (const QString &path : {b, c}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    const QString folder = dir.filePath("sub");
    QDir().mkpath(folder);
    QMimeData data;
    // The folder and the web address are dropped together with the two files. Only b and c join
    // the list.
    data.setUrls({QUrl::fromLocalFile(b), QUrl::fromLocalFile(c), QUrl::fromLocalFile(folder),
                  QUrl(QStringLiteral("http://example.com/x.avi"))});
    // As a drag does: the window accepts the entering drag, then takes the drop.
    const auto drop = [&](QWidget *target) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    // The list already held a, so the dropped b lands at index 1 and plays. The list grows to 3.
    drop(forms.xspf());
    EXPECT_EQ(list()->count(), 3) << "only the local files join the list";
    EXPECT_EQ(lastOpened(), b.toStdString());
    EXPECT_EQ(forms.WJLBFM()->ItemIndex(), 1);

    // Dropping on the panel adds b and c again at indices 3 and 4 and plays from index 3. That
    // entry is b again, so the last open is still b. In total three opens happen: a, b and b.
    drop(panel());
    EXPECT_EQ(list()->count(), 5);
    EXPECT_EQ(forms.WJLBFM()->ItemIndex(), 3);
    EXPECT_EQ(lastOpened(), b.toStdString());
    EXPECT_EQ(mci.calls(MCI_OPEN).size(), 3u);
}

// A play list of 100,000 entries: all kept in order, and the first plays.
TEST_F(TransportTest, AHundredThousandEntriesAreAllKeptAndTheFirstPlays)
{
    // Only the first entry is created on disk. The other 99,999 paths are kept even though their
    // files do not exist.
    QStringList files{file("first.mpg")};
    for (int i = 1; i < 100000; ++i)
        files << dir.filePath(QStringLiteral("entry%1.mpg").arg(i));
    panel()->AppendAndPlay(files);
    ASSERT_EQ(list()->count(), 100000);
    EXPECT_EQ(list()->item(99999)->text(), files.last());
    EXPECT_EQ(lastOpened(), files.first().toStdString());
    EXPECT_TRUE(panel()->AutoAdvance);
}

} // namespace
