// The magnetic window's arithmetic: snapping on a 1024 x 768 screen, the
// aspect-ratio corner resize, the border band's hit codes and the ratio setters.
#include "controls/KemMagForm.h"
#include "controls/magnetics.h"

#include <climits>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace magnetics;

namespace magnetics {
// Google Test finds this printer by argument-dependent lookup, so it must sit in Rect's own
// namespace. Failed EXPECT_EQs on Rect then print the four edges as (Left, Top, Right, Bottom).
void PrintTo(const Rect &r, std::ostream *os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
} // namespace magnetics

namespace {

// Every Snap case measures its gaps against this screen: the right gap is 1024 minus Right and the
// bottom gap is 768 minus Bottom.
const QSize Screen1024(1024, 768);

struct CaseName
{
    // Google Test appends the returned string to the test name, so each case's name must be unique
    // and made only of letters, digits and underscores.
    template <class Info> std::string operator()(const Info &i) const { return i.param.name; }
};

// Default margins with snapping switched off, so a case can check the always-on-screen pull on its
// own.
Margins NoSnapping()
{
    Margins m;
    m.Enabled = false;
    return m;
}

} // namespace

// One Snap call: proposed is where the move would put the window and form is the window's actual
// size. margins holds the snap bands, default-constructed unless a case gives them, and
// alwaysOnScreen asks for the pull back inside the screen.
struct SnapCase
{
    std::string name;
    QSize form;
    Rect proposed;
    Margins margins;
    bool alwaysOnScreen;
    Rect expected;
};

class SnapTest : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P(SnapTest, GivesTheSnappedRectangle)
{
    const SnapCase &c = GetParam();
    EXPECT_EQ(Snap(c.proposed, c.form, Screen1024, c.margins, c.alwaysOnScreen), c.expected);
}

// The left pairs bracket the default left band: -5 and 10 stay, while -4 and 9 snap. When both
// edges of one dimension fall in their bands, the right or bottom edge wins. For example, width
// 1020 at left 2 leaves a right gap of 2, so Right goes to 1024 and Left to 1024 - 1020 = 4.
INSTANTIATE_TEST_SUITE_P(
    Magnetics, SnapTest,
    ::testing::Values(
        SnapCase{"LeftAndTopSnap", {600, 468}, {3, 2, 603, 470}, {}, false, {0, 0, 600, 468}},
        SnapCase{
            "LeftMinus5Stays", {600, 468}, {-5, 100, 595, 568}, {}, false, {-5, 100, 595, 568}},
        SnapCase{"Left10Stays", {600, 468}, {10, 100, 610, 568}, {}, false, {10, 100, 610, 568}},
        SnapCase{"LeftMinus4Snaps", {600, 468}, {-4, 100, 596, 568}, {}, false, {0, 100, 600, 568}},
        SnapCase{"Left9Snaps", {600, 468}, {9, 100, 609, 568}, {}, false, {0, 100, 600, 568}},
        SnapCase{
            "RightWinsOverLeft", {1020, 468}, {2, 100, 1022, 568}, {}, false, {4, 100, 1024, 568}},
        SnapCase{
            "BottomWinsOverTop", {600, 760}, {100, 3, 700, 763}, {}, false, {100, 8, 700, 768}},
        SnapCase{
            "BottomGap3Snaps", {600, 468}, {100, 297, 700, 765}, {}, false, {100, 300, 700, 768}},
        SnapCase{
            "RightGap10Stays", {600, 468}, {414, 100, 1014, 568}, {}, false, {414, 100, 1014, 568}},
        SnapCase{
            "RightPast4Snaps", {600, 468}, {428, 100, 1028, 568}, {}, false, {424, 100, 1024, 568}},
        // The snapped edge takes the form's size, not the proposed one.
        SnapCase{"SnapUsesFormSize", {600, 468}, {3, 2, 700, 500}, {}, false, {0, 0, 600, 468}},
        SnapCase{"DisabledMarginsSnapNothing",
                 {600, 468},
                 {3, 2, 603, 470},
                 NoSnapping(),
                 false,
                 {3, 2, 603, 470}},
        SnapCase{"OnScreenPullsRightBack",
                 {600, 468},
                 {430, 100, 1030, 568},
                 NoSnapping(),
                 true,
                 {424, 100, 1024, 568}},
        SnapCase{"OnScreenPullsLeftBack",
                 {600, 468},
                 {-30, 100, 570, 568},
                 NoSnapping(),
                 true,
                 {0, 100, 600, 568}},
        SnapCase{"OnScreenPullsTopAndBottomBack",
                 {600, 468},
                 {100, -30, 700, 438},
                 NoSnapping(),
                 true,
                 {100, 0, 700, 468}},
        SnapCase{"OnScreenPullsBottomBack",
                 {600, 468},
                 {100, 400, 700, 868},
                 NoSnapping(),
                 true,
                 {100, 300, 700, 768}},
        SnapCase{"OnScreenLeavesInsideAlone",
                 {600, 468},
                 {100, 100, 700, 568},
                 NoSnapping(),
                 true,
                 {100, 100, 700, 568}}),
    CaseName());

// Each edge reads its own Min/Max pair.
TEST(Magnetics, CustomBandsAreUsedPerEdge)
{
    Margins m;
    m.LeftMin = 20;
    m.LeftMax = 40;
    m.TopMin = -100;
    m.TopMax = -50;
    // Left 30 lies in the custom band; top -60 too; the default 9 no longer snaps.
    EXPECT_EQ(Snap({30, -60, 630, 408}, {600, 468}, Screen1024, m, false), (Rect{0, 0, 600, 468}));
    // Left 9 lies inside the default band but outside the custom 20..40 band, so nothing moves.
    EXPECT_EQ(Snap({9, 100, 609, 568}, {600, 468}, Screen1024, m, false), (Rect{9, 100, 609, 568}));
}

struct RatioCase
{
    std::string name;
    int edge;
    bool enabled;
    float aspect;
    Rect expected;
};

class KeepRatioTest : public ::testing::TestWithParam<RatioCase>
{
};

// The proposed rectangle is 600 wide and 479 high in every case.
TEST_P(KeepRatioTest, SetsTheWidthFromTheHeightOnCorners)
{
    const RatioCase &c = GetParam();
    // Width follows height on corners. 479 × 1.26141 ≈ 604.2 gives 604, so right corners move
    // Right to 100 + 604 = 704 and left corners move Left to 700 - 604 = 96. Single edges, a
    // disabled ratio and ratio 0 return the rectangle unchanged.
    EXPECT_EQ(KeepRatio(c.edge, {100, 100, 700, 579}, c.enabled, c.aspect), c.expected);
}

const float Ratio = 1.26141083240509f;

INSTANTIATE_TEST_SUITE_P(
    Magnetics, KeepRatioTest,
    ::testing::Values(RatioCase{"BottomRight", WMSZ_BOTTOMRIGHT, true, Ratio, {100, 100, 704, 579}},
                      RatioCase{"TopRight", WMSZ_TOPRIGHT, true, Ratio, {100, 100, 704, 579}},
                      RatioCase{"BottomLeft", WMSZ_BOTTOMLEFT, true, Ratio, {96, 100, 700, 579}},
                      RatioCase{"TopLeft", WMSZ_TOPLEFT, true, Ratio, {96, 100, 700, 579}},
                      RatioCase{"RightEdge", WMSZ_RIGHT, true, Ratio, {100, 100, 700, 579}},
                      RatioCase{"LeftEdge", WMSZ_LEFT, true, Ratio, {100, 100, 700, 579}},
                      RatioCase{"TopEdge", WMSZ_TOP, true, Ratio, {100, 100, 700, 579}},
                      RatioCase{"BottomEdge", WMSZ_BOTTOM, true, Ratio, {100, 100, 700, 579}},
                      RatioCase{"Disabled", WMSZ_BOTTOMRIGHT, false, Ratio, {100, 100, 700, 579}},
                      RatioCase{"ZeroRatio", WMSZ_BOTTOMRIGHT, true, 0.0f, {100, 100, 700, 579}}),
    CaseName());

struct HitCase
{
    std::string name;
    QPoint at;
    bool resize;
    bool moveable;
    int start;
    int expected;
};

class HitTestTest : public ::testing::TestWithParam<HitCase>
{
};

// Client 600 x 455, border band 5.
TEST_P(HitTestTest, GivesTheBandsCode)
{
    const HitCase &c = GetParam();
    // With width 600 and band 5, x 595 and up hits the right band and x 4 and down the left.
    // Vertically, y 4 is in the top band, y 450 is still inside, and y 451 is in the bottom band;
    // corners combine both. Outside the bands, HTCLIENT becomes HTCAPTION only when moveable, and
    // any other start code comes back unchanged. With resize off, no band applies.
    EXPECT_EQ(HitTest(c.at, {600, 455}, c.start, c.resize, 5, c.moveable), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Magnetics, HitTestTest,
    ::testing::Values(
        HitCase{"X595InRightBand", {595, 200}, true, true, HTCLIENT, HTRIGHT},
        HitCase{"X594Caption", {594, 200}, true, true, HTCLIENT, HTCAPTION},
        HitCase{"Y450NotInBottomBand", {300, 450}, true, true, HTCLIENT, HTCAPTION},
        HitCase{"Y451InBottomBand", {300, 451}, true, true, HTCLIENT, HTBOTTOM},
        HitCase{"X4InLeftBand", {4, 200}, true, true, HTCLIENT, HTLEFT},
        HitCase{"X5Caption", {5, 200}, true, true, HTCLIENT, HTCAPTION},
        HitCase{"Y4InTopBand", {300, 4}, true, true, HTCLIENT, HTTOP},
        HitCase{"TopLeft", {2, 2}, true, true, HTCLIENT, HTTOPLEFT},
        HitCase{"TopRight", {597, 2}, true, true, HTCLIENT, HTTOPRIGHT},
        HitCase{"BottomLeft", {2, 452}, true, true, HTCLIENT, HTBOTTOMLEFT},
        HitCase{"BottomRight", {597, 452}, true, true, HTCLIENT, HTBOTTOMRIGHT},
        HitCase{"MiddleCaption", {300, 200}, true, true, HTCLIENT, HTCAPTION},
        HitCase{"MiddleClientWhenNotMoveable", {300, 200}, true, false, HTCLIENT, HTCLIENT},
        HitCase{"NoBandWhenResizeOff", {2, 2}, false, true, HTCLIENT, HTCAPTION},
        HitCase{"ClientWhenResizeOffNotMoveable", {2, 2}, false, false, HTCLIENT, HTCLIENT},
        HitCase{"OtherStartCodeKept", {300, 200}, true, true, 0, 0},
        HitCase{"BandOverridesOtherStartCode", {2, 200}, true, true, 0, HTLEFT}),
    CaseName());

TEST(Magnetics, BorderHitCodesNameTheirResizeEdge)
{
    // Only the eight border codes map to a resize edge; caption and client both give 0.
    EXPECT_EQ(EdgeOfHitCode(HTLEFT), WMSZ_LEFT);
    EXPECT_EQ(EdgeOfHitCode(HTRIGHT), WMSZ_RIGHT);
    EXPECT_EQ(EdgeOfHitCode(HTTOP), WMSZ_TOP);
    EXPECT_EQ(EdgeOfHitCode(HTTOPLEFT), WMSZ_TOPLEFT);
    EXPECT_EQ(EdgeOfHitCode(HTTOPRIGHT), WMSZ_TOPRIGHT);
    EXPECT_EQ(EdgeOfHitCode(HTBOTTOM), WMSZ_BOTTOM);
    EXPECT_EQ(EdgeOfHitCode(HTBOTTOMLEFT), WMSZ_BOTTOMLEFT);
    EXPECT_EQ(EdgeOfHitCode(HTBOTTOMRIGHT), WMSZ_BOTTOMRIGHT);
    EXPECT_EQ(EdgeOfHitCode(HTCAPTION), 0);
    EXPECT_EQ(EdgeOfHitCode(HTCLIENT), 0);
}

TEST(Magnetics, QRectConversionKeepsTheSize)
{
    // QRect(3, 2, 600, 468) has right() 602; the rule's Right is one past it.
    EXPECT_EQ(FromQRect(QRect(3, 2, 600, 468)), (Rect{3, 2, 603, 470}));
    // The inverse conversion: width 603 - 3 = 600 and height 470 - 2 = 468 come back unchanged.
    EXPECT_EQ(ToQRect({3, 2, 603, 470}), QRect(3, 2, 600, 468));
}

TEST(Magnetics, RatioArithmeticTruncatesAndGuardsZero)
{
    // HeightForRatio is 100 divided by the ratio. 100 / 1.26141 ≈ 79.28 gives 79 and -2 gives -50,
    // while 0 returns 0 instead of dividing.
    EXPECT_EQ(HeightForRatio(1.26141083240509f), 79);
    EXPECT_EQ(HeightForRatio(0.0f), 0);
    EXPECT_EQ(HeightForRatio(-2.0f), -50);
    // 100 / 1e-30 is far past int: clamped, not undefined.
    EXPECT_EQ(HeightForRatio(1e-30f), INT_MAX);
    // AspectOf is width over height, and a zero height gives 0.
    EXPECT_FLOAT_EQ(AspectOf(600, 455), 600.0f / 455.0f);
    EXPECT_EQ(AspectOf(600, 0), 0.0f);
}

TEST(Magnetics, RatioSettersKeepTheThreeValuesRelated)
{
    // TRatio holds width, height and aspect, and each setter recomputes the others from the value
    // it sets.
    TRatio r(600, 455);
    EXPECT_EQ(r.Width(), 600);
    EXPECT_EQ(r.Height(), 455);
    EXPECT_FLOAT_EQ(r.AspectRatio(), 600.0f / 455.0f);

    // Setting the aspect resets width to 100 and takes height from HeightForRatio, which is 79
    // here. The aspect itself is kept exactly as passed, not recomputed from 100/79.
    r.SetAspectRatio(1.26141083240509f);
    EXPECT_EQ(r.AspectRatio(), 1.26141083240509f); // stored as given
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 79);

    // The width and height setters recompute the aspect from the stored pair: first 200/79, then 0
    // for a zero height, then 200/50 = 4.
    r.SetWidth(200);
    EXPECT_FLOAT_EQ(r.AspectRatio(), 200.0f / 79.0f);
    r.SetHeight(0);
    EXPECT_EQ(r.AspectRatio(), 0.0f);
    r.SetHeight(50);
    EXPECT_EQ(r.AspectRatio(), 4.0f);
    // A zero aspect still sets width 100, and the height becomes 0 through the HeightForRatio zero
    // guard.
    r.SetAspectRatio(0.0f);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 0);
    EXPECT_EQ(r.AspectRatio(), 0.0f);
}
