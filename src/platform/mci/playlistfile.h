// Play-list files as music collections keep them: .m3u and .m3u8 (a name a
// line, "#" lines are comments and #EXTINF notes) and .pls ("File1=..."
// lines of an INI file). Read into the entries the play list window holds.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mci {

// True for a name read as a play-list file (by its extension, any case).
bool IsPlayListFile(const QString &name);

// The entries of a play-list file, in order. A local name is taken relative
// to the list's folder and given as a full path (an alias, as a command line
// gives one, where its bytes are not UTF-8); an entry that names no file is
// kept, as the list has it. Addresses stay addresses where the typed
// address's schemes allow them and are left out where not. A list named in
// a list is read in its place; one that names a list it is read inside (itself
// included) is skipped there. The text is UTF-8 where it is that (with or
// without a byte order mark), UTF-16 after its mark, else GB18030; a name the
// text gives in Chinese that is no file is also looked for by its GB18030
// bytes, as older systems named files. Only ordinary files of at most 4 MiB
// are read, at most kMaxPlayListReads of them, and at most kMaxPlayListEntries
// entries are kept.
inline constexpr int kMaxPlayListEntries = 10000;
inline constexpr int kMaxPlayListReads = 1000;
QStringList ReadPlayListFile(const QString &path);

// The same for a list's bytes, as if read from the file at listPath (whose
// extension says which form the bytes are in).
QStringList ParsePlayListFile(const QByteArray &bytes, const QString &listPath);

} // namespace mci
