// The magnetic window under the real pointer (xdotool) on a real X server:
// a drag of the form's surface snaps and may leave the screen, a drag of the
// border band over a child resizes. Runs with openbox when it is installed,
// since a window manager may hold windows back from where the loop puts them.
#include "controls/KemMagForm.h"
#include "platform/screen.h"
#include "x11/windowmanager.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

using namespace x11test;

namespace {

class MagFormOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb" || !HaveTools({"xdotool"}))
            GTEST_SKIP() << "needs an X server and xdotool";
        if (!WindowManagerRunning() && HaveTools({"openbox"})) {
            ASSERT_TRUE(m_wm.Start()) << "openbox did not start";
        }
        form = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        form->setGeometry(200, 150, 600, 455);
        mag = new TKemMagForm(form.get());
        mag->Resize().SetEnabled(true);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(200);
    }
    void TearDown() override { form.reset(); }

    Openbox m_wm; // before the form, so the form goes first
    std::unique_ptr<QWidget> form;
    TKemMagForm *mag = nullptr;
};

} // namespace

TEST_F(MagFormOnX, SurfaceDragSnapsToTheScreenEdgesAndMayLeaveTheScreen)
{
    ASSERT_EQ(screen::size(), QSize(1024, 768)) << "run under a 1024 x 768 screen";
    // Proposed top-left (5, 2): both edges snap.
    Drag({500, 350}, {{400, 300}, {305, 202}});
    EXPECT_EQ(form->geometry(), QRect(0, 0, 600, 455));
    // Proposed left -30: beyond the band, so the form goes partly off the screen.
    Drag({300, 200}, {{200, 250}, {270, 300}});
    EXPECT_EQ(form->geometry(), QRect(-30, 100, 600, 455));
}

TEST_F(MagFormOnX, BandOverAChildResizesTheForm)
{
    auto *child = new QWidget(form.get());
    child->setGeometry(2, 2, 596, 451);
    child->show();
    QTest::qWait(100);
    // Right band at x 796 (client 596), over the child.
    Drag({796, 350}, {{820, 352}, {846, 352}});
    EXPECT_EQ(form->geometry(), QRect(200, 150, 650, 455));
    // Bottom-left corner: the top-right corner stays put.
    Drag({203, 603}, {{183, 613}, {163, 623}});
    EXPECT_EQ(form->geometry(), QRect(160, 150, 690, 475));
}
