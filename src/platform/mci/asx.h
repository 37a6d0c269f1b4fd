// .ASX play lists: the entries they name, nested lists expanded.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mci {

// True for a name the player reads as an .ASX list (by its extension).
bool IsAsx(const QString &name);

// Entries of an .ASX list in order; nested lists are expanded up to maxDepth
// levels; local paths are taken relative to the list's folder. Only ordinary
// files of at most 4 MiB are read as lists, and a list that names one of the
// lists it is nested in (itself included) is skipped there. At most
// kMaxListEntries entries are kept (the first ones) and kMaxListReads list
// files read, so lists that name each other many times over end quickly.
inline constexpr int kMaxListEntries = 10000;
inline constexpr int kMaxListReads = 1000;
QStringList ParseAsx(const QString &path, int maxDepth = 8);
// The same for a list's bytes, as if read from a file in folder.
QStringList ParseAsxText(const QByteArray &bytes, const QString &folder, int maxDepth = 8);

} // namespace mci
