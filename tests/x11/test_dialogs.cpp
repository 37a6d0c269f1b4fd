// The program's dialogs and message boxes on a real X server, opened and
// closed as a user does (real clicks and Esc through xdotool), under openbox
// and with no window manager: each comes up above the topmost display screen
// (and in the topmost band with it, as the X server records it) or the
// full-screen window, holds the keyboard, and hands it back to the window
// that had it when it closes.
#include "platform/cursor.h"
#include "shell/MB001.h"
#include "shell/Maxf.h"
#include "shell/WJLBF.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "support/media.h"
#include "x11/formsonx.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

using namespace x11test;

namespace {

// What a dialog met, judged from inside its own loop.
struct Visit
{
    bool done = false;
    bool active = false;  // it had the keyboard
    bool inFront = false; // it was above the window that must not cover it
    bool inBand = false;  // the X server held it in the topmost band
    bool gone = false;    // a real Esc closed it
};

// Judges the next modal dialog while `open` runs (it returns once the dialog
// has closed): waits for it to hold the keyboard and to be stacked above
// `cover`, runs `inside`, then presses Esc.
Visit VisitDialog(const std::function<void()> &open, const QWidget *cover,
                  const std::function<void()> &inside = {})
{
    auto visit = std::make_shared<Visit>();
    auto poll = std::make_shared<QTimer>();
    const QPointer<QWidget> outer = QApplication::activeModalWidget();
    poll->setInterval(50);
    QObject::connect(poll.get(), &QTimer::timeout, [visit, poll, outer, cover, inside] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == outer || !dialog->isVisible())
            return;
        poll->stop();
        visit->active = WaitFor([dialog] { return dialog->isActiveWindow(); });
        visit->inFront = WaitFor([dialog, cover] { return StackedAbove(dialog, cover); });
        // Only over a topmost window: the band is what keeps the dialog in
        // front whatever a window manager does with a dialog's owner.
        if (InTopmostBand(cover))
            visit->inBand = WaitFor([dialog] { return InTopmostBand(dialog); });
        if (inside)
            inside();
        Xdo({"key", "Escape"});
        visit->gone = WaitFor([dialog] { return QApplication::activeModalWidget() != dialog; });
        if (!visit->gone)
            dialog->close();
        visit->done = true;
    });
    poll->start();
    open();
    WaitFor([visit] { return visit->done; }, 60000);
    poll->stop();
    return *visit;
}

class Dialogs : public FormsOnX<::testing::TestWithParam<Manager>>
{
protected:
    void SetUp() override
    {
        ShowUnder(GetParam(), {"xdotool", "xwininfo", "xprop"});
        if (IsSkipped() || HasFatalFailure())
            return;
        panel()->PlayFile(testmedia::path("red.avi")); // all red
        ASSERT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    }

    bool Active(const QWidget *w)
    {
        return WaitFor([w] { return w->isVisible() && w->isActiveWindow(); });
    }
    bool PictureShown(const QRect &picture)
    {
        return WaitFor([&] { return IsRed(ScreenPixel(picture.center())); }, 5000);
    }
    // A path of the menu that a right click on `on` at `at` opens.
    static std::function<void()> FromMenu(const QWidget *on, QPoint at, const QStringList &path)
    {
        return [on, at, path] {
            ClickOn(on, at, 3);
            Choose(path);
        };
    }
};

const QList<QStringList> kDialogs = {
    {"文件", "文件列表播放"},
    {"文件", "打开文件播放"},
    {"文件", "打开超级链接"},
    {"帮助", "关于"},
};

TEST_P(Dialogs, OverTheTopmostScreenEachDialogIsInFrontAndGivesTheKeyboardBack)
{
    ASSERT_TRUE(ClickOn(display(), Centre(display()->Panel5()), 3));
    ASSERT_TRUE(Choose({"视频", "总在最前"}));
    ASSERT_TRUE(Active(display()));
    ASSERT_TRUE(WaitFor([this] { return InTopmostBand(display()); }))
        << "the display screen did not go into the topmost band";
    ASSERT_TRUE(PictureShown(ServerGeometry(display()->Panel5())));

    for (const QStringList &path : kDialogs) {
        SCOPED_TRACE(path.join('/').toStdString());
        const Visit visit =
            VisitDialog(FromMenu(display(), Centre(display()->Panel5()), path), display());
        ASSERT_TRUE(visit.done);
        EXPECT_TRUE(visit.active) << "the dialog does not have the keyboard";
        EXPECT_TRUE(visit.inFront) << "the dialog is behind the display screen";
        EXPECT_TRUE(visit.inBand) << "the dialog is not in the topmost band";
        EXPECT_TRUE(visit.gone) << "Esc did not reach the dialog";
        EXPECT_TRUE(Active(display())) << "the display screen did not get the keyboard back";
    }

    // The play list's own open dialog, over the play list over the screen.
    Visit inner;
    bool backToList = false;
    const Visit outer = VisitDialog(
        FromMenu(display(), Centre(display()->Panel5()), {"文件", "文件列表播放"}), display(), [&] {
            TWJLBFM *list = forms->WJLBFM();
            const QWidget *add = list->findChild<QWidget *>(QStringLiteral("LbButton1"));
            inner = VisitDialog([add] { ClickAt(Centre(add)); }, display());
            backToList = Active(list);
        });
    EXPECT_TRUE(outer.done && outer.active && outer.inFront && outer.inBand && outer.gone);
    EXPECT_TRUE(inner.done);
    EXPECT_TRUE(inner.active) << "the add dialog does not have the keyboard";
    EXPECT_TRUE(inner.inFront) << "the add dialog is behind the display screen";
    EXPECT_TRUE(inner.inBand) << "the add dialog is not in the topmost band";
    EXPECT_TRUE(inner.gone);
    EXPECT_TRUE(backToList) << "the play list did not get the keyboard back";
    EXPECT_TRUE(Active(display()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

TEST_P(Dialogs, InFullScreenEachDialogIsInFrontAndEscThenEndsFullScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const QStringList &path : kDialogs) {
        SCOPED_TRACE(path.join('/').toStdString());
        ASSERT_TRUE(ClickOn(display(), Centre(display()->Panel5()), 3));
        ASSERT_TRUE(Choose({"视频", "全屏幕显示"}));
        ASSERT_TRUE(Active(fullScreen()));
        ASSERT_TRUE(PictureShown(screen));

        const Visit visit =
            VisitDialog(FromMenu(fullScreen(), screen.center(), path), fullScreen());
        ASSERT_TRUE(visit.done);
        EXPECT_TRUE(visit.active) << "the dialog does not have the keyboard";
        EXPECT_TRUE(visit.inFront) << "the dialog is behind the full-screen window";
        EXPECT_TRUE(visit.gone) << "Esc did not reach the dialog";
        EXPECT_TRUE(Active(fullScreen())) << "the full-screen window did not get the keyboard back";
        Xdo({"key", "Escape"});
        EXPECT_TRUE(WaitFor([this] {
            return panel()->N13()->isChecked() && !fullScreen()->isVisible() &&
                   display()->isVisible();
        })) << "the second Esc did not end full screen";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Managers, Dialogs, ::testing::Values(Manager::Openbox, Manager::None),
                         ManagerName);

} // namespace
