// What a media file says of itself in its tags (ID3v1 and ID3v2, Vorbis
// comments, APE, MP4, RIFF INFO, ASF): the song's title, artist and album,
// and the lyrics stored in it. Read with TagLib; text that a tag claims is
// Latin-1 (ID3v1, RIFF INFO, ID3v2 frames so marked) is often GBK from older
// Chinese tools, and is decided per frame by textcodec.
#pragma once

#include <QString>

#include <vector>

namespace mediatags {

struct TimedText
{
    qint64 timeMs = 0;
    QString text;
};

struct Tags
{
    QString title, artist, album; // empty where the file has none
    // Synchronised lyrics (ID3v2 SYLT): one entry per line, in the file's
    // order, syllables of a karaoke frame joined into their lines.
    std::vector<TimedText> syncedLyrics;
    // Lyrics as plain text (ID3v2 USLT, a LYRICS or UNSYNCEDLYRICS field),
    // as stored; whether it holds time tags is for its reader to see.
    QString lyricsText;
    bool isEmpty() const
    {
        return title.isEmpty() && artist.isEmpty() && album.isEmpty() && syncedLyrics.empty() &&
               lyricsText.isEmpty();
    }
};

// Whatever is read stays within these, whatever the file holds.
inline constexpr qsizetype kMaxFieldChars = 200;
inline constexpr std::size_t kMaxSyncedLines = 20000;
inline constexpr qsizetype kMaxLyricsChars = 1024 * 1024;

// The tags of a local file; empty for what is not a plain file, or holds no
// tags TagLib knows.
Tags Read(const QString &path);

} // namespace mediatags
