// The text encoding of the subtitle files that play with a medium. Subtitles
// come in the code page of whoever made them (GBK, Big5, Windows' Western or
// Cyrillic pages, Shift-JIS, ...) without any mark; the engine's own guess
// fails on short texts, so the player picks the encoding it is to fall back on
// when a file is not UTF-8.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mci {

// The font subtitles are drawn in; characters it lacks come from the fonts
// the system finds for them.
inline constexpr const char *kSubtitleFont = "WenQuanYi Micro Hei";

// The encoding of a subtitle file's bytes, as textcodec::Detect gives it
// ("UTF-8", "UTF-16LE", "GB18030", "BIG5", "WINDOWS-1252", ...).
QByteArray subtitleEncoding(const QByteArray &bytes);

// The text subtitle files the engine loads with media: beside it, named as it
// is with a subtitle extension, a language part allowed ("film.chs.srt").
QStringList subtitlesBeside(const QString &media);

// The encoding for media's subtitles: that of the first file beside it that
// is neither UTF-8 nor marked UTF-16 (which the engine tells by itself);
// "GB18030" when there is none.
QByteArray subtitleEncodingFor(const QString &media);

} // namespace mci
