// File names that arrive as bytes (the command line, a drop) and may not be
// UTF-8: names from older systems and discs are often GBK.
#pragma once

#include <QByteArray>
#include <QString>

namespace names {

// The path for bytes from outside. Valid UTF-8 is decoded as it stands. Other
// bytes cannot travel as text through the toolkit and the engine, so they get
// an alias: a symbolic link in the user's private runtime folder to the bytes,
// named by the last component read as GB18030 (the extension kept). Falls
// back to the lossy decoding when no alias can be made.
QString FromBytes(const QByteArray &path);

// The name the user gave for a path, to show: an alias made by FromBytes reads
// as the path it stands for, each part as UTF-8 where it is valid and as
// GB18030 (which covers GBK) where not. Any other path is shown as it stands.
QString Shown(const QString &path);

// The bytes of the path a name stands for: an alias's target, or the name
// itself encoded.
QByteArray RealBytes(const QString &path);

// The file beside path (a path or an alias FromBytes made) named as it is up
// to its last "." and then suffix, in any letter case; an exact name wins over
// one that differs in case. Given as FromBytes gives a name (an alias where
// it is not UTF-8); empty when there is none.
QString Beside(const QString &path, QByteArrayView suffix);

// True when the toolkit decoded a name with losses (a file dialog's listing
// of a name that is not UTF-8): it holds the replacement character.
bool IsLossy(const QString &path);

} // namespace names
