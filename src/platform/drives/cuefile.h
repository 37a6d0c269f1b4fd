// Where the file a cue sheet's FILE line names lies, as rippers leave sheets:
// written on Windows (backslash folders, a drive letter or another machine's
// absolute path), in a code page of their own, naming "album.wav" beside the
// "album.flac" it was later packed into, or in another letter case.
#pragma once

#include <QByteArray>
#include <QString>

namespace drives {

// The path of the file named by name (the FILE line's bytes, in the sheet's
// encoding) for a sheet in folder. Tried in turn: the name's readings (the
// sheet's encoding first, then the others it decodes in, then its bytes as
// they stand), each as a path under folder with backslashes as folders, then
// its trailing parts down to the last name alone; each part matched exactly,
// else in any letter case; an audio file's last name, else, by the same base
// name with another audio extension. A name found under its own bytes (a GBK
// name) is given as names::FromBytes gives it. Where nothing is found, the
// name as the sheet reads it, under folder.
QString LocateCueFile(const QString &folder, const QByteArray &name, const QByteArray &encoding,
                      bool audio);

} // namespace drives
