// The gradient speed buttons: the gradient arithmetic and where it shows, the
// pointer's effect on caption and picture, glyph images, layout, groups and
// accelerators.
#include "controls/KemBUTTF.h"
#include "controls/KemBUTTFT.h"
#include "controls/kemjmbkf.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <string>

using namespace speedbutton;

namespace {

std::string Rgb(const QColor &c)
{
    return "(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue()) + ")";
}

QColor Bgr(TColor c)
{
    return packs::fromBgr(c);
}

void Enter(QWidget *w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// The pointer far from every test window: a window shown under the last
// pointer position would otherwise be entered at once.
void PointerAway()
{
    QCursor::setPos(QPoint(790, 590));
}

// A picture of the given size, clear except for the given pixels.
QPixmap Dots(QSize size, std::initializer_list<std::pair<QPoint, QColor>> dots)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (const auto &[at, colour] : dots)
        img.setPixelColor(at, colour);
    return QPixmap::fromImage(img);
}

// The system's button face, which every key fills its face with.
QColor SystemFace()
{
    return QApplication::palette().color(QPalette::Button);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// ---- gradient arithmetic -------------------------------------------------------

TEST(KemBUTTGradient, LevelsStepEvenlyAndRoundHalvesToEven)
{
    struct Case
    {
        int s, e, n, i, expected;
    };
    const Case cases[] = {
        // clGray to clWhite down a height of 41.
        {128, 255, 41, 0, 128},
        {128, 255, 41, 1, 131},
        {128, 255, 41, 20, 190},
        {128, 255, 41, 40, 252},
        // clWhite to clBlack across a width of 34: 7.5 -> 8, 22.5 -> 22, 37.5 -> 38.
        {255, 0, 34, 1, 247},
        {255, 0, 34, 3, 233},
        {255, 0, 34, 5, 217},
        // Equal ends: every line the same.
        {77, 77, 10, 9, 77},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GradientLevel(c.s, c.e, c.n, c.i), c.expected)
            << c.s << "->" << c.e << " n=" << c.n << " i=" << c.i;
}

TEST(KemBUTTGradient, ZeroExtentHasNoLinesAndNoFault)
{
    EXPECT_TRUE(GradientLines(Qt::gray, Qt::white, 0).empty());
    EXPECT_EQ(GradientLevel(128, 255, 0, 0), 128);
    EXPECT_EQ(GradientLevel(255, 0, 0, 3), 255);
}

// Every pixel of the face, the last line and both ends of each line included.
TEST(KemBUTTGradient, EveryLineCoversTheWholeFace)
{
    struct Case
    {
        const char *name;
        bool vertical;
        QSize size;
        TColor start, end;
    };
    const Case cases[] = {
        {"grey to white down 41 rows", true, {20, 41}, clGray, clWhite},
        {"white to black across 34 columns", false, {34, 20}, clWhite, clBlack},
        {"red to blue across 7 columns",
         false,
         {7, 5},
         packs::MakeColor(255, 0, 0),
         packs::MakeColor(0, 0, 255)},
        {"equal ends", true, {9, 9}, packs::MakeColor(77, 77, 77), packs::MakeColor(77, 77, 77)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TKemBUTT b;
        b.SetFlat(true);
        b.SetKemJBF(true);
        b.SetKemVertical(c.vertical);
        b.SetColor3(c.start);
        b.SetColor4(c.end);
        b.resize(c.size);
        const QImage img = b.grab().toImage();
        const int n = c.vertical ? c.size.height() : c.size.width();
        const std::vector<QColor> lines = GradientLines(Bgr(c.start), Bgr(c.end), n);
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x)
                ASSERT_EQ(Rgb(img.pixelColor(x, y)), Rgb(lines[c.vertical ? y : x]))
                    << x << "," << y;
    }
    // The two gradients the control panel's design names, at their known levels.
    const std::vector<QColor> down = GradientLines(Bgr(clGray), Bgr(clWhite), 41);
    EXPECT_EQ(Rgb(down[40]), Rgb(QColor(252, 252, 252)));
    const std::vector<QColor> across = GradientLines(Bgr(clWhite), Bgr(clBlack), 34);
    EXPECT_EQ(Rgb(across[5]), Rgb(QColor(217, 217, 217)));
}

// Which settings and states show the gradient, on a parent whose own colour
// shows where the button paints nothing.
TEST(KemBUTTGradient, WhichStatesShowIt)
{
    enum class Seen { Gradient, Face, Parent, Dither };
    enum class State { Up, Hovered, Down, Held };
    struct Case
    {
        const char *name;
        bool windowed; // TKemBUTT, else TKemBUTTT
        bool flat;
        bool transparent;
        State state;
        Seen expected;
    };
    const Case cases[] = {
        {"flat transparent windowed up", true, true, true, State::Up, Seen::Gradient},
        {"flat transparent windowed hovered", true, true, true, State::Hovered, Seen::Gradient},
        {"flat transparent windowed down", true, true, true, State::Down, Seen::Gradient},
        {"flat transparent windowed held", true, true, true, State::Held, Seen::Dither},
        {"flat transparent windowed held hovered", true, true, true, State::Held, Seen::Gradient},
        {"flat opaque windowed up", true, true, false, State::Up, Seen::Face},
        {"flat opaque windowed hovered", true, true, false, State::Hovered, Seen::Gradient},
        {"flat opaque windowed down", true, true, false, State::Down, Seen::Gradient},
        {"flat transparent windowless up", false, true, true, State::Up, Seen::Parent},
        {"flat transparent windowless hovered", false, true, true, State::Hovered, Seen::Parent},
        {"flat transparent windowless down", false, true, true, State::Down, Seen::Parent},
        {"flat opaque windowless up", false, true, false, State::Up, Seen::Face},
        {"flat opaque windowless hovered", false, true, false, State::Hovered, Seen::Gradient},
        {"flat opaque windowless down", false, true, false, State::Down, Seen::Gradient},
        {"raised windowed up", true, false, true, State::Up, Seen::Face},
        {"raised windowed down", true, false, true, State::Down, Seen::Face},
        {"raised windowless opaque down", false, false, false, State::Down, Seen::Face},
    };
    const QColor parentColour(0, 160, 0);
    // The parent's own button colour is not the face: that is the system's.
    ASSERT_NE(SystemFace(), QColor(200, 190, 180));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PointerAway();
        QWidget parent;
        parent.setGeometry(0, 0, 60, 40);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, parentColour);
        pal.setColor(QPalette::Button, QColor(200, 190, 180));
        pal.setColor(QPalette::Light, QColor(250, 250, 250));
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
        TKemSpeedButton *b = c.windowed ? static_cast<TKemSpeedButton *>(new TKemBUTT(&parent))
                                        : new TKemBUTTT(&parent);
        b->setGeometry(5, 5, 40, 20);
        b->SetColor3(packs::MakeColor(255, 0, 0));
        b->SetColor4(packs::MakeColor(0, 0, 255));
        b->SetKemJBF(true);
        b->SetFlat(c.flat);
        b->SetTransparent(c.transparent);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        if (c.state == State::Hovered)
            Enter(b);
        if (c.state == State::Down)
            QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 10));
        if (c.state == State::Held) {
            b->SetGroupIndex(1);
            b->SetDown(true);
            if (std::string(c.name).find("hovered") != std::string::npos)
                Enter(b);
        }
        const QImage img = parent.grab().toImage();
        const QColor a = img.pixelColor(5 + 10, 15), next = img.pixelColor(5 + 11, 15);
        Seen seen = Seen::Dither;
        if (a == parentColour && next == parentColour)
            seen = Seen::Parent;
        else if (a == SystemFace() && next == a)
            seen = Seen::Face;
        else if (a.red() == 255 - GradientLevel(0, 255, 40, 10) && a.blue() == 255 - a.red() &&
                 next.red() == 255 - GradientLevel(0, 255, 40, 11))
            seen = Seen::Gradient;
        else
            EXPECT_NE(a, next) << "a dither pattern alternates";
        EXPECT_EQ(int(seen), int(c.expected)) << Rgb(a) << " " << Rgb(next);
        if (c.state == State::Down)
            QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 10));
    }
}

// ---- the pointer -------------------------------------------------------------------

TEST(KemBUTTPointer, PressShiftsTheGlyphOnePixelUntilRelease)
{
    for (bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "TKemBUTT" : "TKemBUTTT");
        QWidget parent;
        parent.resize(50, 40);
        TKemSpeedButton *b = windowed ? static_cast<TKemSpeedButton *>(new TKemBUTT(&parent))
                                      : new TKemBUTTT(&parent);
        b->setGeometry(0, 0, 34, 28);
        b->SetFlat(true);
        b->SetGlyph(Dots({33, 27}, {{{10, 8}, Qt::blue}, {{20, 15}, Qt::red}}));
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // 33 x 27 centred in the 32 x 26 inside the flat edge: at (1, 1).
        const QImage up = parent.grab().toImage();
        EXPECT_EQ(up.pixelColor(11, 9), QColor(Qt::blue));
        EXPECT_EQ(up.pixelColor(21, 16), QColor(Qt::red));

        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        const QImage down = parent.grab().toImage();
        EXPECT_EQ(down.pixelColor(12, 10), QColor(Qt::blue));
        EXPECT_EQ(down.pixelColor(22, 17), QColor(Qt::red));
        EXPECT_NE(down.pixelColor(11, 9), QColor(Qt::blue));

        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(parent.grab().toImage(), up);
    }
}

TEST(KemBUTTPointer, EnterAndLeaveChangeCaptionColourButNoPixelWithoutCaption)
{
    PointerAway();
    QWidget parent;
    parent.setGeometry(0, 0, 50, 40);
    auto *b = new TKemBUTT(&parent);
    b->setGeometry(0, 0, 34, 28);
    b->SetFlat(true);
    b->SetGlyph(Dots({20, 20}, {{{5, 5}, Qt::black}}));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QColor inherited = b->CaptionColor();
    const QImage before = parent.grab().toImage();

    Enter(b);
    EXPECT_TRUE(b->Hovered());
    EXPECT_EQ(b->CaptionColor(), Bgr(clRed));
    EXPECT_EQ(parent.grab().toImage(), before);
    Leave(b);
    EXPECT_FALSE(b->Hovered());
    EXPECT_EQ(b->CaptionColor(), Bgr(clBlack));
    EXPECT_EQ(parent.grab().toImage(), before);
    // A new button's caption starts in its inherited text colour.
    EXPECT_EQ(inherited, b->palette().color(QPalette::WindowText));

    // With a caption the colour change is what shows.
    b->SetCaption(QStringLiteral("Go"));
    const QImage captioned = parent.grab().toImage();
    Enter(b);
    EXPECT_NE(parent.grab().toImage(), captioned);
}

TEST(KemBUTTPointer, GradientColoursRepaintAtOnceCaptionColoursWaitForThePointer)
{
    PointerAway();
    TKemBUTT b;
    b.setGeometry(0, 0, 40, 20);
    b.SetFlat(true);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QCoreApplication::processEvents();
    PaintCounter counter(&b);

    b.SetColor3(clWhite); // painted before the call returns
    EXPECT_EQ(counter.paints, 1);
    b.SetColor4(clBlack);
    b.SetKemJBF(true);
    b.SetKemVertical(true);
    EXPECT_EQ(counter.paints, 4);

    const QColor before = b.CaptionColor();
    b.SetColor1(packs::MakeColor(1, 2, 3));
    b.SetColor2(packs::MakeColor(4, 5, 6));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 4);
    EXPECT_EQ(b.CaptionColor(), before);
    Enter(&b);
    EXPECT_EQ(b.CaptionColor(), QColor(4, 5, 6));
    Leave(&b);
    EXPECT_EQ(b.CaptionColor(), QColor(1, 2, 3));
}

TEST(KemBUTTPointer, OnlyAFlatEnabledButtonFollowsThePointer)
{
    TKemBUTT raised, disabled;
    disabled.SetFlat(true);
    disabled.setEnabled(false);
    for (TKemBUTT *b : {&raised, &disabled}) {
        Enter(b);
        EXPECT_FALSE(b->Hovered());
    }
}

TEST(KemBUTTPointer, HoverOutlivesALeaveDuringAPressAndTrackingCorrectsItAtRelease)
{
    QWidget parent;
    parent.setGeometry(100, 100, 80, 60);
    auto *b = new TKemBUTT(&parent);
    b->setGeometry(10, 10, 34, 28);
    b->SetFlat(true);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy clicks(b, &TKemBUTT::clicked);

    Enter(b);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b->Pressing());
    Leave(b);
    EXPECT_TRUE(b->Hovered());     // still pressing: the leave is not taken
    QCursor::setPos(QPoint(5, 5)); // well outside the window
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(b->Pressing());
    EXPECT_FALSE(b->Hovered());
    EXPECT_EQ(b->CaptionColor(), Bgr(clBlack));
    EXPECT_EQ(clicks.count(), 0); // released outside: no click

    // A press released inside clicks, and tracking finds the pointer on it.
    QCursor::setPos(b->mapToGlobal(QPoint(5, 5)));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(b->Hovered());
    EXPECT_EQ(b->CaptionColor(), Bgr(clRed));
}

// Tracking after a mouse move: the pointer moves (as the platform reports it)
// over a flat key that missed its enter, and the key takes it as over itself.
TEST(KemBUTTPointer, AMoveOverAKeyThatMissedItsEnterBringsTheHoverInLine)
{
    PointerAway();
    QWidget parent;
    parent.setGeometry(100, 100, 80, 60);
    auto *b = new TKemBUTT(&parent);
    b->setGeometry(10, 10, 34, 28);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // Not flat while the pointer comes in: the enter is not taken.
    QCursor::setPos(b->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(b->Hovered());
    b->SetFlat(true);
    QCursor::setPos(b->mapToGlobal(QPoint(6, 5)));
    EXPECT_TRUE(QTest::qWaitFor([b] { return b->Hovered(); }, 1000));
    EXPECT_EQ(b->CaptionColor(), Bgr(clRed));
    PointerAway();
}

TEST(KemBUTTPointer, AChangeOfTheEnabledStateBringsTheHoverInLine)
{
    PointerAway();
    QWidget parent;
    parent.setGeometry(100, 100, 80, 60);
    auto *b = new TKemBUTT(&parent);
    b->setGeometry(10, 10, 34, 28);
    b->SetFlat(true);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // Hovered by an enter, the pointer elsewhere: enabling again finds it gone.
    Enter(b);
    ASSERT_TRUE(b->Hovered());
    b->setEnabled(false);
    b->setEnabled(true);
    EXPECT_FALSE(b->Hovered());
    EXPECT_EQ(b->CaptionColor(), Bgr(clBlack));

    // The pointer came while the key was disabled: enabling finds it there.
    b->setEnabled(false);
    QCursor::setPos(b->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(b->Hovered());
    b->setEnabled(true);
    EXPECT_TRUE(b->Hovered());
    EXPECT_EQ(b->CaptionColor(), Bgr(clRed));
    PointerAway();
}

// ---- glyph images --------------------------------------------------------------------

TEST(KemBUTTGlyph, EachStateShowsItsImage)
{
    // Four 8 x 8 images of a 24-bit strip, each a solid colour with a
    // see-through bottom-left pixel: up, disabled, down, held.
    QImage strip(32, 8, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int k = 0; k < 4; ++k) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                strip.setPixelColor(k * 8 + x, y, colours[k]);
        strip.setPixelColor(k * 8, 7, Qt::magenta);
    }
    QWidget parent;
    auto *b = new TKemBUTT(&parent);
    b->setGeometry(0, 0, 20, 20);
    b->SetFlat(true);
    b->SetNumGlyphs(9); // cut to 4
    EXPECT_EQ(b->NumGlyphs(), 4);
    b->SetGlyph(QPixmap::fromImage(strip));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    auto centre = [&] { return b->grab().toImage().pixelColor(10, 10); };

    EXPECT_EQ(centre(), QColor(Qt::red));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(centre(), QColor(Qt::blue));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(3, 3));
    b->SetGroupIndex(1);
    b->SetDown(true);
    EXPECT_EQ(centre(), QColor(Qt::yellow));
    b->setEnabled(false);
    EXPECT_EQ(centre(), QColor(Qt::green));
    b->setEnabled(true);
    EXPECT_EQ(centre(), QColor(Qt::yellow)); // held again
}

TEST(KemBUTTGlyph, OneImageGetsADerivedDisabledLookAndABitmapItsSeeThroughColour)
{
    // A 24-bit picture: magenta (its bottom-left colour) is see-through.
    QImage rgb(6, 6, QImage::Format_RGB32);
    rgb.fill(QColor(255, 0, 255));
    rgb.setPixelColor(2, 2, Qt::black);
    rgb.setPixelColor(3, 2, QColor(240, 240, 240));
    const QPixmap masked = MaskedGlyph(QPixmap::fromImage(rgb));
    const QImage m = masked.toImage();
    EXPECT_EQ(qAlpha(m.pixel(0, 0)), 0);
    EXPECT_EQ(m.pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(m.pixelColor(3, 2), QColor(240, 240, 240));

    // Disabled: dark pixels in shadow over a highlight copy one pixel down-right;
    // light pixels vanish.
    const QImage d = DeriveDisabled(masked, Qt::white, Qt::darkGray).toImage();
    EXPECT_EQ(d.pixelColor(2, 2), QColor(Qt::darkGray));
    EXPECT_EQ(d.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_EQ(qAlpha(d.pixel(3, 2)), 0);
    EXPECT_TRUE(DeriveDisabled(QPixmap(), Qt::white, Qt::black).isNull());

    // On a button: the system's face shows through the see-through colour,
    // whatever button colour the key's own or inherited palette names.
    TKemBUTT b;
    b.resize(8, 8);
    b.SetFlat(true);
    QPalette pal = b.palette();
    pal.setColor(QPalette::Button, QColor(10, 20, 30));
    b.setPalette(pal);
    b.SetGlyph(QPixmap::fromImage(rgb));
    const QImage shown = b.grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 1), SystemFace());
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::black)); // glyph (2, 2) at offset (1, 1)
}

TEST(KemBUTTGlyph, ATwiceFinePictureIsPlacedAtItsLogicalSize)
{
    QImage fine(20, 20, QImage::Format_RGB32);
    fine.fill(Qt::blue);
    fine.setPixelColor(0, 19, Qt::magenta); // the see-through colour
    QPixmap glyph = QPixmap::fromImage(fine);
    glyph.setDevicePixelRatio(2);
    TKemBUTT b;
    b.resize(30, 30);
    b.SetFlat(true);
    b.SetGlyph(glyph);
    const QImage shown = b.grab().toImage();
    // 10 x 10 logical, centred in the 28 x 28 inside the flat edge: 10...19.
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(19, 19), QColor(Qt::blue));
    EXPECT_NE(shown.pixelColor(20, 20), QColor(Qt::blue));
    EXPECT_NE(shown.pixelColor(9, 9), QColor(Qt::blue));
}

// ---- layout ----------------------------------------------------------------------------

TEST(KemBUTTLayout, GlyphAndCaptionPlacement)
{
    const QRect client(0, 0, 100, 40);
    const QSize glyph(10, 10), caption(30, 12);
    struct Case
    {
        const char *name;
        TButtonLayout layout;
        int margin, spacing;
        QPoint glyphAt;
        QPoint captionAt;
    };
    const Case cases[] = {
        // Centred as a whole: 10 + 4 + 30 = 44 in 100 leaves 28 on each side.
        {"left centred", blGlyphLeft, -1, 4, {28, 15}, {42, 14}},
        {"right centred", blGlyphRight, -1, 4, {62, 15}, {28, 14}},
        {"left margin 5", blGlyphLeft, 5, 4, {5, 15}, {19, 14}},
        // Spacing -1 with a margin: the caption centred in what is left.
        {"left margin 5 spread", blGlyphLeft, 5, -1, {5, 15}, {42, 14}},
        // Both -1: three equal gaps of (100 - 40) / 3.
        {"left even", blGlyphLeft, -1, -1, {20, 15}, {50, 14}},
        {"top centred", blGlyphTop, -1, 2, {45, 8}, {35, 20}},
        {"bottom margin 0", blGlyphBottom, 0, 2, {45, 30}, {35, 16}},
    };
    for (const Case &c : cases) {
        const Placement p =
            PlaceGlyphAndCaption(client, glyph, caption, c.layout, c.margin, c.spacing);
        EXPECT_EQ(p.glyph, c.glyphAt) << c.name;
        EXPECT_EQ(p.caption.topLeft(), c.captionAt) << c.name;
    }
    // Without a caption the spacing does not count: the glyph alone is centred.
    EXPECT_EQ(PlaceGlyphAndCaption(client, glyph, {}, blGlyphLeft, -1, 4).glyph, QPoint(45, 15));
}

TEST(KemBUTTLayout, SettingsTheirDefaultsAndBounds)
{
    TKemBUTT b;
    TKemBUTTT t;
    for (TKemSpeedButton *k :
         {static_cast<TKemSpeedButton *>(&b), static_cast<TKemSpeedButton *>(&t)}) {
        EXPECT_EQ(k->size(), QSize(225, 41));
        EXPECT_EQ(k->Color1(), clBlack);
        EXPECT_EQ(k->Color2(), clRed);
        EXPECT_EQ(k->Color3(), clGray);
        EXPECT_EQ(k->Color4(), clWhite);
        EXPECT_FALSE(k->KemJBF() || k->KemVertical() || k->Flat() || k->Down() || k->AllowAllUp());
        EXPECT_TRUE(k->Transparent());
        EXPECT_EQ(k->Layout(), blGlyphLeft);
        EXPECT_EQ(k->Margin(), -1);
        EXPECT_EQ(k->Spacing(), 4);
        EXPECT_EQ(k->NumGlyphs(), 1);
        EXPECT_EQ(k->focusPolicy(), Qt::NoFocus);
        k->SetMargin(-5); // ignored
        EXPECT_EQ(k->Margin(), -1);
        k->SetNumGlyphs(0);
        EXPECT_EQ(k->NumGlyphs(), 1);
    }
    EXPECT_TRUE(b.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(t.testAttribute(Qt::WA_OpaquePaintEvent));
}

// ---- groups, double clicks and accelerators ----------------------------------------------

TEST(KemBUTTGroup, OneOfAGroupStaysDownAndAllowAllUpLetsTheLastOneUp)
{
    QWidget parent;
    auto *a = new TKemBUTT(&parent);
    auto *b = new TKemBUTT(&parent);
    auto *other = new TKemBUTTT(&parent); // the other class joins the same group
    auto *elsewhere = new TKemBUTT(&parent);
    for (TKemSpeedButton *k : {static_cast<TKemSpeedButton *>(a), static_cast<TKemSpeedButton *>(b),
                               static_cast<TKemSpeedButton *>(other)})
        k->SetGroupIndex(1);
    elsewhere->SetGroupIndex(2);
    elsewhere->SetDown(true);
    for (TKemSpeedButton *k :
         {static_cast<TKemSpeedButton *>(a), static_cast<TKemSpeedButton *>(b),
          static_cast<TKemSpeedButton *>(other), static_cast<TKemSpeedButton *>(elsewhere)})
        k->resize(20, 20);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(a->Down());
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    other->SetDown(true);
    EXPECT_FALSE(b->Down());
    EXPECT_TRUE(elsewhere->Down()); // another group is left alone

    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(other->Down()); // the last one down stays down
    other->SetAllowAllUp(true); // told to the whole group
    EXPECT_TRUE(a->AllowAllUp());
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(other->Down());

    TKemBUTT plain;
    plain.SetDown(true);
    EXPECT_FALSE(plain.Down()); // GroupIndex 0 is never down
}

TEST(KemBUTTGroup, DoubleClickReportedOnlyWhileDown)
{
    TKemBUTT b;
    b.resize(20, 20);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QSignalSpy dbl(&b, &TKemBUTT::DblClick);
    QTest::mouseDClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dbl.count(), 0);
    b.SetGroupIndex(3);
    b.SetDown(true);
    QTest::mouseDClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dbl.count(), 1);
}

TEST(KemBUTTGroup, TheCaptionsAcceleratorClicks)
{
    QWidget form;
    form.resize(100, 60);
    auto *b = new TKemBUTT(&form);
    b->setGeometry(0, 0, 60, 30);
    b->SetCaption(QStringLiteral("&Go"));
    auto *disabled = new TKemBUTTT(&form);
    disabled->setGeometry(0, 30, 60, 30);
    disabled->SetCaption(QStringLiteral("&Hold"));
    disabled->setEnabled(false);
    QSignalSpy clicks(b, &TKemBUTT::clicked), none(disabled, &TKemBUTTT::clicked);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QTest::keyClick(&form, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(&form, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(b->State(), TKemSpeedButton::TButtonState::bsUp);
}
