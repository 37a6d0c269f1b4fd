// The engine's audio filter chain: the channels let through and the pace of
// sound written to a file.
#pragma once

#include <QByteArray>

namespace mci {

// The channels let through (nothing for both) and, when `paced`, a clock
// that holds the sound back to real time. The engine's file output takes
// sound as fast as it is decoded; paced, a file fills as a speaker would play
// it. Empty when nothing is to be done.
QByteArray audioFilters(bool leftOn, bool rightOn, bool paced);

} // namespace mci
