// TKemMedia's button bar, shown, against the scripted device: its glyphs and
// size, which button a press hits, when a button's operation runs, and the
// keys.
#include "media/KemMEDIAP.h"
#include "media/KemMEDIAP_layout.h"
#include "support/scripteddevice.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Lets gtest print TButtonSet values when an EXPECT_EQ on button sets fails.
void PrintTo(const TButtonSet &set, std::ostream *os); // test_kemmedia.cpp

namespace {

// The first column of a button on a full bar of nine 29-pixel buttons.
constexpr int ButtonLeft(TMPBtnType b)
{
    // Neighbouring 29-pixel buttons share their border column, so each one starts 28 pixels after
    // the one before: btPlay at 0, the next button at 28.
    return b * 28;
}

// Shows a bar and records its errors, OnClick and OnPostClick buttons, so each test can check what
// a press or key led to.
class MediaBarTest : public ::testing::Test
{
protected:
    // Declared first: the media device closes through it when destroyed.
    ScriptedMci mci;
    std::unique_ptr<TKemMedia> media = std::make_unique<TKemMedia>();
    QStringList errors;
    std::vector<TMPBtnType> clicked, postClicked;

    void SetUp() override
    {
        // The handler is static, so TearDown clears it; otherwise it would outlive the fixture
        // whose `this` it holds.
        TKemMedia::SetErrorHandler([this](const QString &text) { errors << text; });
        QObject::connect(media.get(), &TKemMedia::OnClick,
                         [this](TKemMedia *, TMPBtnType b, bool &) { clicked.push_back(b); });
        QObject::connect(media.get(), &TKemMedia::OnPostClick,
                         [this](TKemMedia *, TMPBtnType b) { postClicked.push_back(b); });
        // The bar is shown so that mouse capture and grab() act on a visible widget.
        media->show();
    }
    void TearDown() override { TKemMedia::SetErrorHandler({}); }

    // A device that can play, in the given mode; the log starts empty.
    void open(std::uint32_t mode = MCI_MODE_STOP)
    {
        // A length of 250 and the can-play capability give an open device on which play is
        // allowed. The log is cleared afterwards so that each test sees only its own calls.
        mci.setStatus(MCI_STATUS_LENGTH, 250);
        mci.setDevCaps(MCI_GETDEVCAPS_CAN_PLAY, 1);
        mci.setMode(mode);
        media->SetFileName(QStringLiteral("clip.avi"));
        media->Open();
        mci.clearLog();
    }

    void mouse(QEvent::Type type, int x, Qt::MouseButtons held)
    {
        const QPointF at(x, 10);
        // Every event is at y 10. Press and move hold the left button; release holds none, because
        // Qt leaves the released button out of buttons().
        QMouseEvent event(type, at, media->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(media.get(), &event);
    }
    void press(int x) { mouse(QEvent::MouseButtonPress, x, Qt::LeftButton); }
    void moveTo(int x) { mouse(QEvent::MouseMove, x, Qt::LeftButton); }
    void release(int x) { mouse(QEvent::MouseButtonRelease, x, Qt::NoButton); }
    // Press and release land at the same point, 10 pixels into the button, so the pointer never
    // leaves it.
    void click(TMPBtnType b)
    {
        press(ButtonLeft(b) + 10);
        release(ButtonLeft(b) + 10);
    }
    void key(int k)
    {
        // The key is sent straight to the bar, so it does not depend on the bar having keyboard
        // focus.
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(media.get(), &event);
    }
};

// Each of the nine glyphs, in every kind from gkEnabled to gkColored, has its listed size. The one
// exception is pause's disabled glyph, which is 12 wide instead of 13. A top-left alpha of 0 shows
// the background is drawn transparent.
TEST(MediaBarGlyphs, HaveTheirSizesAndAnOliveBackgroundDrawnTransparent)
{
    TKemMedia media;
    EXPECT_EQ(media.MinButtonSize(), QPoint(29, 20));
    const QSize sizes[kButtonCount] = {{17, 16}, {13, 16}, {17, 16}, {21, 16}, {20, 16},
                                       {21, 16}, {21, 16}, {13, 13}, {19, 16}};
    for (int b = 0; b < kButtonCount; ++b) {
        for (int kind = gkEnabled; kind <= gkColored; ++kind) {
            SCOPED_TRACE(testing::Message() << "button " << b << " kind " << kind);
            const QPixmap &glyph = media.Buttons()[b].Glyphs[kind];
            const QSize expected = b == btPause && kind == gkDisabled ? QSize(12, 16) : sizes[b];
            EXPECT_EQ(glyph.size(), expected);
            EXPECT_EQ(qAlpha(glyph.toImage().pixel(0, 0)), 0);
        }
    }
}

// The table bears out the rule buttonWidth = (width - 1) / count + 1, and then width = count *
// (buttonWidth - 1) + 1, raised to at least count * 28 + 1. For 8 buttons in 253: 252 / 8 = 31, so
// the button width is 32 and the width is 249. For 9 buttons in 240: 239 / 9 = 26 gives a button
// width of 27, but the width is raised to 253.
TEST(MediaBarLayout, SnapsTheWidthToWholeButtonsSharingABorderColumn)
{
    struct Case
    {
        int count, width, height;
        mediabar::BarFit fit;
    };
    // Too narrow: raised to nine 29-pixel buttons. Too wide: rounded down to
    // whole buttons. Too low: raised to 20.
    const Case cases[] = {
        {9, 240, 30, {27, 253, 30}}, {9, 253, 30, {29, 253, 30}},  {9, 300, 10, {34, 298, 20}},
        {8, 253, 30, {32, 249, 30}}, {1, 253, 30, {253, 253, 30}}, {1, 10, 30, {10, 29, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " buttons in " << c.width);
        const mediabar::BarFit fit = mediabar::FitBar(c.count, 29, 20, c.width, c.height);
        EXPECT_EQ(fit.buttonWidth, c.fit.buttonWidth);
        EXPECT_EQ(fit.width, c.fit.width);
        EXPECT_EQ(fit.height, c.fit.height);
    }
}

// Only visible buttons take space. A point on the column shared by two buttons, or on the one
// right of it, belongs to the left-hand button: with all four shown, 28 and 29 hit button 0, 30
// hits button 1 at 28, 113 hits button 3, and 114 hits nothing. With only 1 and 3 shown, button 1
// sits at 0, button 3 at 28, and 58 hits nothing.
TEST(MediaBarLayout, SharedColumnAndTheOneRightOfItHitTheLeftHandButton)
{
    const std::array<bool, 4> all{true, true, true, true};
    const std::array<bool, 4> gaps{false, true, false, true};
    struct Case
    {
        const std::array<bool, 4> &visible;
        int x, button, left;
    };
    const Case cases[] = {
        {all, 0, 0, 0},   {all, 27, 0, 0},   {all, 28, 0, 0},   {all, 29, 0, 0},
        {all, 30, 1, 28}, {all, 113, 3, 84}, {all, 114, -1, 0}, {gaps, 0, 1, 0},
        {gaps, 29, 1, 0}, {gaps, 30, 3, 28}, {gaps, 58, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        const mediabar::Hit hit = mediabar::HitButton(c.visible, 29, c.x);
        EXPECT_EQ(hit.button, c.button);
        if (c.button >= 0) {
            EXPECT_EQ(hit.left, c.left);
        }
    }
}

TEST_F(MediaBarTest, SizeSnapsToTheVisibleButtons)
{
    // Created 240 x 30.
    EXPECT_EQ(media->size(), QSize(253, 30));
    EXPECT_EQ(media->ButtonWidth(), 29);

    // A height of 12 is raised to 20, and a width of 240 to the nine-button minimum of 253.
    media->resize(240, 12);
    EXPECT_EQ(media->size(), QSize(253, 20));

    media->resize(300, 30);
    EXPECT_EQ(media->size(), QSize(298, 30));
    EXPECT_EQ(media->ButtonWidth(), 34);

    // Hiding eject keeps the button width of 34 and shrinks the bar to 8 * 33 + 1 = 265. The width
    // is refitted from the button width, not the other way round.
    TButtonSet eight = TButtonSet::all();
    media->SetVisibleButtons(eight.remove(btEject));
    EXPECT_EQ(media->width(), 8 * (34 - 1) + 1);
    EXPECT_EQ(media->ButtonWidth(), 34);

    // An empty visible set still counts as one button, so the bar becomes one button 34 wide.
    media->SetVisibleButtons({});
    EXPECT_EQ(media->VisibleButtonCount(), 1);
    EXPECT_EQ(media->ButtonWidth(), media->width());
    EXPECT_EQ(media->width(), 34);
}

// Between Updating and Updated the resize is taken as it is. The button width comes from the
// earlier width of 253 over the eight buttons now visible: 252 / 8 + 1 = 32.
TEST_F(MediaBarTest, UpdatingStateLeavesTheWidthUntilUpdated)
{
    media->Updating();
    TButtonSet eight = TButtonSet::all();
    media->SetVisibleButtons(eight.remove(btEject));
    media->resize(240, 30);
    EXPECT_EQ(media->size(), QSize(240, 30));
    EXPECT_EQ(media->ButtonWidth(), 252 / 8 + 1);
    // Fitted to the button width taken while updating, not to the new size.
    media->Updated();
    EXPECT_EQ(media->size(), QSize(8 * 31 + 1, 30));
    EXPECT_EQ(media->ButtonWidth(), 32);
}

// The grab shows the frame colour at two opposite corners and the button face everywhere inside
// them. No glyph is drawn.
TEST_F(MediaBarTest, EmptyBarDrawsOnlyItsFrameAndIgnoresPresses)
{
    media->SetVisibleButtons({});
    const QImage shot = media->grab().toImage();
    const QRgb face = media->palette().color(QPalette::Button).rgb();
    const QRgb frame = media->palette().color(QPalette::Shadow).rgb();
    EXPECT_EQ(shot.pixel(0, 0), frame);
    EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1), frame);
    for (int y = 1; y < shot.height() - 1; ++y)
        for (int x = 1; x < shot.width() - 1; ++x)
            ASSERT_EQ(shot.pixel(x, y), face) << x << "," << y;

    // With AutoEnable off, only the Enabled flags decide, and there is still no button to hit, so
    // the press neither starts nor captures anything.
    media->SetAutoEnable(false);
    press(5);
    EXPECT_FALSE(media->MousePressed());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Play is off in both cases, so the press is dropped without grabbing the mouse, and the release
// that follows sends no MCI_PLAY and fires no OnClick.
TEST_F(MediaBarTest, PressOnADisabledButtonIsIgnoredWithoutCapture)
{
    struct Case
    {
        const char *name;
        bool autoEnable;
        bool open;
    };
    // With AutoEnable the device allows nothing until one is open; without
    // it, the Enabled flag decides.
    for (const Case &c : {Case{"nothing open", true, false}, Case{"flag clear", false, true}}) {
        SCOPED_TRACE(c.name);
        if (c.open)
            open();
        media->SetAutoEnable(c.autoEnable);
        TButtonSet enabled = TButtonSet::all();
        media->SetEnabledButtons(enabled.remove(btPlay));
        press(ButtonLeft(btPlay) + 10);
        EXPECT_FALSE(media->MousePressed());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        release(ButtonLeft(btPlay) + 10);
        EXPECT_TRUE(mci.calls(MCI_PLAY).empty());
        EXPECT_TRUE(clicked.empty());
    }
}

// Dragging onto stop lifts play, and a release there runs nothing but still ends the press and
// frees the mouse.
TEST_F(MediaBarTest, ReleaseRunsTheOperationOnlyWhenThePointerIsBackOnTheButton)
{
    open();
    const int inside = ButtonLeft(btPlay) + 10;
    press(inside);
    EXPECT_TRUE(media->MousePressed());
    EXPECT_TRUE(media->ButtonDown());
    EXPECT_EQ(QWidget::mouseGrabber(), media.get());
    EXPECT_EQ(media->CurrentRect(), QRect(0, 0, 29, 30));
    moveTo(ButtonLeft(btStop) + 10);
    EXPECT_FALSE(media->ButtonDown());
    release(ButtonLeft(btStop) + 10);
    EXPECT_TRUE(mci.calls(MCI_PLAY).empty());
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(media->MousePressed());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    press(inside);
    // CurrentRect is QRect(0, 0, 29, 30), whose right() is 28. So while the mouse is held, column
    // 29 counts as off the button, even though a press there would hit play.
    moveTo(29); // the right column of CurrentRect lies outside it
    EXPECT_FALSE(media->ButtonDown());
    moveTo(28);
    EXPECT_TRUE(media->ButtonDown());
    release(28);
    EXPECT_EQ(mci.calls(MCI_PLAY).size(), 1u);
    EXPECT_EQ(postClicked, std::vector<TMPBtnType>{btPlay});
}

// A press picks its button by the shared-column rule and also moves the focus to it. 252 is
// eject's last column, since eject starts at 224. Each press is dragged 40 pixels past the
// button's start before release, so OnClick never fires.
TEST_F(MediaBarTest, PressOnASharedColumnPicksTheLeftHandButton)
{
    media->SetAutoEnable(false);
    for (auto [x, button] : {std::pair{28, btPlay}, {29, btPlay}, {30, btPause}, {252, btEject}}) {
        press(x);
        EXPECT_EQ(media->CurrentButton(), button) << x;
        EXPECT_EQ(media->FocusedButton(), button) << x;
        moveTo(ButtonLeft(button) + 40); // released outside: runs nothing
        release(ButtonLeft(button) + 40);
    }
    EXPECT_TRUE(clicked.empty());
}

// The veto handler is connected after the fixture's recorder, so stop is still recorded. No
// MCI_STOP is sent and OnPostClick is not fired, yet the enabled set becomes the stopped one
// although the scripted device is still in play mode. The set follows the button, not a fresh
// device query.
TEST_F(MediaBarTest, VetoedClickRunsNothingButStillUpdatesTheEnabledButtons)
{
    open(MCI_MODE_PLAY);
    ASSERT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPause, btStop}));
    QObject::connect(media.get(), &TKemMedia::OnClick,
                     [](TKemMedia *, TMPBtnType, bool &doDefault) { doDefault = false; });
    click(btStop);
    EXPECT_EQ(clicked, std::vector<TMPBtnType>{btStop});
    EXPECT_TRUE(mci.calls(MCI_STOP).empty());
    EXPECT_TRUE(postClicked.empty());
    EXPECT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPlay}));
    EXPECT_TRUE(media->Buttons()[btPlay].AutoEnabled);
    EXPECT_FALSE(media->Buttons()[btStop].AutoEnabled);
}

// The enabled buttons follow a release only when the operation left no error
// and a device open; the space key updates them regardless.
TEST_F(MediaBarTest, ReleaseUpdatesTheEnabledButtonsOnlyAfterASuccessOnAnOpenDevice)
{
    open();
    const TButtonSet stopped{btNext, btPrev, btPlay};
    ASSERT_EQ(media->AutoButtons(), stopped);
    // The failing play is still sent once, and its error is kept. The enabled set stays as it was
    // before the click.
    mci.setResult(MCI_PLAY, MCIERR_HARDWARE);
    click(btPlay);
    EXPECT_EQ(mci.calls(MCI_PLAY).size(), 1u);
    EXPECT_EQ(media->ErrorCode(), MCIERR_HARDWARE);
    EXPECT_EQ(media->AutoButtons(), stopped);
    EXPECT_TRUE(media->Buttons()[btPlay].AutoEnabled);
    EXPECT_FALSE(media->Buttons()[btPause].AutoEnabled);
    // The click on play moved the focus there, so space reaches play. The playing set appears even
    // though the device error is still scripted.
    key(Qt::Key_Space); // the focused button is play
    EXPECT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPause, btStop}));

    // A click whose handler closes the device leaves every button off.
    mci.setResult(MCI_PLAY, 0);
    // This handler runs after the fixture's recorder. By the time the release would update the
    // buttons, there is no open device and no error, so every auto flag goes off.
    QObject::connect(media.get(), &TKemMedia::OnClick,
                     [this](TKemMedia *, TMPBtnType, bool &doDefault) {
                         media->Close();
                         doDefault = false;
                     });
    click(btStop);
    EXPECT_FALSE(media->DeviceOpen());
    EXPECT_EQ(media->ErrorCode(), 0u);
    EXPECT_EQ(media->AutoButtons(), TButtonSet{});
    for (int b = 0; b < kButtonCount; ++b)
        EXPECT_FALSE(media->Buttons()[b].AutoEnabled) << b;
}

TEST_F(MediaBarTest, PlayFromTheBarEnablesPauseAndStop)
{
    // A successful play from the bar turns on pause and stop and turns off play and record.
    open();
    ASSERT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPlay}));
    click(btPlay);
    EXPECT_EQ(mci.calls(MCI_PLAY).size(), 1u);
    EXPECT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPause, btStop}));
    for (TMPBtnType b : {btPause, btStop})
        EXPECT_TRUE(media->Buttons()[b].AutoEnabled) << b;
    for (TMPBtnType b : {btPlay, btRecord})
        EXPECT_FALSE(media->Buttons()[b].AutoEnabled) << b;
}

// In TMSF format, with three tracks and the position at 0:10 into track 1, Next plays from the
// start of track 2. OnClick reports next, while OnPostClick and CurrentButton report play.
TEST_F(MediaBarTest, PostClickNamesPlayWhenNextRestartedPlayback)
{
    // A disc playing by tracks: Next plays from the next track's start.
    mci.setStatus(MCI_STATUS_TIME_FORMAT, MCI_FORMAT_TMSF);
    mci.setStatus(MCI_STATUS_NUMBER_OF_TRACKS, 3);
    mci.setStatus(MCI_STATUS_POSITION, MCI_MAKE_TMSF(1, 0, 10, 0));
    mci.setTrackPosition(2, MCI_MAKE_TMSF(2, 0, 0, 0));
    open(MCI_MODE_PLAY);
    click(btNext);
    EXPECT_EQ(clicked, std::vector<TMPBtnType>{btNext});
    ASSERT_EQ(mci.calls(MCI_PLAY).size(), 1u);
    EXPECT_EQ(mci.last(MCI_PLAY)->from, MCI_MAKE_TMSF(2, 0, 0, 0));
    EXPECT_EQ(postClicked, std::vector<TMPBtnType>{btPlay});
    EXPECT_EQ(media->CurrentButton(), btPlay);
}

// With AutoEnable off the press is accepted although nothing is open. Play's error text goes to
// the handler once, the press ends, the mouse is freed and no OnPostClick follows.
TEST_F(MediaBarTest, OperationErrorReachesTheHandlerAndEndsThePress)
{
    media->SetAutoEnable(false);
    click(btPlay); // nothing is open
    EXPECT_EQ(errors, QStringList{QStringLiteral("MCI设备无法打开")});
    EXPECT_FALSE(media->MousePressed());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(postClicked.empty());
}

// No press has moved the focus, so space acts on play. Play is allowed by the device, yet a clear
// Enabled flag alone stops it.
TEST_F(MediaBarTest, SpaceRunsTheFocusedButtonOnlyWhenItsEnabledFlagIsSet)
{
    open();
    TButtonSet enabled = TButtonSet::all();
    media->SetEnabledButtons(enabled.remove(btPlay));
    key(Qt::Key_Space);
    EXPECT_TRUE(mci.calls(MCI_PLAY).empty());
    EXPECT_TRUE(clicked.empty());

    media->SetEnabledButtons(TButtonSet::all());
    key(Qt::Key_Space);
    EXPECT_EQ(mci.calls(MCI_PLAY).size(), 1u);
    EXPECT_EQ(postClicked, std::vector<TMPBtnType>{btPlay});
    EXPECT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPause, btStop}));
}

// Pause and eject are hidden, so the arrows skip pause and stop at record. Up moves nothing, and
// no key fires OnClick.
TEST_F(MediaBarTest, ArrowsMoveTheFocusOverVisibleButtonsAndStopAtTheEnds)
{
    TButtonSet visible = TButtonSet::all();
    media->SetVisibleButtons(visible.remove(btPause).remove(btEject));
    struct Step
    {
        int key;
        TMPBtnType focused;
    };
    const Step steps[] = {
        {Qt::Key_Left, btPlay},  // first: stays
        {Qt::Key_Right, btStop}, // pause is hidden
        {Qt::Key_Right, btNext},   {Qt::Key_Right, btPrev},
        {Qt::Key_Right, btStep},   {Qt::Key_Right, btBack},
        {Qt::Key_Right, btRecord}, {Qt::Key_Right, btRecord}, // last visible: stays
        {Qt::Key_Left, btBack},    {Qt::Key_Up, btBack},
    };
    for (const Step &s : steps) {
        key(s.key);
        EXPECT_EQ(media->FocusedButton(), s.focused) << s.key;
    }
    EXPECT_TRUE(clicked.empty());
}

TEST_F(MediaBarTest, PaintsEnabledGlyphsInColourAndThePressedButtonDown)
{
    open();
    // Counts the pixels of one colour in the 29-column strip starting at x0. The first match, in
    // row order, is stored in *first when a point is given.
    const auto count = [](const QImage &shot, int x0, QRgb colour, QPoint *first = nullptr) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = x0; x < x0 + 29; ++x)
                if (shot.pixel(x, y) == colour && n++ == 0 && first)
                    *first = {x, y};
        return n;
    };
    const QRgb lime = qRgb(0, 255, 0), yellow = qRgb(255, 255, 0);
    QPoint up, down;
    const QImage before = media->grab().toImage();
    EXPECT_GT(count(before, ButtonLeft(btPlay), lime, &up), 20);
    EXPECT_EQ(count(before, ButtonLeft(btPause), yellow), 0); // pause is not enabled yet

    press(ButtonLeft(btPlay) + 10);
    const QImage pressed = media->grab().toImage();
    EXPECT_GT(count(pressed, ButtonLeft(btPlay), lime, &down), 20);
    // The pressed glyph is drawn one pixel right and one pixel down from where it stood before.
    EXPECT_EQ(down, up + QPoint(1, 1));
    release(ButtonLeft(btPlay) + 10);

    const QImage playing = media->grab().toImage();
    // Once play runs, play shows no lime and pause's yellow appears.
    EXPECT_EQ(count(playing, ButtonLeft(btPlay), lime), 0);
    EXPECT_GT(count(playing, ButtonLeft(btPause), yellow), 20);
}

// Each button's outline and bevel, pixel by pixel, up and pressed, in a
// palette whose colours all differ.
class MediaBarPaint : public MediaBarTest
{
protected:
    // All five colours differ, so each pixel shows which palette role painted it.
    const QColor frame{10, 20, 30}, face{200, 190, 180}, shadow{90, 80, 70},
        highlight{250, 240, 230}, text{0, 0, 220};

    void SetUp() override
    {
        MediaBarTest::SetUp();
        QPalette pal = media->palette();
        pal.setColor(QPalette::Shadow, frame);
        pal.setColor(QPalette::Button, face);
        pal.setColor(QPalette::Dark, shadow);
        pal.setColor(QPalette::Light, highlight);
        pal.setColor(QPalette::ButtonText, text);
        media->setPalette(pal);
        // AutoEnable is off so that a press on a button is accepted with no device open.
        media->SetAutoEnable(false);
    }

    // What the bevel rule gives at (x, y) of a button starting at column x0,
    // outside its glyph.
    QColor Expected(int x0, int x, int y, bool down) const
    {
        // Works from the outside in: the outer ring is the frame. Row 1 and column 1 are the
        // highlight, or the shadow when down. Row h-2 and column w-2, starting from 2, are the
        // shadow only when up; the top-left test comes first, so it wins at the corners. With w 29
        // and h 30, (27, 1) is highlight and (27, 2) is shadow.
        const int w = media->ButtonWidth(), h = media->height();
        const int dx = x - x0;
        if (dx == 0 || dx == w - 1 || y == 0 || y == h - 1)
            return frame;
        const bool topLeft =
            (y == 1 && dx >= 1 && dx <= w - 2) || (dx == 1 && y >= 1 && y <= h - 2);
        if (topLeft)
            return down ? shadow : highlight;
        const bool bottomRight =
            (y == h - 2 && dx >= 2 && dx <= w - 3) || (dx == w - 2 && y >= 2 && y <= h - 2);
        if (bottomRight && !down)
            return shadow;
        return face;
    }

    // The mismatches in the three-pixel ring along a button's edge.
    int Mismatches(const QImage &shot, TMPBtnType b, bool down) const
    {
        const int w = media->ButtonWidth(), h = media->height(), x0 = ButtonLeft(b);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int dx = 0; dx < w; ++dx) {
                // Only the three-pixel ring is checked, so glyph pixels never count. Just the
                // first five mismatches are reported.
                const bool ring = y < 3 || y >= h - 3 || dx < 3 || dx >= w - 3;
                if (ring && shot.pixelColor(x0 + dx, y) != Expected(x0, x0 + dx, y, down)) {
                    if (wrong++ < 5)
                        ADD_FAILURE() << "button " << b << " at " << dx << "," << y;
                }
            }
        return wrong;
    }

    // Pixels of the focus mark's colour inside a button; every one of them
    // on the outline of the button's rectangle shrunk by three.
    int FocusDots(const QImage &shot, TMPBtnType b) const
    {
        const int w = media->ButtonWidth(), h = media->height();
        int dots = 0;
        for (int y = 0; y < h; ++y)
            for (int dx = 0; dx < w; ++dx) {
                if (shot.pixelColor(ButtonLeft(b) + dx, y) != text)
                    continue;
                ++dots;
                // With w 29 and h 30 the shrunk outline runs over columns 3 to 25 and rows 3 to
                // 26, so 23 x 24, which is 90 pixels around.
                const bool across = (y == 3 || y == h - 4) && dx >= 3 && dx <= w - 4;
                const bool down = (dx == 3 || dx == w - 4) && y >= 3 && y <= h - 4;
                EXPECT_TRUE(across || down) << "button " << b << " at " << dx << "," << y;
            }
        return dots;
    }
};

TEST_F(MediaBarPaint, EachButtonHasItsOutlineAndBevelUpAndDown)
{
    media->clearFocus();
    ASSERT_EQ(media->ButtonWidth(), 29);
    ASSERT_EQ(media->height(), 30);
    const QImage up = media->grab().toImage();
    for (TMPBtnType b : {btPlay, btPause, btEject})
        EXPECT_EQ(Mismatches(up, b, false), 0) << b;

    // Pause is drawn down, while play and stop on either side stay up, shared columns included.
    // The release over eject runs nothing.
    press(ButtonLeft(btPause) + 10);
    const QImage down = media->grab().toImage();
    EXPECT_EQ(Mismatches(down, btPause, true), 0);
    EXPECT_EQ(Mismatches(down, btPlay, false), 0);
    EXPECT_EQ(Mismatches(down, btStop, false), 0);
    moveTo(ButtonLeft(btEject) + 10);
    release(ButtonLeft(btEject) + 10);
}

TEST_F(MediaBarPaint, TheFocusedButtonCarriesADottedMarkWhileTheBarHasTheFocus)
{
    media->activateWindow();
    media->setFocus();
    // The focus arrives only once the window is active, so the test waits for it for up to two
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return media->hasFocus(); }, 2000));
    const auto look = [this] { return media->grab().toImage(); };
    // Dotted along a 23 x 24 rectangle three pixels in: about half its 90 pixels.
    const int onPlay = FocusDots(look(), btPlay);
    EXPECT_GE(onPlay, 40);
    EXPECT_LE(onPlay, 50);
    EXPECT_EQ(FocusDots(look(), btPause), 0);

    // Right moves the focus from play to pause, and the mark moves with it, keeping the same dot
    // count.
    key(Qt::Key_Right);
    EXPECT_EQ(FocusDots(look(), btPlay), 0);
    EXPECT_EQ(FocusDots(look(), btPause), onPlay);

    // Once the bar loses focus, the focused button carries no mark.
    media->clearFocus();
    EXPECT_EQ(FocusDots(look(), btPause), 0);
}

} // namespace
