// What the engine's answers mean to a media device: the error an open that
// failed reports.
#pragma once

#include "mci.h"

#include <QString>

namespace mci {

// Why an entry could not be opened, from the engine's error and what it logged
// while trying (addresses: every entry was a network address).
MCIERROR errorFromEndFile(int engineError, const QString &log, bool addresses);

} // namespace mci
