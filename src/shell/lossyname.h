// Names a file dialog could list only with losses (not UTF-8): they cannot be
// opened from the dialog, and the user is told why instead of nothing happening.
#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// Shows the message for the names among files that the dialog decoded with
// losses and that cannot be found under that spelling; returns the others.
QStringList FilterLossyNames(const QStringList &files);

} // namespace shell
