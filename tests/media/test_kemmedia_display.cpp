// TKemMedia against the scripted device: the display window and rectangle it
// gives the device, and what it makes of the device's notifications.
#include "kemmediatest.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The first SetDisplay comes before any device is open, so only the stored pointer changes. After
// open(false), another SetDisplay sends nothing at all to the scripted device.
TEST_F(KemMediaTest, DisplayIsSentOnlyForAnOpenVideoDevice)
{
    media->SetDisplay(&panel);
    EXPECT_EQ(media->Display(), &panel);
    open(false);
    media->SetDisplay(&panel);
    EXPECT_TRUE(mci.calls().empty());

    // With video, the new widget's native handle goes out in MCI_WINDOW with the window-handle
    // flag and MCI_WAIT, so the call completes before Display() is read back.
    open(true);
    QWidget other;
    media->SetDisplay(&other);
    const MciCall *window = mci.last(MCI_WINDOW);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->flags, MCI_WAIT | MCI_ANIM_WINDOW_HWND);
    EXPECT_EQ(window->hwnd, MciWindowHandle(other.winId()));
    EXPECT_EQ(media->Display(), &other);

    // Null leaves the device drawing where it was.
    mci.clearLog();
    media->SetDisplay(nullptr);
    EXPECT_TRUE(mci.calls().empty());
    EXPECT_EQ(media->Display(), nullptr);

    // A failing MCI_WINDOW does not store the widget: Display() stays null rather than becoming
    // the panel, and the device's error code is kept for ErrorCode().
    mci.setResult(MCI_WINDOW, MCIERR_HARDWARE);
    media->SetDisplay(&panel);
    EXPECT_EQ(media->Display(), nullptr);
    EXPECT_EQ(media->ErrorCode(), MCIERR_HARDWARE);
}

// Nothing is called on media between clearLog and the reset, so the MCI_WINDOW with a zero handle
// comes from the widget's destruction alone. Display() is then cleared, so no pointer to the
// deleted widget is left.
TEST_F(KemMediaTest, DestroyedDisplayGivesTheDeviceItsOwnWindowBack)
{
    open(true);
    auto display = std::make_unique<QWidget>();
    media->SetDisplay(display.get());
    mci.clearLog();
    display.reset();
    const MciCall *window = mci.last(MCI_WINDOW);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->hwnd, 0u);
    EXPECT_EQ(window->flags, MCI_WAIT | MCI_ANIM_WINDOW_HWND);
    EXPECT_EQ(media->Display(), nullptr);

    // With no device open only the reference goes.
    display = std::make_unique<QWidget>();
    media->SetDisplay(display.get());
    // Closing first shows that the destroy path checks for an open device before it sends
    // anything.
    media->Close();
    mci.clearLog();
    display.reset();
    EXPECT_TRUE(mci.calls().empty());
    EXPECT_EQ(media->Display(), nullptr);
}

// The destination of 352 x 288 scripted before open is the size remembered. Only a rect whose
// width and height are both zero takes it: (8, 6, 0, 0) goes out as {8, 6, 352, 288}. A zero width
// or a zero height alone is sent as written. The last case shows that right and bottom carry the
// QRect's width and height, 800 and 450, and not its far edges.
TEST_F(KemMediaTest, DisplayRectOfZeroSizeUsesTheSizeRememberedAtOpen)
{
    mci.setWhere(MCI_ANIM_WHERE_DESTINATION, {0, 0, 352, 288});
    open(true);
    struct Case
    {
        QRect written;
        MciRect sent;
    };
    const Case cases[] = {
        {QRect(8, 6, 0, 0), {8, 6, 352, 288}},
        {QRect(8, 6, 0, 120), {8, 6, 0, 120}},
        {QRect(0, 0, 640, 0), {0, 0, 640, 0}},
        {QRect(0, 30, 800, 450), {0, 30, 800, 450}},
    };
    for (const Case &c : cases) {
        media->SetDisplayRect(c.written);
        const MciCall *put = mci.last(MCI_PUT);
        ASSERT_NE(put, nullptr);
        EXPECT_EQ(put->flags, MCI_ANIM_RECT | MCI_ANIM_PUT_DESTINATION);
        EXPECT_EQ(put->rect.left, c.sent.left);
        EXPECT_EQ(put->rect.top, c.sent.top);
        EXPECT_EQ(put->rect.right, c.sent.right);
        EXPECT_EQ(put->rect.bottom, c.sent.bottom);
    }

    // Reading is a fresh MCI_WHERE with the destination flag; the device's four numbers come back
    // unchanged as x, y, width and height.
    mci.setWhere(MCI_ANIM_WHERE_DESTINATION, {0, 30, 800, 450});
    EXPECT_EQ(media->DisplayRect(), QRect(0, 30, 800, 450));
    EXPECT_EQ(mci.last(MCI_WHERE)->flags, MCI_ANIM_WHERE_DESTINATION);
}

// Without video, neither the zero-size rect nor a real one is put, reading gives an empty QRect,
// and no query is made.
TEST_F(KemMediaTest, DisplayRectWithoutVideoSendsNothing)
{
    open(false);
    media->SetDisplayRect(QRect(0, 0, 0, 0));
    media->SetDisplayRect(QRect(0, 0, 320, 240));
    EXPECT_EQ(media->DisplayRect(), QRect());
    EXPECT_TRUE(mci.calls().empty());
}

// The lambda checks the sender and counts each OnNotify. Play gives the notifications that follow
// an operation to report on.
TEST_F(KemMediaTest, NotificationSetsTheOutcomeAndAlwaysFiresOnNotify)
{
    int fired = 0;
    QObject::connect(media.get(), &TKemMedia::OnNotify, [&](TKemMedia *sender) {
        EXPECT_EQ(sender, media.get());
        ++fired;
    });
    open();
    mci.setStatus(MCI_STATUS_POSITION, 10);
    media->Play();

    struct Case
    {
        std::uint32_t outcome;
        TNotifyResult result;
    };
    // Each case starts from the result the case before left.
    const Case cases[] = {
        {MCI_NOTIFY_FAILURE, nrFailure},
        {MCI_NOTIFY_SUCCESSFUL, nrSuccessful},
        {MCI_NOTIFY_ABORTED, nrAborted},
        {MCI_NOTIFY_SUPERSEDED, nrSuperseded},
        {16, nrSuperseded},
        {MCI_NOTIFY_FAILURE, nrFailure},
        {0, nrFailure},
        {3, nrFailure},
    };
    // 16, 0 and 3 are no single outcome, so each leaves the result from the case before: 16 after
    // superseded keeps nrSuperseded, and 0 and 3 after failure keep nrFailure. OnNotify still
    // fires once for every notification.
    int expectedFired = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outcome);
        ASSERT_TRUE(mci.notify(c.outcome));
        // NotifyResult and the count are read only after deliverNotifications has run, so the
        // checks do not depend on when the notification arrives.
        deliverNotifications();
        EXPECT_EQ(media->NotifyResult(), c.result);
        EXPECT_EQ(fired, ++expectedFired);
    }
}

// UpdateAutoButtons(btPlay) followed by ApplyAutoButtons puts in the playing set. A notification
// refreshes the buttons from the device mode. In play mode the set stays as it is. In stop mode
// play comes back and pause and stop go off.
TEST_F(KemMediaTest, NotificationWhenStoppedReEnablesPlay)
{
    open();
    mci.setStatus(MCI_STATUS_POSITION, 10);
    media->Play();
    media->UpdateAutoButtons(btPlay);
    media->ApplyAutoButtons();
    ASSERT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPause, btStop}));

    mci.setMode(MCI_MODE_PLAY);
    mci.notify(MCI_NOTIFY_SUPERSEDED);
    deliverNotifications();
    EXPECT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPause, btStop}));

    mci.setMode(MCI_MODE_STOP);
    mci.notify(MCI_NOTIFY_SUCCESSFUL);
    deliverNotifications();
    EXPECT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPlay}));
    EXPECT_TRUE(media->Buttons()[btPlay].AutoEnabled);
    EXPECT_FALSE(media->Buttons()[btStop].AutoEnabled);
}

// Setting the format is sent with MCI_NOTIFY, but reading it waits. The scripted status 0x100 |
// TMSF is read back as plain TMSF, so only the low byte is kept.
TEST_F(KemMediaTest, TimeFormatIsWrittenWithNotifyAndReadAsOneByte)
{
    open();
    media->SetTimeFormat(MCI_FORMAT_MILLISECONDS);
    const MciCall *set = mci.last(MCI_SET);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->flags, MCI_NOTIFY | MCI_SET_TIME_FORMAT);
    EXPECT_EQ(set->timeFormat, MCI_FORMAT_MILLISECONDS);
    mci.setStatus(MCI_STATUS_TIME_FORMAT, 0x100 | MCI_FORMAT_TMSF);
    EXPECT_EQ(media->TimeFormat(), MCI_FORMAT_TMSF);
    EXPECT_EQ(mci.last(MCI_STATUS)->flags, MCI_WAIT | MCI_STATUS_ITEM);
}

// With the default AutoOpen, Loaded sends no MCI_OPEN; once AutoOpen is set, the same call opens
// the named file.
TEST_F(KemMediaTest, AutoOpenOpensWhenLoadingEnds)
{
    media->SetFileName(QStringLiteral("clip.avi"));
    media->Loaded();
    EXPECT_EQ(mci.last(MCI_OPEN), nullptr);
    media->SetAutoOpen(true);
    media->Loaded();
    EXPECT_NE(mci.last(MCI_OPEN), nullptr);
    EXPECT_TRUE(media->DeviceOpen());
}

} // namespace
