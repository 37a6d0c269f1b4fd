// Text from files and discs made on other systems (subtitles, cue sheets,
// play lists, tags): the bytes rarely say their encoding. Every reader of such
// text decides it here, by one rule: UTF-8 (or UTF-16 with its mark) where the
// bytes are that; a short text by what its readings give (common Chinese in
// GB18030 or Big5, words of one script in a single-byte code page:
// textreadings); otherwise the charset detector, preferring GB18030 (or Big5)
// only where the detector is unsure and the bytes read as common Chinese.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace textcodec {

// The encoding of bytes, as a name both iconv and the toolkit know:
// "UTF-8" (also for plain ASCII and for UTF-8 cut off inside a character),
// "UTF-16LE" or "UTF-16BE" after their mark, "GB18030", "BIG5",
// "WINDOWS-1252" (for Latin-1 too), "WINDOWS-1251", "SHIFT_JIS", "UHC", ...
QByteArray Detect(const QByteArray &bytes);

// bytes read in the encoding Detect gives; a byte-order mark is dropped.
QString Decode(const QByteArray &bytes);

// bytes read in the given encoding (a name Detect gives); a byte-order mark
// is dropped, and an unknown name reads as GB18030.
QString DecodeAs(const QByteArray &bytes, const QByteArray &encoding);

// A short name (a file name, a disc's title, a tag): UTF-8 where valid, a
// byte-order mark dropped, otherwise the likeliest of its readings, and
// GB18030 (which covers GBK) where none reads as a text.
QString DecodeName(const QByteArray &bytes);

// Every reading of a name's bytes that decodes without loss, the likeliest
// first (UTF-8 where valid): the names to look a file up by when the name was
// written on another system.
QStringList Readings(const QByteArray &bytes);

} // namespace textcodec
