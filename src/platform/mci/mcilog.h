// Logging of every command the service handles (category zantor.mci).
#pragma once

#include "mci.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcMci)

// clang-format off
// Log lines that other programs parse: bench/ (first-open timing, dropped frames) and
// tests/e2e (open finished, dropped frames). Reword them only together with those readers.
namespace mci::logline {
inline constexpr char kOpening[] = "opening";
inline constexpr char kOpenFlags[] = "open flags=";
inline constexpr char kFramesDropped[] = "frames dropped:";
inline constexpr char kCuedStarts[] = "cued element starts:";
}
// clang-format on

namespace mci {
// The members of a command's record that the command's flags make meaningful.
QString describeMembers(std::uint32_t command, std::uint32_t flags, const void *parms);

// The lines an open writes: one as it begins, one with its outcome.
void logOpenBegins(const MCI_OPEN_PARMS &p);
void logOpenEnded(std::uint32_t flags, const MCI_OPEN_PARMS &p, MCIERROR result);
// What a closing device dropped: output frames plus frames the decoder skipped.
void logFramesDropped(MCIDEVICEID device, std::int64_t frames);
// A cued element took over from the one before (MCI_CUE_NEXT).
void logCuedStarts(MCIDEVICEID device, const QString &element);
} // namespace mci
