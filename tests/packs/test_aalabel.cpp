/*
 * Renders a TAALabel over a green, self-filling parent and checks the resulting pixels. The checks
 * cover ink confined to the text, a shadow that is the text shifted by its offset, and a gradient
 * that runs red to blue down the text. SetUp gives the label a bold 30-pixel font, a caption and
 * black text. Every render grabs the parent, so the green shows wherever the label paints nothing.
 */
#include "packs/aalabel.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The label on a pure green parent, rendered as the parent shows it.
class AALabel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QPalette green = parent.palette();
        green.setColor(QPalette::Window, kBackground);
        parent.setPalette(green);
        parent.setAutoFillBackground(true);
        parent.resize(200, 50);
        QFont font("DejaVu Sans");
        font.setPixelSize(30);
        font.setBold(true);
        label->SetFont(font);
        label->SetCaption("MEDIA CD");
        label->SetColor(Qt::black);
        label->resize(200, 50);
    }

    // Grabbing the parent rather than the label includes the green fill behind the text.
    // Converting to ARGB32 gives pixelColor one fixed format to compare against.
    QImage render() { return parent.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    // Box of the pixels for which pred holds.
    template <typename Pred> static QRect pixelsWhere(const QImage &image, Pred pred)
    {
        // Uniting a null QRect with another rect yields the other rect, so the first match sets
        // the box. An image with no match returns an empty rect.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (pred(image.pixelColor(x, y)))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    static constexpr QColor kBackground{0, 255, 0};
    // Every non-green pixel counts as ink, so anti-aliased edge pixels are included.
    static bool inked(const QColor &c) { return c != kBackground; }

    QWidget parent;
    // The label is owned and deleted by parent. It is declared after parent, so parent already
    // exists when this initialiser passes its address.
    TAALabel *label = new TAALabel(&parent);
};

TEST_F(AALabel, PaintsOnlyTheTextOverItsParent)
{
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(0, 0), kBackground);
    EXPECT_EQ(image.pixelColor(199, 49), kBackground);
    // A width above 60 pixels shows that the caption itself was drawn, not a stray pixel.
    EXPECT_GT(pixelsWhere(image, inked).width(), 60);
    EXPECT_FALSE(
        pixelsWhere(image, [](const QColor &c) { return c == QColor(Qt::black); }).isEmpty());
}

TEST_F(AALabel, ShadowIsTheTextMovedByItsOffsetInItsColour)
{
    const QImage plain = render();
    const QRect plainInk = pixelsWhere(plain, inked);
    label->SetShadowColor(Qt::red);
    for (const QPoint offset : {QPoint(1, 1), QPoint(4, 3)}) {
        label->SetShadowOffsetX(offset.x());
        label->SetShadowOffsetY(offset.y());
        const QImage image = render();
        // With positive offsets the ink box grows only to the right and downwards. For example, an
        // offset of (4, 3) makes it 4 pixels wider and 3 pixels taller.
        EXPECT_EQ(pixelsWhere(image, inked), plainInk.adjusted(0, 0, offset.x(), offset.y()));
        int shadowPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::red)) {
                    ++shadowPixels;
                    const QPoint text = QPoint(x, y) - offset;
                    // Every pure red pixel, moved back by the offset, must land on pure black text
                    // in the plain render. The ASSERT stops the test at the first mismatch.
                    ASSERT_EQ(plain.pixelColor(text), QColor(Qt::black)) << x << "," << y;
                }
        EXPECT_GT(shadowPixels, 0);
    }
}

TEST_F(AALabel, GradientRunsFromTopToBottomOfTheText)
{
    label->SetGradient(true);
    label->SetGradientStartColor(Qt::red);
    label->SetGradientEndColor(Qt::blue);
    const QImage image = render();
    const QRect ink = pixelsWhere(image, inked);
    // Pixels wholly inside a glyph carry no green from the background.
    auto solidInRow = [&](int y) {
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (image.pixelColor(x, y).green() == 0)
                return image.pixelColor(x, y);
        return QColor();
    };
    // The rows one inside the ink box are used because its outermost rows may hold only
    // anti-aliased edges.
    const QColor top = solidInRow(ink.top() + 1);
    const QColor bottom = solidInRow(ink.bottom() - 1);
    ASSERT_TRUE(top.isValid() && bottom.isValid());
    // The thresholds of 200 and 55 require the top to be mostly red and the bottom mostly blue,
    // allowing for the colour to move across the text's height.
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 55);
    EXPECT_GT(bottom.blue(), 200);
    EXPECT_LT(bottom.red(), 55);
}

} // namespace
