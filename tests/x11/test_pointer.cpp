// The real pointer (xdotool) on the panel's own controls on a real X server:
// a drag of a slider's thumb on a short medium, a key taking the pointer
// after a move, the function key's menu against the key, and the picture's
// menu against the pointer.
#include "controls/KemBUTTF.h"
#include "packs/slider.h"
#include "shell/MB001.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "x11/windowmanager.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <memory>

using namespace x11test;

namespace {

class PointerOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb" || !HaveTools({"xdotool"}))
            GTEST_SKIP() << "needs an X server and xdotool";
        if (!WindowManagerRunning() && HaveTools({"openbox"})) {
            ASSERT_TRUE(m_wm.Start()) << "openbox did not start";
        }
    }

    // A borderless window at a known place holding whatever the test puts in it.
    QWidget *Window(QRect geometry)
    {
        window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        window->setGeometry(geometry);
        return window.get();
    }
    bool Show()
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        // Wherever the manager put it, the test reads positions from the window.
        QTest::qWait(200);
        return true;
    }

    Openbox m_wm; // before the windows, so they go first
    std::unique_ptr<QWidget> window;
};

} // namespace

// The position slider's size on a medium shorter than its travel in pixels:
// the thumb settles on the nearest value, up to half a value's width from the
// pointer, and the release still ends the drag with a stop.
TEST_F(PointerOnX, ADragOfTheThumbOnAShortMediumEndsInAStop)
{
    QWidget *w = Window({300, 300, 160, 40});
    auto *slider = new TSlider(w);
    slider->setGeometry(10, 5, 136, 27);
    slider->SetIncrement(10);
    slider->SetSmooth(true);
    ASSERT_TRUE(Show());
    struct Case
    {
        int max, by; // drag the thumb this many pixels right
    };
    for (const Case c : {Case{10, 17}, Case{20, 40}, Case{57, 63}}) {
        SCOPED_TRACE(c.max);
        slider->SetMaxValue(c.max);
        slider->SetValue(0);
        QSignalSpy stops(slider, &TSlider::OnStopTracking);
        const QPoint grab = slider->mapToGlobal(slider->ThumbRect().center());
        PointerAt(grab);
        Xdo({"mousedown", "1"});
        PointerAt(grab + QPoint(c.by / 2, 0));
        PointerAt(grab + QPoint(c.by, 0));
        Xdo({"mouseup", "1"});
        EXPECT_TRUE(WaitFor([&] { return stops.count() == 1; }, 1000))
            << "released at " << slider->mapFromGlobal(grab).x() + c.by << ", thumb at "
            << slider->ThumbRect().left() << ".." << slider->ThumbRect().right();
        EXPECT_GT(slider->Value(), 0);
        EXPECT_FALSE(slider->Tracking());
    }
}

// A flat key that missed the pointer's entry (it was not flat yet) takes the
// pointer as over itself at the next move over it, and lets it go on leaving.
TEST_F(PointerOnX, AKeyFollowsThePointerAfterAMove)
{
    QWidget *w = Window({300, 300, 120, 60});
    auto *key = new TKemBUTT(w);
    key->setGeometry(20, 10, 60, 30);
    key->SetCaption(QStringLiteral("Go"));
    ASSERT_TRUE(Show());
    PointerAt(w->mapToGlobal(QPoint(100, 50)));
    PointerAt(key->mapToGlobal(QPoint(10, 10)));
    EXPECT_FALSE(key->Hovered());

    key->SetFlat(true);
    PointerAt(key->mapToGlobal(QPoint(12, 11)));
    EXPECT_TRUE(WaitFor([key] { return key->Hovered(); }, 1000));
    EXPECT_EQ(key->CaptionColor(), QColor(Qt::red));

    PointerAt(w->mapToGlobal(QPoint(100, 50)));
    EXPECT_TRUE(WaitFor([key] { return !key->Hovered(); }, 1000));
    EXPECT_EQ(key->CaptionColor(), QColor(Qt::black));
}

// A real click on the function key opens the menu on the key's left edge,
// its top 111 pixels above the key's top, wherever the panel is.
TEST_F(PointerOnX, TheFunctionKeyOpensTheMenuOnItsLeftEdgeAboveIt)
{
    shell::SetErrorPresenter([](const QString &, const QString &) {});
    Forms forms;
    forms.Show();
    TMbFm *panel = forms.MbFm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QTest::qWait(200);
    TKemBUTT *key = panel->KemBUTT11();
    QMenu *menu = panel->PopupMenu1();
    const QRect keyOnScreen(key->mapToGlobal(QPoint(0, 0)), key->size());
    ASSERT_GT(keyOnScreen.top(), 111) << "the menu needs room above the key";

    PointerAt(keyOnScreen.center());
    Xdo({"click", "1"});
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    EXPECT_EQ(menu->geometry().left(), keyOnScreen.left());
    EXPECT_EQ(menu->geometry().top(), keyOnScreen.top() - 111);
    Xdo({"key", "Escape"});
    EXPECT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
    forms.xspf()->FormClose();
}

// A right click on the picture opens the command menu at the pointer, after
// any start. A window manager slow to take new windows in once left the
// toolkit believing the display screen at 0, 0, and the menu opened at the
// pointer less the window's place.
TEST_F(PointerOnX, ThePicturesMenuOpensAtThePointerAfterEveryStart)
{
    shell::SetErrorPresenter([](const QString &, const QString &) {});
    const Slowed slowed(m_wm.Pid());
    for (int start = 1; start <= 10; ++start) {
        SCOPED_TRACE(start);
        Forms forms;
        forms.Show();
        Txspf *display = forms.xspf();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(display));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(forms.MbFm()));
        const QRect picture = ServerGeometry(display->Panel5());
        ASSERT_FALSE(picture.isEmpty());
        const QPoint at = picture.topLeft() + QPoint(100 + 9 * start, 80 + 7 * start);
        ClickAt(at, 3);
        QMenu *menu = forms.MbFm()->PopupMenu1();
        ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        EXPECT_EQ(menu->geometry().topLeft(), at)
            << "the toolkit has the screen at " << display->x() << "," << display->y()
            << " (its window at " << display->windowHandle()->x() << ","
            << display->windowHandle()->y() << "), the server at " << ServerGeometry(display).x()
            << "," << ServerGeometry(display).y();
        Xdo({"key", "Escape"});
        EXPECT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
        forms.xspf()->FormClose();
    }
}
