// What the engine's answers mean to a media device: the error an open that
// failed reports, and the audio filters that let the chosen channels through
// and pace sound written to a file.
#pragma once

#include "mci.h"

#include <QByteArray>
#include <QString>

namespace mci {

// Why an entry could not be opened, from the engine's error and what it logged
// while trying (addresses: every entry was a network address).
MCIERROR errorFromEndFile(int engineError, const QString &log, bool addresses);

// The engine's audio filter chain: the channels let through (nothing for
// both) and, when `paced`, a clock that holds the sound back to real time.
// The engine's file output takes sound as fast as it is decoded; paced, a
// file fills as a speaker would play it. Empty when nothing is to be done.
QByteArray audioFilters(bool leftOn, bool rightOn, bool paced);

} // namespace mci
