/*
 * Checks the LCD display's digit formatting, its minimum digit count, the colours it paints its
 * segments, and fromBgr's byte order. The paint fixture mirrors a two-digit, 33 by 25 display with
 * lit, grey unlit and black background colours. segmentColour samples each segment at the centre
 * of its polygon's bounding box, so lit and unlit tests do not depend on anti-aliased edges.
 */
#include "packs/colors.h"
#include "packs/lcddisplay.h"

#include <QImage>
#include <gtest/gtest.h>

#include <climits>

namespace {

struct DigitCase
{
    int value;
    int numDigits;
    const char *shown;
};

class LcdDigitString : public ::testing::TestWithParam<DigitCase>
{
};

TEST_P(LcdDigitString, PadsWithZerosAndKeepsLeadingDigits)
{
    const DigitCase c = GetParam();
    EXPECT_EQ(lcd::digitString(c.value, c.numDigits), QString::fromLatin1(c.shown));
}

// Short values are padded with zeros, and long ones keep their leading digits: 150 in two digits
// is "15" and INT_MAX in three is "214". A negative value shows one dash per digit, and zero
// digits give an empty string.
INSTANTIATE_TEST_SUITE_P(Table, LcdDigitString,
                         ::testing::Values(DigitCase{5, 2, "05"}, DigitCase{0, 2, "00"},
                                           DigitCase{59, 2, "59"}, DigitCase{150, 2, "15"},
                                           DigitCase{150000, 2, "15"}, DigitCase{7, 1, "7"},
                                           DigitCase{123, 4, "0123"}, DigitCase{INT_MAX, 3, "214"},
                                           DigitCase{-1, 2, "--"}, DigitCase{-150, 3, "---"},
                                           DigitCase{5, 0, ""}));

// Zero and negative counts are both raised to 1.
TEST(LcdDisplay, NumDigitsIsAtLeastOne)
{
    TLcdDisplay lcd;
    lcd.SetNumDigits(0);
    EXPECT_EQ(lcd.NumDigits(), 1);
    lcd.SetNumDigits(-3);
    EXPECT_EQ(lcd.NumDigits(), 1);
}

// The control panel's displays: 2 digits of 13 x 23 in a 33 x 25 widget.
class LcdPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lcd.resize(33, 25);
        // As checked in the fromBgr test below, 16383969 gives the lit colour (225, 255, 249).
        lcd.SetLitColor(packs::fromBgr(16383969));
        lcd.SetUnlitColor(QColor(128, 128, 128));
        lcd.SetBackgroundColor(Qt::black);
    }

    QColor segmentColour(const QImage &image, int digit, int segment) const
    {
        const auto polygons = lcd::segmentPolygons(lcd.DigitRect(digit));
        const QPointF at = polygons[std::size_t(segment)].boundingRect().center();
        // The pixel whose square holds the centre, away from anti-aliased edges.
        return image.pixelColor(int(at.x()), int(at.y()));
    }

    TLcdDisplay lcd;
};

TEST_F(LcdPaint, PanelDigitsFitInsideTheWidget)
{
    EXPECT_GE(lcd.DigitRect(0).left(), 0);
    EXPECT_GE(lcd.DigitRect(0).top(), 0);
    EXPECT_LE(lcd.DigitRect(1).right(), 33);
    EXPECT_LE(lcd.DigitRect(1).bottom(), 25);
    // Both digit rectangles stay inside the 33 by 25 widget, and digit 0 ends before digit 1
    // begins.
    EXPECT_LT(lcd.DigitRect(0).right(), lcd.DigitRect(1).left());
}

TEST_F(LcdPaint, SegmentsTakeLitOrUnlitColour)
{
    const QColor lit(225, 255, 249);
    const QColor unlit(128, 128, 128);
    struct Case
    {
        int value;
        int digit;
        int segment; // 0 = a (top) ... 6 = g (middle)
        QColor expected;
    };
    // A value of -4 lights only the middle segment of both digits, as dashes. 80 leaves digit 1's
    // middle unlit as a zero, and 17 lights segment b but not a or e of its 1.
    const Case cases[] = {
        {80, 0, 6, lit},   {80, 1, 6, unlit}, {80, 1, 0, lit}, {17, 0, 0, unlit}, {17, 0, 1, lit},
        {17, 0, 4, unlit}, {17, 1, 0, lit},   {-4, 0, 6, lit}, {-4, 1, 6, lit},   {-4, 0, 0, unlit},
        {-4, 1, 2, unlit}, {23, 1, 5, unlit}, {23, 1, 1, lit}, {23, 0, 4, lit},   {23, 0, 2, unlit},
    };
    for (const Case &c : cases) {
        lcd.SetValue(c.value);
        const QImage image = lcd.grab().toImage();
        EXPECT_EQ(segmentColour(image, c.digit, c.segment), c.expected)
            << "value " << c.value << " digit " << c.digit << " segment " << c.segment;
        // The corner pixel stays the black background whatever the value.
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    }
}

TEST(Colors, FromBgrPutsRedInTheLowestByte)
{
    // Red comes from the lowest byte and blue from the third: 0xFF is pure red and 0xFF0000 pure
    // blue.
    EXPECT_EQ(packs::fromBgr(16383969), QColor(225, 255, 249));
    EXPECT_EQ(packs::fromBgr(13487565), QColor(205, 205, 205));
    EXPECT_EQ(packs::fromBgr(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(packs::fromBgr(0x00FF0000), QColor(0, 0, 255));
}

} // namespace
