// Which window has the keyboard, as the X server decides it: real key presses
// and clicks (xdotool) on the player's windows, under openbox and with no
// window manager. The full-screen window, the display screen coming back and
// a revealed control panel must take the keyboard, or Esc never reaches them.
#include "controls/KemBUTTF.h"
#include "controls/kemjmbkf.h"
#include "media/KemMEDIAP.h"
#include "platform/cursor.h"
#include "shell/MB001.h"
#include "shell/Maxf.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "support/media.h"
#include "x11/formsonx.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

using namespace x11test;

namespace {

class ActiveWindows : public FormsOnX<::testing::TestWithParam<Manager>>
{
protected:
    void SetUp() override
    {
        ShowUnder(GetParam(), {"xdotool", "xprop"});
        if (IsSkipped() || HasFatalFailure())
            return;
        panel()->PlayFile(testmedia::path("red.avi")); // all red
        ASSERT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    }

    // The command menu of the picture, by a real right click on it.
    bool ChooseOnPicture(const QStringList &path)
    {
        return ClickOn(display(), Centre(display()->Panel5()), 3) && Choose(path);
    }
    bool Active(const QWidget *w)
    {
        return WaitFor([w] { return w->isVisible() && w->isActiveWindow(); });
    }
    bool InWindowView()
    {
        return WaitFor([this] {
            return panel()->N13()->isChecked() && !fullScreen()->isVisible() &&
                   display()->isVisible() && panel()->isVisible();
        });
    }
};

TEST_P(ActiveWindows, EscLeavesFullScreenAndTheBandTypedOnTheirWindow)
{
    ASSERT_TRUE(ChooseOnPicture({"视频", "全屏幕显示"}));
    ASSERT_TRUE(WaitFor([this] { return fullScreen()->isVisible(); }));
    EXPECT_TRUE(Active(fullScreen())) << "the full-screen window does not have the keyboard";
    Xdo({"key", "Escape"});
    EXPECT_TRUE(InWindowView()) << "Esc did not leave full screen";
    EXPECT_TRUE(Active(display())) << "the display screen came back without the keyboard";

    // The band is full screen too (its item is hidden in the menu).
    panel()->N1691Click();
    ASSERT_TRUE(panel()->N1691()->isChecked());
    EXPECT_TRUE(Active(fullScreen()));
    Xdo({"key", "Escape"});
    EXPECT_TRUE(InWindowView()) << "Esc did not leave the 16:9 band";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

TEST_P(ActiveWindows, AClickRevealsThePanelAboveTheFullScreenWindowAndEscWorksOnEither)
{
    panel()->N12Click();
    ASSERT_TRUE(Active(fullScreen()));
    const QPoint onPanel = Centre(panel()->KemJMBK1());
    ASSERT_TRUE(WaitFor([&] { return IsRed(ScreenPixel(onPanel)); }, 5000))
        << "the picture does not cover the screen";

    // A click on the picture: the panel comes up above it and takes the keyboard.
    ClickAt(QPoint(40, 40));
    ASSERT_TRUE(WaitFor([this] { return fullScreen()->PanelRevealed && panel()->isVisible(); }));
    EXPECT_TRUE(WaitFor([&] { return !IsRed(ScreenPixel(onPanel)); }))
        << "the panel is behind the full-screen window";
    EXPECT_TRUE(Active(panel()));

    // A second click covers it again; Esc then reaches the full-screen window.
    // It lands away from the first, so that it is no double click.
    ClickAt(QPoint(160, 40));
    ASSERT_TRUE(WaitFor([this] { return !fullScreen()->PanelRevealed; }));
    EXPECT_TRUE(WaitFor([&] { return IsRed(ScreenPixel(onPanel)); }))
        << "the full-screen window did not come back above the panel";
    EXPECT_TRUE(Active(fullScreen()));
    Xdo({"key", "Escape"});
    EXPECT_TRUE(InWindowView());

    // Revealed again (the state holds across views): Esc on the panel.
    panel()->N12Click();
    ASSERT_TRUE(Active(fullScreen()));
    ClickAt(QPoint(40, 40));
    ASSERT_TRUE(WaitFor([this] { return fullScreen()->PanelRevealed; }));
    ASSERT_TRUE(Active(panel()));
    Xdo({"key", "Escape"});
    EXPECT_TRUE(InWindowView()) << "Esc on the revealed panel did not leave full screen";
}

TEST_P(ActiveWindows, FullScreenChosenAgainFromTheRevealedPanelTakesTheKeyboard)
{
    ASSERT_TRUE(ChooseOnPicture({"视频", "全屏幕显示"}));
    ASSERT_TRUE(Active(fullScreen()));
    ClickAt(QPoint(40, 40)); // reveals the panel
    ASSERT_TRUE(WaitFor([this] { return fullScreen()->PanelRevealed && panel()->isVisible(); }));
    ASSERT_TRUE(Active(panel()));

    ClickAt(Centre(panel()->KemBUTT11()));
    ASSERT_TRUE(Choose({"视频", "全屏幕显示"}));
    ASSERT_TRUE(WaitFor([this] { return !panel()->isVisible(); }));
    EXPECT_TRUE(Active(fullScreen())) << "the full-screen window does not have the keyboard";
    Xdo({"key", "Escape"});
    EXPECT_TRUE(InWindowView()) << "Esc did not end full screen";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

TEST_P(ActiveWindows, ShowingTheScreenAgainGivesItTheKeyboard)
{
    ASSERT_TRUE(ChooseOnPicture({"视频", "隐藏视窗屏幕"}));
    ASSERT_TRUE(WaitFor([this] { return !display()->isVisible(); }));
    // From the function key's menu, on the panel, with the screen hidden.
    ClickAt(Centre(panel()->KemBUTT11()));
    ASSERT_TRUE(Choose({"视频", "隐藏视窗屏幕"}));
    EXPECT_TRUE(Active(display()));
    EXPECT_TRUE(panel()->N15()->isEnabled());
}

// With no window manager, the toolkit told of a focus-out that no focus-in
// follows (as it can be under load, when a window hides just as another takes
// the focus) counts no window active though the server's focus is still on
// ours; keys would then reach no focused widget. It is made to count again.
TEST_P(ActiveWindows, AWindowHoldingTheFocusIsCountedActiveAfterAStrayFocusOut)
{
    if (GetParam() != Manager::None)
        GTEST_SKIP() << "a window manager keeps the focus itself";
    panel()->N12Click();
    ASSERT_TRUE(Active(fullScreen()));
    bool sawNone = false;
    // The watch ends with this test, before sawNone does.
    QObject watch;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &watch,
                     [&sawNone](QWindow *w) { sawNone = sawNone || !w; });

    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t *c = x11->connection();
    xcb_focus_out_event_t out;
    std::memset(&out, 0, sizeof out);
    out.response_type = XCB_FOCUS_OUT;
    out.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    out.event = xcb_window_t(fullScreen()->winId());
    out.mode = XCB_NOTIFY_MODE_NORMAL;
    xcb_send_event(c, 0, out.event, XCB_EVENT_MASK_FOCUS_CHANGE,
                   reinterpret_cast<const char *>(&out));
    xcb_flush(c);

    ASSERT_TRUE(WaitFor([&sawNone] { return sawNone; })) << "the toolkit kept its count";
    EXPECT_TRUE(Active(fullScreen())) << "no window is counted active";
    Xdo({"key", "Escape"});
    EXPECT_TRUE(InWindowView()) << "Esc did not reach the full-screen window";
}

// What a modal window met: opened by `open`, which returns once it has closed.
struct ModalVisit
{
    bool done = false;
    bool active = false;      // it had the keyboard
    bool closedByEsc = false; // a real Esc reached it
};

ModalVisit VisitModal(const std::function<void()> &open)
{
    auto visit = std::make_shared<ModalVisit>();
    // Runs inside the modal window's own loop.
    QTimer::singleShot(500, [visit] {
        QWidget *modal = nullptr;
        visit->active = WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal && modal->isActiveWindow();
        });
        Xdo({"key", "Escape"});
        visit->closedByEsc = WaitFor([] { return !QApplication::activeModalWidget(); });
        if (QWidget *left = QApplication::activeModalWidget())
            left->close();
        visit->done = true;
    });
    open();
    WaitFor([visit] { return visit->done; }, 40000);
    return *visit;
}

TEST_P(ActiveWindows, ThePlayListAndTheQueryDialogTakeTheKeyboard)
{
    for (const char *item : {"文件列表播放", "打开超级链接"}) {
        ASSERT_TRUE(ClickOn(display(), Centre(display()->Panel5()), 3));
        ASSERT_TRUE(Choose({"文件"}));
        const ModalVisit visit = VisitModal([item] { Choose({QString::fromUtf8(item)}); });
        ASSERT_TRUE(visit.done) << item;
        EXPECT_TRUE(visit.active) << item;
        EXPECT_TRUE(visit.closedByEsc) << item;
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, ActiveWindows,
                         ::testing::Values(Manager::Openbox, Manager::None), ManagerName);

} // namespace
