// Colours stored as 32-bit numbers with red in the lowest byte (0x00BBGGRR), the
// form the windows' designs give them in; the one place that decodes them.
#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace packs {

using TColor = std::uint32_t;

constexpr TColor MakeColor(int red, int green, int blue)
{
    return TColor(red & 0xFF) | TColor(green & 0xFF) << 8 | TColor(blue & 0xFF) << 16;
}
constexpr int RedOf(TColor c)
{
    return int(c & 0xFF);
}
constexpr int GreenOf(TColor c)
{
    return int(c >> 8 & 0xFF);
}
constexpr int BlueOf(TColor c)
{
    return int(c >> 16 & 0xFF);
}

inline QColor fromBgr(TColor bgr)
{
    return QColor(RedOf(bgr), GreenOf(bgr), BlueOf(bgr));
}

// The colours the windows share.
inline constexpr TColor kLightGrey = MakeColor(205, 205, 205); // 13487565: panels and frames
inline constexpr TColor kGrey = MakeColor(128, 128, 128);      // 8421504: the darker panels
inline constexpr TColor kSilver = MakeColor(192, 192, 192);    // 12632256: the key frames
inline constexpr TColor kPaleCyan = MakeColor(225, 255, 249);  // 16383969: lit segments, labels
inline constexpr TColor kPaleMint = MakeColor(222, 254, 242);  // 15924958: the link labels

// System colours: with the highest bit set, the low byte names one of the
// desktop's colours, which the widget's palette gives.
inline constexpr TColor clSystemColor = 0x80000000u;
inline constexpr TColor clWindow = 0x80000005u;
inline constexpr TColor clWindowText = 0x80000008u;
inline constexpr TColor clHighlight = 0x8000000Du;
inline constexpr TColor clHighlightText = 0x8000000Eu;
inline constexpr TColor clBtnFace = 0x8000000Fu;
inline constexpr TColor clBtnShadow = 0x80000010u;
inline constexpr TColor clGrayText = 0x80000011u;
inline constexpr TColor clBtnText = 0x80000012u;
inline constexpr TColor clBtnHighlight = 0x80000014u;
inline constexpr TColor cl3DDkShadow = 0x80000015u;
inline constexpr TColor cl3DLight = 0x80000016u;
inline constexpr TColor clInfoText = 0x80000017u;
inline constexpr TColor clInfoBk = 0x80000018u;

constexpr bool IsSystemColor(TColor c)
{
    return (c & clSystemColor) != 0;
}

// What a colour looks like on screen: plain colours as they are, system
// colours from the widget's palette.
QColor ResolveColor(TColor c, const QPalette &palette);

} // namespace packs
