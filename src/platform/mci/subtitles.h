// The text encoding of the subtitle files that play with a medium. Chinese
// subtitles are mostly GBK or Big5 without any mark; the engine's own guess
// fails on short texts, so the player picks the encoding it is to fall back on
// when a file is not UTF-8.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mci {

// "big5" for bytes that read as Big5 and cannot be GBK, "" for text that
// decides nothing (ASCII, UTF-8, UTF-16 with its mark), else "gb18030".
QByteArray subtitleEncoding(const QByteArray &bytes);

// The text subtitle files the engine loads with media: beside it, named as it
// is with a subtitle extension, a language part allowed ("film.chs.srt").
QStringList subtitlesBeside(const QString &media);

// The encoding for media's subtitles: the first file beside it that decides
// one; "gb18030" when none does.
QByteArray subtitleEncodingFor(const QString &media);

} // namespace mci
