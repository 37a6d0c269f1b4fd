// The player's windows under openbox, driven as a user drives them: the
// control panel closed with Alt+F4, hiding the panel from either window's
// menu, a real second launch bringing every window back, and which windows
// keep out of the task bar.
#include "controls/KemBUTTF.h"
#include "controls/kemjmbkf.h"
#include "platform/cursor.h"
#include "platform/desktop/singleinstance.h"
#include "shell/MB001.h"
#include "shell/Maxf.h"
#include "shell/WJLBF.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "shell/launch.h"
#include "support/media.h"
#include "x11/formsonx.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace x11test;

namespace {

QString WmState(const QWidget *w)
{
    return RunTool("xprop", {"-id", QString::number(w->winId()), "_NET_WM_STATE"});
}

// Esc closes one menu level at a time.
void ClosePopup()
{
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
        Xdo({"key", "Escape"});
    WaitFor([] { return !QApplication::activePopupWidget(); });
}

class WindowSet : public FormsOnX<::testing::Test>
{
protected:
    void SetUp() override { ShowUnder(Manager::Openbox, {"xdotool", "xprop"}); }

    // Active for the toolkit and for the window manager, whose key bindings
    // act on the window it made active.
    bool Active(const QWidget *w)
    {
        return WaitFor([w] { return w->isVisible() && w->isActiveWindow() && ManagerActive(w); });
    }
    // Alt+F4 with the panel holding the keyboard: the window manager's close,
    // returned once the panel has been asked to close.
    void CloseThePanel()
    {
        struct CloseCounter : QObject
        {
            int closes = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                closes += e->type() == QEvent::Close;
                return false;
            }
        } counter;
        panel()->installEventFilter(&counter);
        ClickAt(panel()->KemJMBK1()->mapToGlobal(QPoint(4, 4))); // its plate
        ASSERT_TRUE(Active(panel()));
        CloseByManager(panel());
        EXPECT_TRUE(WaitFor([&] { return counter.closes > 0; }, 5000)) << "no close came";
        panel()->removeEventFilter(&counter);
    }
};

TEST_F(WindowSet, ClosingThePanelHidesItAsHidePanelDoesSoTheScreenCannotBeHiddenToo)
{
    CloseThePanel();
    EXPECT_TRUE(WaitFor([this] { return !panel()->isVisible(); })) << "Alt+F4 left the panel";
    EXPECT_FALSE(panel()->N24()->isEnabled()) << "the screen can still be hidden";
    // The picture's menu no longer offers to hide the screen.
    ClickAt(Centre(display()->Panel5()), 3);
    EXPECT_FALSE(Choose({"视频", "隐藏视窗屏幕"}));
    ClosePopup();
    EXPECT_TRUE(display()->isVisible());

    // With the screen hidden, the panel is the last window: closing it is refused.
    ClickAt(Centre(display()->Panel5()), 3);
    ASSERT_TRUE(Choose({"视频", "显示面板"}));
    ASSERT_TRUE(WaitFor([this] { return panel()->isVisible() && panel()->N24()->isEnabled(); }));
    ClickAt(Centre(display()->Panel5()), 3);
    ASSERT_TRUE(Choose({"视频", "隐藏视窗屏幕"}));
    ASSERT_TRUE(WaitFor([this] { return !display()->isVisible(); }));
    CloseThePanel();
    EXPECT_TRUE(panel()->isVisible()) << "both windows are gone";
}

TEST_F(WindowSet, ClosingTheFullScreenWindowReturnsToTheWindowView)
{
    panel()->N12Click();
    ASSERT_TRUE(Active(forms->MaxFm()));
    CloseByManager(forms->MaxFm());
    EXPECT_TRUE(WaitFor([this] {
        return panel()->N13()->isChecked() && !forms->MaxFm()->isVisible() &&
               display()->isVisible() && panel()->isVisible();
    })) << "no window left to show the picture";
}

TEST_F(WindowSet, HidePanelActsOnlyWhenTheScreenIsActive)
{
    // From the picture's menu: the display screen has the keyboard.
    ClickAt(Centre(display()->Panel5()), 3);
    ASSERT_TRUE(Choose({"视频", "隐藏面板"}));
    EXPECT_TRUE(WaitFor([this] { return !panel()->isVisible(); }));
    EXPECT_FALSE(panel()->N24()->isEnabled());

    ClickAt(Centre(display()->Panel5()), 3);
    ASSERT_TRUE(Choose({"视频", "显示面板"}));
    ASSERT_TRUE(WaitFor([this] { return panel()->isVisible(); }));
    EXPECT_TRUE(panel()->N24()->isEnabled());

    // From the function key's menu the panel is active: nothing is hidden.
    ClickAt(Centre(panel()->KemBUTT11()));
    ASSERT_TRUE(Active(panel()));
    ASSERT_TRUE(Choose({"视频", "隐藏面板"}));
    ASSERT_TRUE(WaitFor([] { return !QApplication::activePopupWidget(); })) << "not chosen";
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_FALSE(panel()->N24()->isEnabled());
}

TEST_F(WindowSet, OnlyTheDisplayScreenHasATaskBarEntry)
{
    const auto skips = [](const QWidget *w) {
        return WaitFor([w] { return WmState(w).contains("_NET_WM_STATE_SKIP_TASKBAR"); });
    };
    EXPECT_TRUE(skips(panel()));
    forms->WJLBFM()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms->WJLBFM()));
    EXPECT_TRUE(skips(forms->WJLBFM()));
    forms->WJLBFM()->hide();
    panel()->N12Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms->MaxFm()));
    EXPECT_TRUE(skips(forms->MaxFm()));

    panel()->N13Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display()));
    QTest::qWait(300);
    EXPECT_FALSE(WmState(display()).contains("_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(skips(panel())) << "lost when the panel was shown again";
}

// A real second launch, handed to this process's player as main() wires it.
class SecondLaunch : public WindowSet
{
protected:
    void SetUp() override
    {
        WindowSet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(runtime.isValid());
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        instance = std::make_unique<singleinstance::Instance>(singleinstance::SocketPath());
        ASSERT_EQ(instance->Start({}), singleinstance::Instance::Serving);
        launcher = std::make_unique<shell::Launcher>(*forms);
        launcher->Listen(*instance);
    }
    void TearDown() override
    {
        launcher.reset();
        instance.reset();
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        WindowSet::TearDown();
    }
    // Runs the program as a user would; true once it handed over and ended.
    bool Launch(const QStringList &files)
    {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("ZANTOR_AO", "null");
        second.setProcessEnvironment(env);
        second.start(ZANTOR_PLAYER_BIN, files);
        return QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000) &&
               second.exitCode() == 0;
    }

    QTemporaryDir runtime;
    QByteArray previousRuntime;
    std::unique_ptr<singleinstance::Instance> instance;
    std::unique_ptr<shell::Launcher> launcher;
};

TEST_F(SecondLaunch, BringsBackAClosedPanelAndAMinimisedOrHiddenScreen)
{
    CloseThePanel();
    ASSERT_TRUE(WaitFor([this] { return !panel()->isVisible(); }));
    Xdo({"windowminimize", QString::number(display()->winId())});
    ASSERT_TRUE(WaitFor([this] { return display()->isMinimized(); }));

    ASSERT_TRUE(Launch({}));
    EXPECT_TRUE(WaitFor([this] {
        return panel()->isVisible() && display()->isVisible() && !display()->isMinimized();
    })) << "the windows did not come back";
    EXPECT_TRUE(panel()->N24()->isEnabled());
    EXPECT_TRUE(Active(display()));

    // The screen hidden from the menu; a launch with a file shows it again.
    ClickAt(Centre(display()->Panel5()), 3);
    ASSERT_TRUE(Choose({"视频", "隐藏视窗屏幕"}));
    ASSERT_TRUE(WaitFor([this] { return !display()->isVisible(); }));
    ASSERT_TRUE(Launch({testmedia::path("red.avi")}));
    EXPECT_TRUE(WaitFor([this] { return display()->isVisible() && panel()->isVisible(); }));
    EXPECT_FALSE(panel()->N24()->isChecked());
    EXPECT_TRUE(panel()->N15()->isEnabled());
    EXPECT_TRUE(Active(display()));
    EXPECT_TRUE(WaitFor([this] { return panel()->KemMedia1()->Mode() == dmPlaying; }, 10000));
}

} // namespace
