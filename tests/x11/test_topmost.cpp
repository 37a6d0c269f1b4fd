// The stay-on-top switch on a real X server, as the window system sees it:
// the window manager's "above" state (read back with xprop) with openbox
// running, and raising with no window manager. The window stays mapped.
#include "controls/KemFMTopF.h"
#include "platform/windowmanager.h"
#include "x11/windowmanager.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

using namespace x11test;

namespace {

// Calling winId creates the native window if the widget has none yet; the id is passed to xprop
// and xwininfo in decimal.
QString Id(const QWidget &w)
{
    return QString::number(w.winId());
}

bool HasAbove(const QWidget &w)
{
    // An unset _NET_WM_STATE prints no atom names, so a window the manager never marked reads as
    // not above.
    return RunTool("xprop", {"-id", Id(w), "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE");
}

bool SkipsTaskbar(const QWidget &w)
{
    // Same property query as the above check, looking for a different atom in the list xprop
    // prints.
    return RunTool("xprop", {"-id", Id(w), "_NET_WM_STATE"}).contains("_NET_WM_STATE_SKIP_TASKBAR");
}

bool Viewable(const QWidget &w)
{
    // In X a window is viewable only when it and all its ancestors are mapped, so a hidden or
    // unmapped form reads false.
    return RunTool("xwininfo", {"-id", Id(w)}).contains("IsViewable");
}

// The window manager has taken the window in.
bool Managed(const QWidget &w)
{
    // WM_STATE is written by the window manager on windows it manages, and xprop prints it as
    // "window state:".
    return RunTool("xprop", {"-id", Id(w), "WM_STATE"}).contains("window state:");
}

// Counts the hides a window goes through: the switch must not re-show it.
class HideCounter : public QObject
{
public:
    int hides = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            ++hides;
        // Returning false lets every event, hides included, reach the form as usual; the filter
        // only counts.
        return false;
    }
};

// The caller owns the form; controls created with it as parent are deleted with it.
std::unique_ptr<QWidget> Form(QPoint at)
{
    auto w = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    w->setGeometry(QRect(at, QSize(300, 200)));
    return w;
}

bool NeedsX()
{
    // True means the test must be skipped: the platform is not xcb, or xprop or xwininfo is
    // missing.
    return QGuiApplication::platformName() != "xcb" || !HaveTools({"xprop", "xwininfo"});
}

class WithOpenbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (NeedsX())
            GTEST_SKIP() << "needs an X server with xprop and xwininfo";
        if (!WindowManagerRunning() && !HaveTools({"openbox"}))
            GTEST_SKIP() << "no window manager, and openbox is not installed";
        // Reached whenever a manager already runs or openbox is installed, and Start must succeed
        // in both cases.
        ASSERT_TRUE(m_wm.Start()) << "openbox did not start";
    }

    Openbox m_wm;
};

} // namespace

TEST_F(WithOpenbox, AssignmentsSetAndClearTheAboveStateOfAShownWindow)
{
    auto form = Form({100, 100});
    auto *top = new TKemTop(form.get());
    top->SetKemTop(false); // as loaded
    HideCounter counter;
    form->installEventFilter(&counter);
    form->show();
    // The state is read only once the manager has taken the window in and it is mapped, so an
    // early read cannot pass for cleared.
    ASSERT_TRUE(WaitFor([&] { return Managed(*form) && Viewable(*form); }));
    EXPECT_FALSE(HasAbove(*form));

    top->SetKemTop(true);
    EXPECT_TRUE(WaitFor([&] { return HasAbove(*form); }));
    top->SetKemTop(true); // again: still above
    // The pause leaves time for any change the repeated assignment might cause before the state is
    // checked again.
    QTest::qWait(200);
    EXPECT_TRUE(HasAbove(*form));
    EXPECT_TRUE(Viewable(*form));

    top->SetKemTop(false);
    EXPECT_TRUE(WaitFor([&] { return !HasAbove(*form); }));
    EXPECT_TRUE(Viewable(*form));
    // A switch that hid and showed the window to apply the state would count here.
    EXPECT_EQ(counter.hides, 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WithOpenbox, StateSetBeforeTheFirstShowHoldsAndOutlastsHiding)
{
    auto form = Form({150, 120});
    // The state is never assigned here, so the above state expected after showing comes from the
    // control as constructed.
    auto *top = new TKemTop(form.get()); // topmost while still being built
    form->show();
    ASSERT_TRUE(WaitFor([&] { return Managed(*form) && Viewable(*form); }));
    EXPECT_TRUE(WaitFor([&] { return HasAbove(*form); }));

    form->hide();
    QTest::qWait(200);
    // The state is checked again after the window is remapped, not only after the first map.
    form->show();
    ASSERT_TRUE(WaitFor([&] { return Managed(*form) && Viewable(*form); }));
    EXPECT_TRUE(WaitFor([&] { return HasAbove(*form); }));

    delete top; // leaves the band
    EXPECT_TRUE(WaitFor([&] { return !HasAbove(*form); }));
    EXPECT_TRUE(Viewable(*form));
}

TEST_F(WithOpenbox, ASecondaryWindowStaysOutOfTheTaskBarThroughTopmostChangesAndHiding)
{
    auto form = Form({120, 140});
    windowmanager::SetSkipTaskbar(form.get());
    auto *top = new TKemTop(form.get());
    top->SetKemTop(false);
    form->show();
    ASSERT_TRUE(WaitFor([&] { return Managed(*form) && Viewable(*form); }));
    EXPECT_TRUE(WaitFor([&] { return SkipsTaskbar(*form); }));

    top->SetKemTop(true);
    EXPECT_TRUE(WaitFor([&] { return HasAbove(*form); }));
    EXPECT_TRUE(SkipsTaskbar(*form));
    form->hide();
    QTest::qWait(200);
    form->show();
    ASSERT_TRUE(WaitFor([&] { return Managed(*form) && Viewable(*form); }));
    EXPECT_TRUE(WaitFor([&] { return SkipsTaskbar(*form) && HasAbove(*form); }));

    // A main window keeps its entry.
    auto main = Form({300, 300});
    main->show();
    ASSERT_TRUE(WaitFor([&] { return Managed(*main) && Viewable(*main); }));
    // Absence cannot be waited for, so a fixed pause gives the manager time to set the atom if it
    // would.
    QTest::qWait(200);
    EXPECT_FALSE(SkipsTaskbar(*main));
}

TEST(NoWindowManager, TopmostRaisesTheWindowAndMarksIt)
{
    if (NeedsX())
        GTEST_SKIP() << "needs an X server with xprop and xwininfo";
    // The test needs the plain X stacking, with no manager reordering the windows.
    if (WindowManagerRunning())
        GTEST_SKIP() << "a window manager is running";
    auto lower = Form({100, 100});
    auto *top = new TKemTop(lower.get());
    top->SetKemTop(false);
    lower->show();
    auto upper = Form({120, 120});
    upper->show();
    ASSERT_TRUE(WaitFor([&] { return Viewable(*lower) && Viewable(*upper); }));

    // xwininfo lists the root's children from the top of the stack down.
    auto stackIndex = [](const QWidget &w) {
        // Ids appear as "0x" plus hex; the trailing space keeps an id such as 0x1a0000 from
        // matching inside 0x1a00001.
        return RunTool("xwininfo", {"-root", "-children"})
            .indexOf("0x" + QString::number(w.winId(), 16) + " ");
    };
    // A smaller index is higher in the stack; upper, shown last, starts above lower.
    ASSERT_LT(stackIndex(*upper), stackIndex(*lower));
    top->SetKemTop(true);
    EXPECT_TRUE(WaitFor([&] { return stackIndex(*lower) < stackIndex(*upper); }));
    EXPECT_TRUE(HasAbove(*lower));
    EXPECT_TRUE(Viewable(*lower));
}
