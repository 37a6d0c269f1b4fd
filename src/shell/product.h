// Facts about the product that more than one window shows.
#pragma once

namespace shell {

// The maker's product page, opened by the web items and the two labels of
// the status display.
inline constexpr char kProductPage[] = "https://zantor.example/";

} // namespace shell
