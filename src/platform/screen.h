// Screen metrics: the size of the whole primary screen, the work area and any
// panels included.
#pragma once

#include <QSize>

#include <optional>

namespace screen {

QSize size();

// Tests fix the size here (std::nullopt returns to the real screen).
void setSizeForTesting(std::optional<QSize> size);

} // namespace screen
