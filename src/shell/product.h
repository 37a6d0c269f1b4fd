// Facts about the product that more than one window shows.
#pragma once

namespace shell {

// The maker's product page, opened by the web items and the two labels of
// the status display.
inline constexpr char kProductPage[] = "https://zantor.example/";

// The program's title (UTF-8): the display screen's and the full-screen window's.
inline constexpr char kProductTitle[] = "Zantor媒体播放器（3.0版）";

} // namespace shell
