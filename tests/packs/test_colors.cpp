// Colours as the designs store them: system colours resolved through the palette.
#include "packs/colors.h"

#include <QPalette>
#include <gtest/gtest.h>

namespace {

using namespace packs;

TEST(Colors, SystemColoursComeFromThePalette)
{
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(1, 2, 3));
    pal.setColor(QPalette::Dark, QColor(4, 5, 6));
    EXPECT_EQ(ResolveColor(clBtnFace, pal), QColor(1, 2, 3));
    EXPECT_EQ(ResolveColor(clBtnShadow, pal), QColor(4, 5, 6));
    EXPECT_EQ(ResolveColor(MakeColor(10, 20, 30), pal), QColor(10, 20, 30));
}

} // namespace
