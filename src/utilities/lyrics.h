// Lyrics files (".lrc") as music collections keep them beside the songs:
// lines of text behind time tags ("[01:23.45]一句歌词"), a few tags naming the
// song, and an offset. Read as plain data; the windows decide how to show it.
#pragma once

#include "platform/mediatags.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace lyrics {

struct Line
{
    qint64 timeMs = 0; // as tagged; the offset is applied when a line is looked up
    QString text;      // may be empty: a pause between sung lines
};

struct Lyrics
{
    QString title, artist, album; // [ti:] [ar:] [al:]
    qint64 offsetMs = 0;          // [offset:]: positive shows every line that much sooner
    std::vector<Line> lines;      // sorted by time; lines of equal time keep their order
    bool isEmpty() const { return lines.empty(); }
};

// Whatever is read stays within these, whatever the file holds.
inline constexpr qsizetype kMaxBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxLines = 20000;
inline constexpr qsizetype kMaxTextChars = 200;

// The lyrics in a file's bytes: UTF-8 (with or without a byte order mark),
// UTF-16 with its mark, and GB18030 (which covers GBK) where the bytes are
// not UTF-8. Lines without a time tag are left out; a damaged file gives the
// lines that could be read.
Lyrics Parse(QByteArrayView bytes);

// The lyrics file that belongs to a medium: beside it, its name the medium's
// without the extension, plus ".lrc" in any letter case. An exact name wins
// over one that differs only in case. Empty when there is none or the medium
// is not a local file.
QString FindBeside(const QString &mediaPath);

// Reads at most kMaxBytes of a lyrics file (cut at a line end); nothing from
// what is not a plain file.
Lyrics ReadFile(const QString &path);

// The lyrics a song carries in its tags: its synchronised lines, or else
// lyrics text holding time tags, read as a lyrics file's text is. Text
// without time tags gives none: it cannot follow the song. The tags' title,
// artist and album name the song.
Lyrics FromTags(const mediatags::Tags &tags);

// The line to show at a play position: the last whose time has come, -1
// before the first.
int LineAt(const Lyrics &lyrics, qint64 positionMs);

// The play position at which LineAt next changes, going on from positionMs
// (before 0 when an offset moves the first line there); none when it no
// longer does.
std::optional<qint64> NextChangeMs(const Lyrics &lyrics, qint64 positionMs);

} // namespace lyrics
