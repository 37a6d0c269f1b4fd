// The bevel frame panel: shade arithmetic, the band on screen, when a new SWSI
// repaints, and dragging the owner window.
#include "controls/kemjmbkf.h"

#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace kemjmbk;

namespace {

// Reads one pixel and rebuilds it with MakeColor from red, green and blue only, so alpha never
// takes part in a comparison.
TColor PixelAt(const QImage &img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    return MakeColor(c.red(), c.green(), c.blue());
}

// Spells a colour as "(r,g,b)" so that a failed EXPECT_EQ prints the three channels rather than
// one packed integer.
std::string Rgb(TColor c)
{
    return "(" + std::to_string(RedOf(c)) + "," + std::to_string(GreenOf(c)) + "," +
           std::to_string(BlueOf(c)) + ")";
}

// A panel with no bevel of the plain panel, so only the band differs from the fill.
std::unique_ptr<TKemJMBK> Panel(int w, int h, TColor colour, bool raised, int swsi)
{
    auto p = std::make_unique<TKemJMBK>();
    p->resize(w, h);
    p->SetBevelOuter(TKemJMBK::TBevelCut::bvNone);
    p->SetColor(colour);
    p->SetKemSZT(raised);
    p->SetSWSI(swsi);
    return p;
}

// grab() paints the widget into a pixmap without it being shown, so these panels never need a
// window.
QImage Render(TKemJMBK &p)
{
    return p.grab().toImage();
}

// Names parameterised cases after their `name` member.
struct CaseName
{
    // The returned name becomes part of the test name, so every case's `name` must be unique and
    // made of letters, digits and underscores only.
    template <class Info> std::string operator()(const Info &i) const { return i.param.name; }
};

} // namespace

// ---- shade arithmetic --------------------------------------------------------

struct ShadeCase
{
    const char *name;
    TColor base;
    bool raised;
    Edge edge;
    // Which ring of the band, counted from the outside in; ring 0 is the outermost line.
    int ring;
    TColor expected;
};
// Lets GoogleTest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ShadeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShadeTable : public ::testing::TestWithParam<ShadeCase>
{
};

TEST_P(ShadeTable, RingColourOfEdge)
{
    const ShadeCase &c = GetParam();
    EXPECT_EQ(Rgb(RingColor(c.base, c.raised, c.edge, c.ring)), Rgb(c.expected));
}

// The clamp cases show the offsets: (250,10,128) raised top ring 6 gives green 10+16=26 and blue
// 128+16=144, so red 250+16=266 clamps to 255. (30,100,200) raised bottom ring 0 gives 100-46=54,
// so red 30-46=-16 clamps to 0. With the button-face bytes, 15+10=25 on the top ring 0 and 15-46
// clamps to 0 on the bottom.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeTable,
    ::testing::Values(
        ShadeCase{"DefaultRaisedBottom0", DefaultPanelColor, true, Edge::Bottom, 0,
                  MakeColor(110, 153, 185)},
        ShadeCase{"DefaultRaisedTop0", DefaultPanelColor, true, Edge::Top, 0,
                  MakeColor(166, 209, 241)},
        ShadeCase{"DefaultRaisedLeft0", DefaultPanelColor, true, Edge::Left, 0,
                  MakeColor(134, 177, 209)},
        ShadeCase{"DefaultRaisedRight0", DefaultPanelColor, true, Edge::Right, 0,
                  MakeColor(120, 163, 195)},
        ShadeCase{"GreySunkenRight6", 13487565, false, Edge::Right, 6, MakeColor(235, 235, 235)},
        ShadeCase{"GreySunkenBottom6", 13487565, false, Edge::Bottom, 6, MakeColor(221, 221, 221)},
        ShadeCase{"GreySunkenTop2", 13487565, false, Edge::Top, 2, MakeColor(195, 195, 195)},
        ShadeCase{"GreySunkenLeft1", 13487565, false, Edge::Left, 1, MakeColor(196, 196, 196)},
        ShadeCase{"ClampHighRaisedTop6", MakeColor(250, 10, 128), true, Edge::Top, 6,
                  MakeColor(255, 26, 144)},
        ShadeCase{"ClampLowRaisedBottom0", MakeColor(30, 100, 200), true, Edge::Bottom, 0,
                  MakeColor(0, 54, 154)},
        // A system colour is shaded from its own low bytes (15, 0, 0).
        ShadeCase{"BtnFaceRaisedBottom0", clBtnFace, true, Edge::Bottom, 0, MakeColor(0, 0, 0)},
        ShadeCase{"BtnFaceRaisedTop0", clBtnFace, true, Edge::Top, 0, MakeColor(25, 10, 10)}),
    CaseName{});

TEST(KemJMBKShade, ExtremeOffsetsClampWithoutOverflow)
{
    // The offset works against the channel: the most negative offset gives white and the most
    // positive gives black, so Shade must negate or add it without wrapping.
    EXPECT_EQ(Shade(MakeColor(1, 2, 3), INT_MIN), MakeColor(255, 255, 255));
    EXPECT_EQ(Shade(MakeColor(254, 253, 252), INT_MAX), MakeColor(0, 0, 0));
    EXPECT_EQ(Shade(0xFF808080u, 0), MakeColor(128, 128, 128)); // high byte dropped
}

TEST(KemJMBKShade, LinePixelsIncludeStartExcludeEndInEitherDirection)
{
    // The start pixel is always inside and the end pixel never is. Going backwards from (6,5) to
    // (2,5) covers x 6, 5, 4, 3, which is QRect(3,5,4,1). Equal ends give an empty rectangle.
    EXPECT_EQ(LinePixels({2, 5}, {6, 5}), QRect(2, 5, 4, 1));
    EXPECT_EQ(LinePixels({6, 5}, {2, 5}), QRect(3, 5, 4, 1));
    EXPECT_EQ(LinePixels({1, 1}, {1, 4}), QRect(1, 1, 1, 3));
    EXPECT_EQ(LinePixels({1, 4}, {1, 1}), QRect(1, 2, 1, 3));
    EXPECT_TRUE(LinePixels({3, 3}, {3, 3}).isEmpty());
}

// ---- the band on screen ------------------------------------------------------

TEST(KemJMBKPaint, DefaultPanelRingZeroCornersFollowDrawingOrder)
{
    TKemJMBK p; // constructor colour, raised, SWSI 3, platform bevel raised
    p.resize(40, 30);
    QPalette pal = p.palette();
    // Gives the platform bevel's shadow a colour no ring can produce, so the one corner the band
    // leaves alone can be recognised.
    pal.setColor(QPalette::Dark, QColor(7, 8, 9));
    p.setPalette(pal);
    const QImage img = Render(p);
    // The last column and row of the 40 x 30 panel.
    const int W = 39, H = 29;

    // The corner checks pin down the drawing order: left and right overwrite top, and bottom
    // overwrites left.
    EXPECT_EQ(Rgb(PixelAt(img, 20, H)), Rgb(MakeColor(110, 153, 185))); // bottom
    EXPECT_EQ(Rgb(PixelAt(img, 20, 0)), Rgb(MakeColor(166, 209, 241))); // top
    EXPECT_EQ(Rgb(PixelAt(img, 0, 15)), Rgb(MakeColor(134, 177, 209))); // left
    EXPECT_EQ(Rgb(PixelAt(img, W, 15)), Rgb(MakeColor(120, 163, 195))); // right
    EXPECT_EQ(Rgb(PixelAt(img, 0, 0)), Rgb(MakeColor(134, 177, 209)));  // left wins
    EXPECT_EQ(Rgb(PixelAt(img, W, 0)), Rgb(MakeColor(120, 163, 195)));  // right wins
    EXPECT_EQ(Rgb(PixelAt(img, 0, H)), Rgb(MakeColor(110, 153, 185)));  // bottom wins
    // Never drawn by the band: keeps the plain panel's shadow corner.
    EXPECT_EQ(Rgb(PixelAt(img, W, H)), Rgb(MakeColor(7, 8, 9)));
    // Inside the band: the panel colour.
    EXPECT_EQ(Rgb(PixelAt(img, 20, 15)), Rgb(DefaultPanelColor));
}

TEST(KemJMBKPaint, SunkenGreyRingSix)
{
    // 13487565 is passed as a TColor, as it is elsewhere in this file; with SWSI 6 the innermost
    // ring is ring 6.
    auto p = Panel(60, 40, 13487565, false, 6);
    const QImage img = Render(*p);
    // On a 60 x 40 panel, ring 6 lies on column 59-6=53 and row 39-6=33. Column 52 is already
    // inside the band.
    EXPECT_EQ(Rgb(PixelAt(img, 59 - 6, 20)), Rgb(MakeColor(235, 235, 235)));
    EXPECT_EQ(Rgb(PixelAt(img, 30, 39 - 6)), Rgb(MakeColor(221, 221, 221)));
    EXPECT_EQ(Rgb(PixelAt(img, 59 - 7, 20)), Rgb(13487565));
    EXPECT_EQ(Rgb(PixelAt(img, 59 - 6, 39 - 6)), Rgb(13487565)); // undrawn corner
}

TEST(KemJMBKPaint, ComponentsClampPerChannel)
{
    // Ring 6 of the top edge sits on row 6 and ring 0 of the bottom edge on row 49. The expected
    // values are the ones traced in the ShadeTable cases.
    auto high = Panel(50, 50, MakeColor(250, 10, 128), true, 6);
    EXPECT_EQ(Rgb(PixelAt(Render(*high), 25, 6)), Rgb(MakeColor(255, 26, 144)));
    auto low = Panel(50, 50, MakeColor(30, 100, 200), true, 0);
    EXPECT_EQ(Rgb(PixelAt(Render(*low), 25, 49)), Rgb(MakeColor(0, 54, 154)));
}

TEST(KemJMBKPaint, SystemColourFillsFromPaletteButShadesFromItsBytes)
{
    // A system colour is filled from the palette's Button role, which is set to (1,2,3) here, but
    // its band is shaded from its own bytes, as in the ShadeTable cases.
    auto p = Panel(30, 30, clBtnFace, true, 0);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Button, QColor(1, 2, 3));
    p->setPalette(pal);
    const QImage img = Render(*p);
    EXPECT_EQ(Rgb(PixelAt(img, 15, 15)), Rgb(MakeColor(1, 2, 3)));
    EXPECT_EQ(Rgb(PixelAt(img, 15, 0)), Rgb(MakeColor(25, 10, 10)));
    EXPECT_EQ(Rgb(PixelAt(img, 15, 29)), Rgb(MakeColor(0, 0, 0)));
}

class RingCount : public ::testing::TestWithParam<int>
{
};

// SWSI n draws rings 0 to n, so n+1 lines on each edge. With -1 the loop never runs and the fill
// starts at pixel 0.
TEST_P(RingCount, EachEdgeGetsSwsiPlusOneLines)
{
    const int swsi = GetParam();
    const TColor grey = 13487565;
    auto p = Panel(40, 40, grey, true, swsi);
    const QImage img = Render(*p);
    for (int i = 0; i <= swsi; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rgb(PixelAt(img, 20, i)), Rgb(RingColor(grey, true, Edge::Top, i)));
        EXPECT_EQ(Rgb(PixelAt(img, 39 - i, 20)), Rgb(RingColor(grey, true, Edge::Right, i)));
    }
    // The first row or column past the band: 0 for SWSI -1 and 7 for SWSI 6.
    const int inside = std::max(swsi, -1) + 1;
    EXPECT_EQ(Rgb(PixelAt(img, 20, inside)), Rgb(grey));
    EXPECT_EQ(Rgb(PixelAt(img, inside, 20)), Rgb(grey));
}

INSTANTIATE_TEST_SUITE_P(Cases, RingCount, ::testing::Values(-1, 0, 6));

// Rings past the middle still leave pixels until they pass the larger side;
// a huge SWSI must stop there instead of looping for ever.
TEST(KemJMBKPaint, HugeSwsiOnTinyPanelStopsPastTheLargerSide)
{
    const TColor grey = 13487565;
    auto seven = Panel(9, 5, grey, true, 7);
    auto eight = Panel(9, 5, grey, true, 8);
    auto huge = Panel(9, 5, grey, true, INT_MAX);
    const QImage withEight = Render(*eight);
    // Seven and eight differ, so ring 8 still leaves pixels on a 9 x 5 panel. INT_MAX matching
    // eight shows that nothing is drawn past ring 8.
    EXPECT_NE(Render(*seven), withEight);
    EXPECT_EQ(Render(*huge), withEight);
    // Ring 8's right edge runs backwards along column 0.
    EXPECT_EQ(Rgb(PixelAt(withEight, 0, 2)), Rgb(RingColor(grey, true, Edge::Right, 8)));
}

// ---- when SWSI repaints --------------------------------------------------------

namespace {

// Counts every paintEvent and then paints normally, so the tests can tell a synchronous repaint
// from none.
class CountingPanel : public TKemJMBK
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        ++paints;
        TKemJMBK::paintEvent(e);
    }
};

struct Shown
{
    CountingPanel panel;
    Shown()
    {
        panel.resize(60, 40);
        panel.SetBevelOuter(TKemJMBK::TBevelCut::bvNone);
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // Drains the paints left over from showing the panel, so a later count sees only what the
        // call under test causes.
        QCoreApplication::processEvents();
    }
    // What the screen holds now, without asking the panel to paint again.
    QImage OnScreen() const { return panel.screen()->grabWindow(panel.winId()).toImage(); }
};

} // namespace

struct ReadyCase
{
    const char *name;
    // Brings the shown panel into a state before SetSWSI is called; it may do nothing.
    void (*prepare)(TKemJMBK &);
    // Whether SetSWSI(0) paints before control returns to the event loop.
    bool paintsAtOnce;
};
void PrintTo(const ReadyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadyFlag : public ::testing::TestWithParam<ReadyCase>
{
};

TEST_P(ReadyFlag, SwsiRepaintsAtOnceOnlyWhenReady)
{
    Shown s;
    GetParam().prepare(s.panel);
    const int before = s.panel.paints;
    s.panel.SetSWSI(0);
    // No events are processed between the call and the count, so only a synchronous repaint is
    // counted.
    EXPECT_EQ(s.panel.paints - before, GetParam().paintsAtOnce ? 1 : 0);
    // Whether or not at once, the next paint shows ring 1 as plain fill.
    EXPECT_EQ(Rgb(PixelAt(Render(s.panel), 30, 1)), Rgb(DefaultPanelColor));
}

// Only a fresh panel skips the immediate repaint. Either SetKemSZT value, or Loaded, makes the
// next SWSI change paint at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadyFlag,
    ::testing::Values(ReadyCase{"FreshPanel", [](TKemJMBK &) {}, false},
                      ReadyCase{"AfterKemSZTTrue", [](TKemJMBK &p) { p.SetKemSZT(true); }, true},
                      ReadyCase{"AfterKemSZTFalse", [](TKemJMBK &p) { p.SetKemSZT(false); }, true},
                      ReadyCase{"AfterLoaded", [](TKemJMBK &p) { p.Loaded(); }, true}),
    CaseName{});

TEST(KemJMBKReady, ImmediateRepaintReachesTheScreen)
{
    Shown s;
    s.panel.Loaded();
    // With the default SWSI 3, row 1 of the top edge is ring 1 and differs from the fill.
    ASSERT_NE(Rgb(PixelAt(s.OnScreen(), 30, 1)), Rgb(DefaultPanelColor)); // ring 1 drawn
    s.panel.SetSWSI(0);
    // OnScreen asks for no paint and no events run in between, so the new pixel proves the repaint
    // already reached the screen.
    EXPECT_EQ(Rgb(PixelAt(s.OnScreen(), 30, 1)), Rgb(DefaultPanelColor));
}

TEST(KemJMBKReady, KemSZTWaitsForTheNextPaint)
{
    Shown s;
    s.panel.Loaded();
    const TColor raisedTop = RingColor(DefaultPanelColor, true, Edge::Top, 0);
    const TColor sunkenTop = RingColor(DefaultPanelColor, false, Edge::Top, 0);
    const int before = s.panel.paints;
    s.panel.SetKemSZT(false);
    QCoreApplication::processEvents();
    // Even after the event loop has run, SetKemSZT has asked for no paint, and the screen keeps
    // the raised top.
    EXPECT_EQ(s.panel.paints, before);
    EXPECT_EQ(Rgb(PixelAt(s.OnScreen(), 30, 0)), Rgb(raisedTop));
    s.panel.repaint();
    EXPECT_EQ(Rgb(PixelAt(s.OnScreen(), 30, 0)), Rgb(sunkenTop));
}

// ---- dragging the owner window -------------------------------------------------

namespace {

struct Form
{
    QWidget form;
    // Owned by `form` through its parent, which deletes it.
    TKemJMBK *panel;
    explicit Form(bool sfyd)
    {
        // Parented to the form, so the form is the owner window that a drag moves.
        panel = new TKemJMBK(&form);
        panel->setGeometry(10, 10, 100, 80);
        panel->SetSFYD(sfyd);
        form.resize(200, 150);
        form.move(100, 100);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

// Sends a mouse event to the panel at a global point, as the window system would.
void Send(TKemJMBK *panel, QEvent::Type type, QPoint global, Qt::MouseButton button,
          Qt::MouseButtons held)
{
    // The local position is derived from the global one, so both stay consistent even after the
    // window has moved during a drag.
    const QPoint local = global - panel->mapToGlobal(QPoint(0, 0));
    QMouseEvent e(type, local, global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &e);
}

void Drag(TKemJMBK *panel, Qt::MouseButton button, QPoint from, QPoint delta)
{
    Send(panel, QEvent::MouseButtonPress, from, button, button);
    // Two moves, the first at half the delta (integer division), so the window has to follow each
    // step and not only the last one.
    Send(panel, QEvent::MouseMove, from + delta / 2, Qt::NoButton, button);
    Send(panel, QEvent::MouseMove, from + delta, Qt::NoButton, button);
    Send(panel, QEvent::MouseButtonRelease, from + delta, button, Qt::NoButton);
}

} // namespace

struct DragCase
{
    const char *name;
    bool sfyd;
    Qt::MouseButton button;
    bool moves;
};
void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(WindowDrag, OnlyLeftPressWithSfydMovesTheOwnerWindow)
{
    const DragCase &c = GetParam();
    Form f(c.sfyd);
    const QPoint start = f.form.pos();
    const QPoint press = f.panel->mapToGlobal(QPoint(30, 30));
    Drag(f.panel, c.button, press, QPoint(40, 25));
    // A left press with SFYD moves the form by exactly the drag delta (40,25). Any other case
    // leaves it where it started.
    EXPECT_EQ(f.form.pos(), c.moves ? start + QPoint(40, 25) : start);
    // After the release the pointer no longer carries the window.
    Send(f.panel, QEvent::MouseMove, press + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(f.form.pos(), c.moves ? start + QPoint(40, 25) : start);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowDrag,
                         ::testing::Values(DragCase{"LeftWithSfyd", true, Qt::LeftButton, true},
                                           DragCase{"RightWithSfyd", true, Qt::RightButton, false},
                                           DragCase{"LeftWithoutSfyd", false, Qt::LeftButton,
                                                    false}),
                         CaseName{});

TEST(KemJMBKDrag, MouseDownHandlerRunsBeforeTheDragStarts)
{
    // An owner that docks its window on the press: the drag must start from
    // where the handler left the window, not jump back.
    Form f(true);
    const QPoint docked(300, 260);
    // The handler runs on the press and moves the form to (300,260). The drag must then add
    // (-20,15) from there, giving (280,275).
    QObject::connect(f.panel, &TKemJMBK::MouseDown, &f.form,
                     [&](Qt::MouseButton, QPoint) { f.form.move(docked); });
    const QPoint press = f.panel->mapToGlobal(QPoint(30, 30));
    Drag(f.panel, Qt::LeftButton, press, QPoint(-20, 15));
    EXPECT_EQ(f.form.pos(), docked + QPoint(-20, 15));
}

TEST(KemJMBKDrag, SignalsReportMouseToOwnerHandlersExceptDuringAWindowDrag)
{
    for (bool sfyd : {false, true}) {
        SCOPED_TRACE(sfyd);
        Form f(sfyd);
        QSignalSpy down(f.panel, &TKemJMBK::MouseDown);
        QSignalSpy move(f.panel, &TKemJMBK::MouseMove);
        QSignalSpy up(f.panel, &TKemJMBK::MouseUp);
        QSignalSpy click(f.panel, &TKemJMBK::Click);
        // The moves go to panel points (34,33) and (38,36), and the release is at (38,36).
        Drag(f.panel, Qt::LeftButton, f.panel->mapToGlobal(QPoint(30, 30)), QPoint(8, 6));
        ASSERT_EQ(down.count(), 1);
        EXPECT_EQ(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        EXPECT_EQ(down.at(0).at(1).toPoint(), QPoint(30, 30));
        // During a window drag the panel reports only the press; moves, release and click are all
        // swallowed.
        if (sfyd) {
            EXPECT_EQ(move.count(), 0);
            EXPECT_EQ(up.count(), 0);
            EXPECT_EQ(click.count(), 0);
        } else {
            ASSERT_EQ(move.count(), 2);
            EXPECT_EQ(move.at(1).at(0).toPoint(), QPoint(38, 36));
            ASSERT_EQ(up.count(), 1);
            EXPECT_EQ(up.at(0).at(1).toPoint(), QPoint(38, 36));
            EXPECT_EQ(click.count(), 1);
        }
    }
}

TEST(KemJMBKDrag, ReleaseOutsideThePanelIsNoClick)
{
    Form f(false);
    QSignalSpy click(f.panel, &TKemJMBK::Click);
    QSignalSpy up(f.panel, &TKemJMBK::MouseUp);
    // The release at panel x 230 lies past the 100-pixel width: MouseUp still fires but Click does
    // not.
    Drag(f.panel, Qt::LeftButton, f.panel->mapToGlobal(QPoint(30, 30)), QPoint(200, 0));
    EXPECT_EQ(click.count(), 0);
    EXPECT_EQ(up.count(), 1);
}

TEST(KemJMBKDrag, PanelWithoutOwnerDragsItsOwnWindow)
{
    TKemJMBK panel;
    panel.SetSFYD(true);
    panel.resize(80, 60);
    panel.move(50, 60);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    Drag(&panel, Qt::LeftButton, panel.mapToGlobal(QPoint(5, 5)), QPoint(12, 34));
    // With no owner the panel is its own window and moves from (50,60) by (12,34).
    EXPECT_EQ(panel.pos(), QPoint(62, 94));
}
