// The view commands, the full-screen window, the pointer counter and the
// docking of the control panel under the display screen.
#include "controls/KemBUTTF.h"
#include "controls/KemFMTopF.h"
#include "controls/kemjmbkf.h"
#include "media/KemMEDIAP.h"
#include "packs/aalabel.h"
#include "panelfixture.h"
#include "platform/cursor.h"
#include "platform/windowmanager.h"
#include "shell/MB001.h"
#include "shell/Maxf.h"
#include "shell/XSPFM.h"
#include "shell/docking.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Docking, TheFullScreenRectangleAndTheBand)
{
    EXPECT_EQ(docking::FullScreenRect({1024, 768}, true), QRect(0, 96, 1024, 576));
    EXPECT_EQ(docking::FullScreenRect({1024, 768}, false), QRect(0, 0, 1024, 768));
    // Integer division toward zero: 1366 * 9 / 16 = 768.375.
    EXPECT_EQ(docking::FullScreenRect({1366, 768}, true), QRect(0, 0, 1366, 768));
    EXPECT_EQ(docking::FullScreenRect({1280, 1024}, true), QRect(0, 152, 1280, 720));
}

TEST(Docking, APanelFollowsTheDisplayScreenWithin35Pixels)
{
    const struct
    {
        int panelTop;
        bool follows;
    } cases[] = {{500, true}, {534, true}, {535, false}, {466, true}, {465, false}, {540, false}};
    for (const auto &c : cases)
        EXPECT_EQ(docking::PanelFollowsDisplay(500, c.panelTop), c.follows) << c.panelTop;
}

struct DragFields
{
    bool dragging = false, snapped = false;
    int downX = 0, downY = 0;
    docking::PanelDrag state() { return {dragging, snapped, downX, downY}; }
};

TEST(Docking, ThePanelSnapsWithin15PixelsAndAPullOfMoreThan25FreesIt)
{
    const int bottom = 500;
    DragFields f;
    docking::PanelPress(f.state(), true, {50, 50});
    // 20 px short of the edge: it follows the pointer.
    QPoint at = docking::PanelMove(f.state(), {100, 470}, {50, 50}, bottom);
    EXPECT_EQ(at, QPoint(100, 470));
    // A pull of 16 brings the top within 14 of the edge: it jumps onto it.
    at = docking::PanelMove(f.state(), at, {53, 66}, bottom);
    EXPECT_EQ(at, QPoint(103, 500));
    EXPECT_TRUE(f.snapped);
    // Snapped: sideways moves go on, up and down do not, up to 25 px from the press.
    at = docking::PanelMove(f.state(), at, {60, 75}, bottom);
    EXPECT_EQ(at, QPoint(113, 500));
    EXPECT_TRUE(f.snapped);
    at = docking::PanelMove(f.state(), at, {50, 76}, bottom);
    EXPECT_EQ(at, QPoint(113, 500));
    EXPECT_FALSE(f.snapped);
    at = docking::PanelMove(f.state(), at, {50, 90}, bottom);
    EXPECT_EQ(at, QPoint(113, 540));
    // A move without a press moves nothing.
    f.dragging = false;
    EXPECT_EQ(docking::PanelMove(f.state(), {0, 600}, {70, 80}, bottom), QPoint(0, 600));
}

TEST(Docking, ReleasingNearTheEdgeLinesUpTheLeftEdges)
{
    const struct
    {
        QPoint panel;
        QPoint expected;
    } cases[] = {
        {{220, 530}, {200, 530}}, // 30 below, 20 right: lined up
        {{240, 530}, {240, 530}}, // 40 right: stays
        {{162, 466}, {200, 466}}, // 38 left, 34 above
        {{220, 535}, {220, 535}}, // 35 below: stays
    };
    for (const auto &c : cases) {
        DragFields f;
        f.dragging = true;
        EXPECT_EQ(docking::PanelRelease(f.state(), c.panel, 500, 200), c.expected) << c.panel.x();
        EXPECT_FALSE(f.dragging);
    }
}

class ViewTest : public PanelFixture
{
protected:
    ViewTest() : PanelFixture(1000)
    {
        platform::ResetCursorCounter();
        previousTopmost = windowmanager::SetTopmostFunction([this](QWidget *form, bool on) {
            topmost.append({form, on});
        });
        forms.Show();
        forms.MaxFm()->setGeometry(0, 0, 1024, 768);
        panel()->PlayFile(file(QStringLiteral("clip.avi")));
        mci.clearLog();
    }
    ~ViewTest() override
    {
        windowmanager::SetTopmostFunction(previousTopmost);
        platform::ResetCursorCounter();
    }
    TMbFm *panel() { return forms.MbFm(); }
    QRect lastPut()
    {
        const MciCall *put = mci.last(MCI_PUT);
        return put ? QRect(put->rect.left, put->rect.top, put->rect.right, put->rect.bottom)
                   : QRect();
    }

    QList<QPair<QWidget *, bool>> topmost;
    windowmanager::TopmostFunction previousTopmost;
};

TEST_F(ViewTest, FullScreenAndBackMoveTheVideoAndTheWindows)
{
    trigger(QStringLiteral("全屏幕显示"));
    EXPECT_TRUE(panel()->N12()->isChecked());
    EXPECT_FALSE(panel()->N13()->isChecked());
    EXPECT_TRUE(forms.MaxFm()->isVisible());
    EXPECT_FALSE(forms.xspf()->isVisible());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(panel()->KemMedia1()->Display(), forms.MaxFm());
    EXPECT_EQ(lastPut(), QRect(0, 0, 1024, 768));
    EXPECT_EQ(platform::CursorCounter(), -1);

    trigger(QStringLiteral("视窗显示"));
    EXPECT_TRUE(panel()->N13()->isChecked());
    EXPECT_FALSE(panel()->N12()->isChecked());
    EXPECT_FALSE(forms.MaxFm()->isVisible());
    EXPECT_TRUE(forms.xspf()->isVisible() && panel()->isVisible());
    EXPECT_EQ(panel()->KemMedia1()->Display(), forms.xspf()->Panel5());
    EXPECT_EQ(lastPut(), QRect(0, 0, 562, 414));
    EXPECT_EQ(platform::CursorCounter(), 0);
}

TEST_F(ViewTest, TheBandIsCentredAndChoosingItAgainFillsTheScreen)
{
    panel()->N1691Click();
    EXPECT_TRUE(panel()->N12()->isChecked());
    EXPECT_TRUE(panel()->N1691()->isChecked());
    EXPECT_FALSE(panel()->N1691()->isVisible());
    EXPECT_EQ(lastPut(), QRect(0, 96, 1024, 576));
    panel()->N1691Click();
    EXPECT_EQ(lastPut(), QRect(0, 0, 1024, 768));
}

TEST_F(ViewTest, EscOnTheControlPanelReturnsToTheWindowView)
{
    trigger(QStringLiteral("全屏幕显示"));
    forms.MaxFm()->FormClick(); // the panel shows over the full-screen window
    ASSERT_TRUE(panel()->isVisible());
    QTest::keyClick(panel()->KemBUTT(3), Qt::Key_Escape);
    EXPECT_TRUE(panel()->N13()->isChecked());
    EXPECT_FALSE(forms.MaxFm()->isVisible());

    trigger(QStringLiteral("全屏幕显示"));
    QTest::keyClick(forms.MaxFm(), Qt::Key_Escape);
    EXPECT_TRUE(panel()->N13()->isChecked());
}

TEST_F(ViewTest, ClicksOnTheFullScreenWindowRevealAndHideThePanelAndThePointer)
{
    trigger(QStringLiteral("全屏幕显示"));
    topmost.clear();
    QTest::mouseClick(forms.MaxFm(), Qt::LeftButton, {}, QPoint(500, 400));
    EXPECT_TRUE(forms.MaxFm()->PanelRevealed);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(platform::CursorCounter(), 0);
    ASSERT_FALSE(topmost.isEmpty());
    EXPECT_EQ(topmost.last(), qMakePair(static_cast<QWidget *>(forms.MaxFm()), false));
    EXPECT_EQ(lastPut(), QRect(0, 0, 1024, 768));

    QTest::mouseClick(forms.MaxFm(), Qt::LeftButton, {}, QPoint(500, 400));
    EXPECT_FALSE(forms.MaxFm()->PanelRevealed);
    EXPECT_EQ(platform::CursorCounter(), -1);
    EXPECT_EQ(topmost.last(), qMakePair(static_cast<QWidget *>(forms.MaxFm()), true));
}

TEST_F(ViewTest, ThePointerCounterNeverClimbsAboveOne)
{
    // Esc twice in the window view, then full screen: 0, 1, 1, then 0: still shown.
    QList<int> seen;
    for (int i = 0; i < 2; ++i) {
        panel()->FormKeyPress(27);
        seen << platform::CursorCounter();
    }
    trigger(QStringLiteral("全屏幕显示"));
    seen << platform::CursorCounter();
    EXPECT_EQ(seen, (QList<int>{1, 1, 0}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    trigger(QStringLiteral("视窗显示"));
    trigger(QStringLiteral("全屏幕显示"));
    trigger(QStringLiteral("全屏幕显示"));
    EXPECT_EQ(platform::CursorCounter(), -1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);

    // Full screen, then the band (full screen once more): back in the window
    // view the pointer shows again.
    panel()->N1691Click();
    EXPECT_EQ(platform::CursorCounter(), -2);
    trigger(QStringLiteral("视窗显示"));
    EXPECT_EQ(platform::CursorCounter(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ViewTest, StayOnTopSwitchesOnlyTheDisplayScreen)
{
    topmost.clear();
    trigger(QStringLiteral("总在最前"));
    EXPECT_TRUE(panel()->N16()->isChecked());
    EXPECT_TRUE(forms.xspf()->KemTop1()->KemTop());
    ASSERT_EQ(topmost.size(), 1);
    EXPECT_EQ(topmost.last(), qMakePair(static_cast<QWidget *>(forms.xspf()), true));
    trigger(QStringLiteral("总在最前"));
    EXPECT_FALSE(forms.xspf()->KemTop1()->KemTop());
    EXPECT_EQ(topmost.last(), qMakePair(static_cast<QWidget *>(forms.xspf()), false));
}

TEST_F(ViewTest, HidingAndShowingThePanelAndTheScreen)
{
    // Chosen while the control panel is active: hides nothing, still disables N24.
    panel()->activateWindow();
    trigger(QStringLiteral("隐藏面板"));
    EXPECT_FALSE(panel()->N24()->isEnabled());
    trigger(QStringLiteral("显示面板"));
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(panel()->N24()->isEnabled());

    trigger(QStringLiteral("隐藏视窗屏幕"));
    EXPECT_TRUE(panel()->N24()->isChecked());
    EXPECT_FALSE(forms.xspf()->isVisible());
    EXPECT_FALSE(panel()->N15()->isEnabled());
    trigger(QStringLiteral("隐藏视窗屏幕"));
    EXPECT_FALSE(panel()->N24()->isChecked());
    EXPECT_TRUE(forms.xspf()->isVisible());
    EXPECT_TRUE(panel()->N15()->isEnabled());
}

TEST_F(ViewTest, TheDefaultSizeReturnsToTheWindowViewAndThePlacement)
{
    trigger(QStringLiteral("全屏幕显示"));
    forms.xspf()->resize(700, 500);
    forms.xspf()->move(10, 10);
    trigger(QStringLiteral("原始尺寸"));
    EXPECT_TRUE(panel()->N13()->isChecked());
    EXPECT_EQ(forms.xspf()->size(), QSize(598, 468));
    EXPECT_EQ(panel()->pos(), forms.xspf()->pos() + QPoint(0, 468));
}

TEST_F(ViewTest, TheDefaultSizeCentresAScreenThatIsAlreadyShown)
{
    // In the window view nothing is shown anew: the placement is the command's own.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    forms.xspf()->resize(700, 500);
    forms.xspf()->move(10, 10);
    panel()->move(300, 20);
    trigger(QStringLiteral("原始尺寸"));
    EXPECT_EQ(forms.xspf()->size(), QSize(598, 468));
    const QPoint centred((screen.width() - 598) / 2, (screen.height() - 468 - 110) / 2);
    EXPECT_EQ(forms.xspf()->pos(), centred);
    EXPECT_EQ(panel()->pos(), centred + QPoint(0, 468));
}

TEST_F(ViewTest, DraggingTheDisplayScreenCarriesADockedPanelOnly)
{
    Txspf *display = forms.xspf();
    display->move(200, 100);
    panel()->move(200, 568);
    display->FormMouseDown(Qt::LeftButton, {100, 100});
    display->FormMouseMove({130, 120});
    EXPECT_EQ(display->pos(), QPoint(230, 120));
    EXPECT_EQ(panel()->pos(), QPoint(230, 588));
    display->FormMouseUp();

    panel()->move(230, 628); // 40 below the edge: left behind
    display->FormMouseDown(Qt::LeftButton, {100, 100});
    display->FormMouseMove({110, 100});
    display->FormMouseUp();
    EXPECT_EQ(panel()->pos(), QPoint(230, 628));
    // A moved video follows every resize; a panel left behind stays behind.
    mci.clearLog();
    display->resize(700, 550);
    EXPECT_EQ(lastPut(), QRect(0, 0, 664, 496));
    EXPECT_EQ(panel()->pos(), QPoint(230, 628));
}

TEST_F(ViewTest, AResizedScreenKeepsItsLeastSizeAndItsDockedPanel)
{
    Txspf *display = forms.xspf();
    display->setGeometry(200, 100, 598, 468);
    panel()->move(200, 568);
    // By the bottom-right corner, down to the least size and beyond.
    for (const QSize size : {QSize(500, 400), QSize(58, 12)}) {
        display->resize(size);
        EXPECT_EQ(display->size(), size.expandedTo(display->minimumSize()));
        EXPECT_EQ(panel()->pos(), QPoint(200, 100 + display->height())) << size.width();
    }
    EXPECT_GE(display->Panel5()->width(), 200);
    EXPECT_GE(display->Panel5()->height(), 150);
    // By the top-left corner: both edges move, the panel follows the left one.
    display->setGeometry(150, 80, 480, 400);
    EXPECT_EQ(panel()->pos(), QPoint(150, 480));
}

} // namespace

namespace {

TEST_F(ViewTest, TheCaptionIsCentredAndTheCornerBevelsFollowEveryResize)
{
    Txspf *display = forms.xspf();
    const int captionWidth = display->AALabel1()->width();
    EXPECT_EQ(captionWidth, display->AALabel1()->sizeHint().width()) << "as wide as its text";
    // Sizes against the laid-out 600 x 455: the caption keeps its own width
    // and its margin to the frame's bottom, centred in the window; the bevels
    // keep to the corners.
    const QSize sizes[] = {{598, 468}, {600, 455}, {801, 600}, {450, 380}};
    for (const QSize size : sizes) {
        display->resize(size);
        const int dw = size.width() - 600, dh = size.height() - 455;
        const QRect caption(display->AALabel1()->mapTo(display, QPoint(0, 0)),
                            display->AALabel1()->size());
        EXPECT_EQ(caption.width(), captionWidth) << size.width();
        EXPECT_EQ(caption.left(), (size.width() - captionWidth) / 2) << size.width();
        EXPECT_EQ(display->AALabel1()->y(), 421 + dh) << size.height();
        EXPECT_EQ(display->Bevel5()->geometry(), QRect(14, 426 + dh, 59, 13)) << size.width();
        EXPECT_EQ(display->Bevel1()->geometry(), QRect(523 + dw, 426 + dh, 59, 13)) << size.width();
        EXPECT_EQ(display->Bevel5()->parentWidget(), static_cast<QWidget *>(display->KemJMBK1()));
    }
}

TEST_F(ViewTest, DraggingTheDisplayScreenFollowsThePointerWithoutSnapping)
{
    // Near the screen's top-left corner the magnetic window would pull it onto
    // the edges; a drag by the frame or the picture goes exactly where the pointer says.
    Txspf *display = forms.xspf();
    display->move(40, 40);
    panel()->move(600, 20);
    display->FormMouseDown(Qt::LeftButton, {100, 100});
    display->FormMouseMove({63, 64});
    EXPECT_EQ(display->pos(), QPoint(3, 4));
    display->FormMouseMove({95, 94}); // the pointer, in the moved frame
    EXPECT_EQ(display->pos(), QPoint(-2, -2));
    display->FormMouseUp();
    EXPECT_FALSE(display->Dragging);
}

} // namespace
