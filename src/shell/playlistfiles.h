// Play-list files (.m3u, .m3u8, .pls) among the names given to be played:
// each is read into its entries, in its place, so that a list plays as a
// list of files does.
#pragma once

#include <QStringList>

namespace shell {

// The names with every play-list file among them read into its entries; the
// others as they stand. A list that gives nothing to play adds a "name：why"
// line to problems, as a launch tells a name it cannot play.
QStringList OpenPlayLists(const QStringList &files, QStringList *problems);

// Whether any of the names is a play-list file.
bool NamesPlayList(const QStringList &files);

} // namespace shell
