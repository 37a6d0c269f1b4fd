// Colours stored as 32-bit numbers with red in the lowest byte (0x00BBGGRR), the
// form the windows' designs give them in; the one place that decodes them.
#pragma once

#include <QColor>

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

} // namespace packs
