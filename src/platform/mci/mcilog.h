// Logging of every command the service handles (category zantor.mci).
#pragma once

#include <QLoggingCategory>
#include <QString>

#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcMci)

namespace mci {
// The members of a command's record that the command's flags make meaningful.
QString describeMembers(std::uint32_t command, std::uint32_t flags, const void *parms);
} // namespace mci
