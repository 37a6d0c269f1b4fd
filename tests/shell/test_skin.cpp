// The control panel's finished look: the moulded plate, the title plate and
// its door, the twelve keys and their pictures, on rendered pixels.
#include "controls/KemBUTTF.h"
#include "controls/KemBUTTFT.h"
#include "controls/kemjmbkf.h"
#include "panelfixture.h"
#include "shell/MB001.h"
#include "shell/skin.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class SkinTest : public PanelFixture
{
protected:
    SkinTest() : PanelFixture(1000) {}
    TMbFm *panel() { return forms.MbFm(); }

    struct Key
    {
        const char *name;
        TKemSpeedButton *key;
        bool windowed;
        QSize glyph;
    };
    std::vector<Key> keys()
    {
        std::vector<Key> all;
        const char *transport[] = {"play", "previous", "pause",    "stop",
                                   "next", "step",     "stepback", "playlist"};
        for (int n = 1; n <= 8; ++n)
            all.push_back({transport[n - 1], panel()->KemBUTT(n), true, {33, 27}});
        all.push_back({"channel", panel()->KemBUTT9(), true, {31, 22}});
        all.push_back({"function", panel()->KemBUTT11(), true, {31, 22}});
        all.push_back({"power", panel()->KemBUTTT1(), false, {60, 34}});
        all.push_back({"door", panel()->KemBUTTT2(), false, {49, 25}});
        return all;
    }
};

int Grey(const QImage &img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
    return c.red();
}

TEST_F(SkinTest, TheTwelveKeysShareTheirSettingsAndCarryTheirPictures)
{
    for (const Key &k : keys()) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.key, nullptr);
        EXPECT_EQ(qobject_cast<TKemBUTT *>(k.key) != nullptr, k.windowed);
        EXPECT_EQ(qobject_cast<TKemBUTTT *>(k.key) != nullptr, !k.windowed);
        EXPECT_TRUE(k.key->Flat());
        EXPECT_EQ(k.key->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(k.key->Color1(), speedbutton::clBlack);
        EXPECT_EQ(k.key->Color2(), speedbutton::clRed);
        EXPECT_EQ(k.key->Color3(), speedbutton::clGray);
        EXPECT_EQ(k.key->Color4(), speedbutton::clWhite);
        EXPECT_FALSE(k.key->KemJBF());
        EXPECT_FALSE(k.key->KemVertical());
        EXPECT_TRUE(k.key->Caption().isEmpty());
        EXPECT_EQ(k.key->NumGlyphs(), 1);
        EXPECT_EQ(k.key->Glyph().deviceIndependentSize().toSize(), k.glyph);
    }
    EXPECT_EQ(panel()->Image1()->size(), QSize(108, 19));
    EXPECT_EQ(panel()->Image1()->pos(), QPoint(479, 12));
}

// The panels on the plate, sampled where none of their controls lies.
TEST_F(SkinTest, ThePanelsAreGreySilverOrThePlatesGrey)
{
    const QImage img = panel()->KemJMBK1()->grab().toImage();
    struct Spot
    {
        const char *panel;
        QPoint at;
        int level;
    };
    const Spot spots[] = {
        {"Panel5, left of the title plate", {90, 30}, 128},
        {"Panel5, under the title plate", {150, 45}, 128},
        {"Panel8, right of the door key", {291, 30}, 128},
        {"Panel9, under the volume groove", {398, 57}, 128},
        {"Panel10, under the position groove", {559, 58}, 128},
        {"Panel11, under the two small keys", {440, 36}, 192},
        {"Panel7, under the transport keys", {409, 94}, 192},
        {"the plate itself", {295, 50}, 205},
    };
    for (const Spot &s : spots) {
        SCOPED_TRACE(s.panel);
        EXPECT_EQ(Grey(img, s.at.x(), s.at.y()), s.level);
    }
}

// A key's face is the system's button face, whatever panel it sits on.
TEST_F(SkinTest, EveryWindowedKeyFillsItsFaceWithTheSystemButtonFace)
{
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (const Key &k : keys()) {
        if (!k.windowed)
            continue;
        SCOPED_TRACE(k.name);
        const QImage img = k.key->grab().toImage();
        EXPECT_EQ(img.pixelColor(0, 0), face);
        EXPECT_EQ(img.pixelColor(k.key->width() - 1, 0), face);
    }
}

// Darkness of each column of a key's symbol: the sum, over the rows, of how
// much darker than the key's face a pixel is. The key's shaded edges stay out.
std::vector<int> ColumnInk(const QImage &glyph)
{
    const int face = qGray(glyph.pixel(glyph.width() / 2, 3));
    std::vector<int> ink(glyph.width(), 0);
    for (int x = 2; x < glyph.width() - 2; ++x)
        for (int y = 4; y < glyph.height() - 4; ++y)
            ink[x] += std::max(0, face - 40 - qGray(glyph.pixel(x, y)));
    return ink;
}

// Next is a triangle pointing at a bar on its right, previous a bar on the
// left of a triangle pointing at it: the triangle's tip, its palest column,
// lies beside the bar on that side.
TEST_F(SkinTest, NextAndPreviousKeysShowTheirBarOnTheRightSide)
{
    struct Case
    {
        const char *name;
        TKemSpeedButton *key;
        int barSide; // +1 right of the tip, -1 left of it
    };
    const Case cases[] = {{"next", panel()->KemBUTT(5), +1}, {"previous", panel()->KemBUTT(2), -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> ink = ColumnInk(c.key->Glyph().toImage());
        int first = -1, last = -1;
        for (int x = 0; x < int(ink.size()); ++x)
            if (ink[x] > 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        ASSERT_GE(first, 0) << "no symbol";
        const int top = *std::max_element(ink.begin(), ink.end());
        // The tip: the palest column strictly inside the symbol.
        int tip = first + 1;
        for (int x = first + 1; x < last; ++x)
            if (ink[x] < ink[tip])
                tip = x;
        ASSERT_LT(ink[tip], top / 2);
        EXPECT_GT(ink[tip + c.barSide], top * 3 / 4) << "tip at " << tip;
        EXPECT_LT(ink[tip - c.barSide], top * 3 / 4) << "tip at " << tip;
    }
}

TEST_F(SkinTest, ThePlateHasSevenRaisedLinesAndNoOuterBevel)
{
    TKemJMBK *plate = panel()->KemJMBK1();
    EXPECT_TRUE(plate->KemSZT());
    EXPECT_FALSE(plate->SFYD());
    EXPECT_EQ(plate->Color(), 13487565u);
    const QImage img = plate->grab().toImage();
    ASSERT_EQ(img.size(), QSize(598, 110));
    // Column 300 and row 50 cross no control near the edges.
    for (int i = 0; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Grey(img, 300, i), 205 + 10 + i);           // top: d = -10 - i
        EXPECT_EQ(Grey(img, 300, 109 - i), 205 - 46 + 3 * i); // bottom: d = 46 - 3i
        EXPECT_EQ(Grey(img, i, 50), 205 - 22 + 3 * i);        // left: d = 22 - 3i
        EXPECT_EQ(Grey(img, 597 - i, 50), 205 - 36 + 3 * i);  // right: d = 36 - 3i
    }
    EXPECT_EQ(Grey(img, 300, 7), 205);
    EXPECT_EQ(Grey(img, 7, 50), 205);
    // The corner no line reaches shows the fill, not a platform bevel's shadow.
    EXPECT_EQ(Grey(img, 597, 109), 205);

    TKemJMBK *title = panel()->KemJMBK2();
    EXPECT_EQ(title->font().pixelSize(), 13);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), packs::fromBgr(13427694));
}

TEST_F(SkinTest, TheDoorWidensTheTitlePlateToFiveLinesAndBack)
{
    TKemBUTTT *door = panel()->KemBUTTT2();
    // Bottom edge, halfway across: below the "MEDIA CD" lettering.
    auto bottomLines = [&](int count) {
        const QImage img = panel()->Panel6()->grab().toImage();
        std::vector<int> levels;
        for (int i = 0; i < count; ++i)
            levels.push_back(Grey(img, img.width() / 2, img.height() - 1 - i));
        return std::make_pair(img.size(), levels);
    };
    // Raised bottom ring i is 205 - (46 - 3i); past the last ring the fill shows.
    const auto closed = bottomLines(5);
    EXPECT_EQ(closed.first, QSize(131, 29));
    EXPECT_EQ(closed.second, (std::vector<int>{159, 162, 165, 168, 205}));

    door->click();
    const auto open = bottomLines(6);
    EXPECT_EQ(open.first, QSize(140, 31));
    EXPECT_EQ(open.second, (std::vector<int>{159, 162, 165, 168, 171, 205}));

    door->click();
    EXPECT_EQ(bottomLines(5), closed);
}

TEST_F(SkinTest, HoveringAKeyChangesNothingPressingMovesItsPictureOnePixel)
{
    forms.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
    for (const Key &k : keys()) {
        SCOPED_TRACE(k.name);
        // The keys that paint on their parent are seen through it.
        QWidget *surface = k.windowed ? static_cast<QWidget *>(k.key) : k.key->parentWidget();
        const QPoint origin = k.windowed ? QPoint() : k.key->pos();
        auto look = [&] { return surface->grab().toImage(); };
        const QImage up = look();

        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), k.key->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(k.key, &enter);
        EXPECT_TRUE(k.key->Hovered());
        EXPECT_EQ(look(), up);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(k.key, &leave);
        EXPECT_EQ(look(), up);

        // Mouse events straight to the key: its handler is not wanted here.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3),
                          k.key->mapToGlobal(QPointF(3, 3)), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(k.key, &press);
        const QImage down = look();
        // Inside the key's edge every pixel shows what was one up and to the left.
        int mismatched = 0;
        for (int y = 2; y < k.key->height() - 2; ++y)
            for (int x = 2; x < k.key->width() - 2; ++x)
                if (down.pixel(origin + QPoint(x + 1, y + 1)) != up.pixel(origin + QPoint(x, y)))
                    ++mismatched;
        EXPECT_EQ(mismatched, 0);
        EXPECT_NE(down, up);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-50, -50),
                            k.key->mapToGlobal(QPointF(-50, -50)), Qt::LeftButton, Qt::NoButton,
                            {});
        QApplication::sendEvent(k.key, &release);
        EXPECT_EQ(look(), up);
    }
}

TEST(SkinPictures, EachIsDrawnAnewAtTwiceThePixels)
{
    const char *names[] = {"key-play",     "key-pause",       "key-stop",     "key-next",
                           "key-previous", "key-stepforward", "key-stepback", "key-playlist",
                           "key-plain",    "key-power",       "key-eject",    "made-in-china"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const QPixmap one = skin::Picture(QString::fromLatin1(name), 1);
        const QPixmap two = skin::Picture(QString::fromLatin1(name), 2);
        ASSERT_FALSE(one.isNull());
        EXPECT_EQ(one.devicePixelRatio(), 1);
        EXPECT_EQ(two.devicePixelRatio(), 2);
        EXPECT_EQ(two.size(), one.size() * 2);
        EXPECT_EQ(two.deviceIndependentSize().toSize(), one.size());
        // Not the small one blown up: shading and slanted edges take the finer grid.
        const QImage blown = one.toImage().scaled(two.size()).convertToFormat(QImage::Format_RGB32);
        EXPECT_NE(blown, two.toImage().convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_TRUE(skin::Picture(QStringLiteral("no-such-picture"), 1).isNull());
}

} // namespace
