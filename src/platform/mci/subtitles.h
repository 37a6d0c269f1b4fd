// The subtitle files that play with a medium. Subtitles come in the code page
// of whoever made them (GBK, Big5, Windows' Western or Cyrillic pages,
// Shift-JIS, ...) without any mark, and the engine takes one code page for
// all of them and guesses wrong on short texts: the player reads each file by
// the encoding its bytes show and hands the engine UTF-8.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mci {

// The font subtitles are drawn in; characters it lacks come from the fonts
// the system finds for them.
inline constexpr const char *kSubtitleFont = "WenQuanYi Micro Hei";

// The subtitle files that go with media: beside it, named as it is with a
// subtitle extension, a language part allowed ("film.chs.srt"); a VobSub's
// pictures (".sub") only through its index (".idx").
QStringList subtitlesBeside(const QString &media);

// The subtitle files beside media as the engine is to load them, all text in
// UTF-8: a file in UTF-8 as it is; a text file in another encoding (decided by
// textcodec, UTF-16 included, whose reading in the engine loses the first
// character of each cue) copied as UTF-8 into the user's runtime folder under
// its own name; a file that is not text (a VobSub's pictures) as it is.
QStringList subtitlesForEngine(const QString &media);

} // namespace mci
