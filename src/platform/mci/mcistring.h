// The command-string interface: a command string split into words and run
// against the string devices it names. Only the strings the program sends are
// understood; anything else gets an error code.
#pragma once

#include <QByteArray>
#include <QList>

namespace mci {

// The words of a command string: blanks and tabs separate, however many.
QList<QByteArray> SplitCommandString(const char *command);

} // namespace mci
