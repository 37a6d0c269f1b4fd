// The windows of the player with the real engine on a real X server under a
// window manager: full screen, the 16:9 band and the window view as the screen
// shows them, the stay-on-top state, the hidden pointer, and both windows
// dragged with the real pointer.
#include "controls/kemjmbkf.h"
#include "media/KemMEDIAP.h"
#include "packs/aalabel.h"
#include "platform/cursor.h"
#include "shell/MB001.h"
#include "shell/Maxf.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "support/media.h"
#include "x11/windowmanager.h"

#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <tuple>

using namespace x11test;

namespace {

bool IsRed(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80;
}

bool IsBlack(QRgb c)
{
    return qGray(c) < 24;
}

QImage Screen()
{
    return ScreenImage(QGuiApplication::primaryScreen()->geometry());
}

bool HasAbove(const QWidget *w)
{
    return RunTool("xprop", {"-id", QString::number(w->winId()), "_NET_WM_STATE"})
        .contains("_NET_WM_STATE_ABOVE");
}

class PlayerWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb" || !HaveTools({"xdotool", "xprop"}))
            GTEST_SKIP() << "needs an X server with xdotool and xprop";
        if (!WindowManagerRunning() && HaveTools({"openbox"})) {
            ASSERT_TRUE(m_wm.Start()) << "openbox did not start";
        }
        shell::SetErrorPresenter([this](const QString &text, const QString &) { errors << text; });
        platform::ResetCursorCounter();
        forms = std::make_unique<Forms>();
        forms->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
        panel()->PlayFile(testmedia::path("red.avi")); // 4:3, all red
        ASSERT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    }
    void TearDown() override
    {
        if (forms)
            forms->xspf()->FormClose();
        forms.reset();
        shell::SetErrorPresenter([](const QString &, const QString &) {});
        platform::ResetCursorCounter();
    }
    TMbFm *panel() { return forms->MbFm(); }

    // Waits until every point is red on the screen and every other one black.
    ::testing::AssertionResult Shows(const QList<QPoint> &red, const QList<QPoint> &black)
    {
        QImage shot;
        const auto ok = [&] {
            shot = Screen();
            for (QPoint p : red)
                if (!IsRed(shot.pixel(p)))
                    return false;
            for (QPoint p : black)
                if (!IsBlack(shot.pixel(p)))
                    return false;
            return true;
        };
        if (WaitFor(ok, 5000))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        for (QPoint p : red + black)
            failure << "(" << p.x() << "," << p.y() << ")=#" << std::hex << shot.pixel(p)
                    << std::dec << " ";
        return failure;
    }

    Openbox m_wm;
    std::unique_ptr<Forms> forms;
    QStringList errors;
};

TEST_F(PlayerWindows, FullScreenTheBandAndTheWindowViewFillTheirRectangles)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const int w = screen.width(), h = screen.height();

    panel()->N12Click();
    EXPECT_TRUE(Shows({{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}, {w / 2, h / 2}}, {}))
        << "full screen";
    EXPECT_TRUE(WaitFor([&] { return HasAbove(forms->MaxFm()); })) << "full screen is topmost";
    EXPECT_EQ(platform::CursorCounter(), -1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);

    panel()->N1691Click();
    const int band = w * 9 / 16, top = (h - band) / 2;
    EXPECT_TRUE(
        Shows({{2, top + 2}, {w - 3, top + 2}, {2, top + band - 3}, {w - 3, top + band - 3}},
              {{w / 2, top - 3}, {w / 2, top + band + 2}, {2, 2}, {w - 3, h - 3}}))
        << "16:9 band";

    panel()->N13Click();
    QFrame *video = forms->xspf()->Panel5();
    const QRect r(video->mapToGlobal(QPoint(0, 0)), video->size());
    EXPECT_TRUE(Shows({r.topLeft() + QPoint(2, 2), r.topRight() + QPoint(-2, 2),
                       r.bottomLeft() + QPoint(2, -2), r.bottomRight() + QPoint(-2, -2)},
                      {}))
        << "window view";
    EXPECT_FALSE(IsRed(Screen().pixel(r.topLeft() - QPoint(4, 4)))) << "nothing outside the panel";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

TEST_F(PlayerWindows, UnMinimisingTheRevealedPanelLeavesTheFullScreenPicture)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QList<QPoint> corners{{2, 2}, {screen.width() - 3, screen.height() - 3}};
    panel()->N12Click();
    // The click goes to the full-screen window once it is there and has the
    // keyboard, not to what lay under it before.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms->MaxFm()));
    ASSERT_TRUE(WaitFor([&] { return forms->MaxFm()->isActiveWindow(); }, 5000));
    ClickAt(QPoint(40, 40)); // reveals the panel
    ASSERT_TRUE(WaitFor([&] { return forms->MaxFm()->PanelRevealed && panel()->isVisible(); }));
    ASSERT_TRUE(Shows(corners, {}));

    // Asked again until it is done: a window manager under load may not have
    // taken the panel in yet when the first request comes, and drops it.
    const QString id = QString::number(panel()->winId());
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!panel()->isMinimized())
                Xdo({"windowminimize", id});
            return panel()->isMinimized();
        },
        20000));
    ASSERT_TRUE(WaitFor(
        [&] {
            if (panel()->isMinimized())
                Xdo({"windowactivate", id});
            return !panel()->isMinimized();
        },
        20000));
    // Back on the screen, and the program has seen it come back (its show
    // and its expose), which is where the picture was once moved.
    ASSERT_TRUE(WaitFor([&] {
        return panel()->isVisible() && panel()->windowHandle()->isExposed() &&
               RunTool("xwininfo", {"-id", id}).contains("IsViewable");
    }));
    const QRect full(QPoint(0, 0), screen);
    EXPECT_TRUE(WaitFor([&] { return panel()->KemMedia1()->DisplayRect() == full; }))
        << "the picture's rectangle became " << panel()->KemMedia1()->DisplayRect().width() << " x "
        << panel()->KemMedia1()->DisplayRect().height();
    EXPECT_TRUE(Shows(corners, {})) << "the picture went into a corner";
    // It stays there while the panel goes on being shown.
    panel()->repaint();
    EXPECT_EQ(panel()->KemMedia1()->DisplayRect(), full);
}

TEST_F(PlayerWindows, ADoubleClickOnThePlayingPictureTurnsFullScreenOnAndOff)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QFrame *video = forms->xspf()->Panel5();
    const QRect r(video->mapToGlobal(QPoint(0, 0)), video->size());
    // The engine's picture covers the panel before the clicks come.
    ASSERT_TRUE(Shows({r.topLeft() + QPoint(2, 2), r.bottomRight() - QPoint(2, 2)}, {}));
    ASSERT_EQ(panel()->KemMedia1()->Mode(), dmPlaying);
    const auto doubleClick = [](QPoint at) {
        Xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
             "2", "--delay", "60", "1"});
    };

    doubleClick(r.center());
    EXPECT_TRUE(WaitFor([&] {
        return panel()->N12()->isChecked() && forms->MaxFm()->isVisible() &&
               !forms->xspf()->isVisible();
    })) << "no full screen";
    ASSERT_TRUE(Shows({{2, 2}, {screen.width() - 3, screen.height() - 3}}, {}));
    ASSERT_TRUE(WaitFor([&] { return forms->MaxFm()->isActiveWindow(); }));

    // Away from where the revealed panel comes up.
    doubleClick(QPoint(screen.width() / 2, 40));
    EXPECT_TRUE(WaitFor([&] {
        return panel()->N13()->isChecked() && !forms->MaxFm()->isVisible() &&
               forms->xspf()->isVisible();
    })) << "no window view";
    EXPECT_EQ(panel()->KemMedia1()->Mode(), dmPlaying);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

TEST_F(PlayerWindows, StayOnTopIsVisibleToTheWindowSystem)
{
    EXPECT_FALSE(HasAbove(forms->xspf()));
    panel()->N16Click();
    EXPECT_TRUE(WaitFor([&] { return HasAbove(forms->xspf()); }));
    panel()->N16Click();
    EXPECT_TRUE(WaitFor([&] { return !HasAbove(forms->xspf()); }));
}

TEST_F(PlayerWindows, TheRealPointerDragsTheScreenWithItsPanelAndDocksThePanel)
{
    Txspf *display = forms->xspf();
    const QPoint start = display->pos();
    ASSERT_EQ(panel()->pos(), start + QPoint(0, display->height()));

    // By the video, in one quick sweep of eight steps.
    const QPoint grab = display->Panel5()->mapToGlobal(QPoint(200, 150));
    PointerAt(grab);
    QStringList sweep{"mousedown", "1"};
    for (int i = 1; i <= 8; ++i)
        sweep << "mousemove" << QString::number(grab.x() - 5 * i)
              << QString::number(grab.y() + 3 * i);
    sweep << "mouseup"
          << "1";
    Xdo(sweep);
    const QPoint moved = start + QPoint(-40, 24);
    EXPECT_TRUE(WaitFor([&] { return display->pos() == moved; }))
        << display->pos().x() << "," << display->pos().y();
    EXPECT_EQ(panel()->pos(), moved + QPoint(0, display->height()));

    // The panel pulled 100 pixels down by its plate, then back to 12 pixels
    // below the edge and 20 to the right: it snaps onto the edge and lines up.
    const int bottom = moved.y() + display->height();
    const QPoint plate = panel()->pos() + QPoint(5, 5);
    PointerAt(plate);
    Xdo({"mousedown", "1"});
    PointerAt(plate + QPoint(0, 50));
    PointerAt(plate + QPoint(0, 100));
    Xdo({"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return panel()->y() == bottom + 100; })) << panel()->y();
    const QPoint again = panel()->pos() + QPoint(5, 5);
    PointerAt(again);
    Xdo({"mousedown", "1"});
    PointerAt(again + QPoint(10, -44));
    PointerAt(again + QPoint(20, -88));
    Xdo({"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return panel()->pos() == QPoint(moved.x(), bottom); }))
        << panel()->x() << "," << panel()->y();
}

} // namespace

namespace {

// The columns of the caption's ink in the display screen's own picture: its
// row between the corner bevels, where it is not the frame's grey.
std::pair<int, int> CaptionInk(Txspf *display)
{
    const QImage shot = display->grab().toImage();
    const QRect row(display->AALabel1()->mapTo(display, QPoint(0, 0)), display->AALabel1()->size());
    const int from = display->Bevel5()->mapTo(display, QPoint(0, 0)).x() + 60;
    const int to = display->Bevel1()->mapTo(display, QPoint(0, 0)).x() - 1;
    int left = to, right = from;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = from; x < to; ++x) {
            const QRgb c = shot.pixel(x, y);
            if (std::abs(qRed(c) - 221) + std::abs(qGreen(c) - 221) + std::abs(qBlue(c) - 221) >
                60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return {left, right};
}

} // namespace

// The border of the display screen dragged with the real pointer: the caption
// stays in the middle, the window stops shrinking while the frame, the bevels,
// the caption and a picture still fit, and a docked panel stays docked.
TEST_F(PlayerWindows, ResizingTheScreenByItsBorderKeepsTheCaptionCentredAndThePanelDocked)
{
    Txspf *display = forms->xspf();
    const auto docked = [&] {
        return panel()->pos() == QPoint(display->x(), display->y() + display->height());
    };
    ASSERT_TRUE(docked());
    QRect at = ServerGeometry(display);
    // The right edge, 91 pixels out.
    const QPoint edge(at.right() - 1, at.center().y());
    Drag(edge, {edge + QPoint(40, 0), edge + QPoint(91, 0)});
    ASSERT_TRUE(WaitFor([&] { return display->width() == 689; })) << display->width();
    auto [left, right] = CaptionInk(display);
    ASSERT_LT(left, right) << "no caption";
    EXPECT_NEAR((left + right) / 2.0, display->width() / 2.0, 2.0) << left << ".." << right;
    EXPECT_TRUE(docked());

    // The bottom-right corner pulled far up and left: the least size holds.
    at = ServerGeometry(display);
    const QPoint corner = at.bottomRight() - QPoint(1, 1);
    Drag(corner, {corner - QPoint(200, 150), corner - QPoint(640, 460)});
    ASSERT_TRUE(WaitFor([&] { return display->size() == display->minimumSize(); }))
        << display->width() << " x " << display->height();
    EXPECT_GE(display->width(), 300);
    EXPECT_GE(display->height(), 240);
    EXPECT_TRUE(docked()) << "the panel came undocked";
    const QRect frame = display->KemJMBK1()->geometry();
    const auto inFrame = [&](const QWidget *w) {
        return QRect(w->mapTo(display, QPoint(0, 0)), w->size());
    };
    const QRect caption = inFrame(display->AALabel1());
    for (const QWidget *bevel : {display->Bevel5(), display->Bevel1()}) {
        EXPECT_TRUE(frame.contains(inFrame(bevel)));
        EXPECT_FALSE(caption.intersects(inFrame(bevel)));
    }
    EXPECT_TRUE(frame.contains(caption));
    std::tie(left, right) = CaptionInk(display);
    EXPECT_NEAR((left + right) / 2.0, display->width() / 2.0, 2.0) << left << ".." << right;
    // The picture fills what is left of its panel.
    const QRect r = ServerGeometry(display->Panel5());
    EXPECT_TRUE(Shows({r.topLeft() + QPoint(2, 2), r.bottomRight() - QPoint(2, 2)}, {}));

    // The bottom-left corner pulled out: the panel follows the moved left edge.
    at = ServerGeometry(display);
    const QPoint bottomLeft(at.left() + 1, at.bottom() - 1);
    Drag(bottomLeft, {bottomLeft + QPoint(-30, 20), bottomLeft + QPoint(-60, 50)});
    ASSERT_TRUE(WaitFor([&] { return display->height() == display->minimumHeight() + 50; }));
    EXPECT_EQ(display->width(), display->minimumWidth() + 60);
    EXPECT_TRUE(docked()) << "the panel came undocked";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}
