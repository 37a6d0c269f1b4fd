// Cue sheets: the few lines that name a disc image's data files (or an
// album's audio files), where each track starts in them and, as the sheet's
// own CD-Text, the titles and performers of the disc and its tracks.
// Sheets come from any system: text that is not UTF-8 is read as GB18030.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace drives {

// A cue sheet is a few lines; a larger file is not one.
inline constexpr qint64 kMaxCueBytes = 64 * 1024;

struct CueTrack
{
    int number = 0;
    QString title, performer;
    // Where INDEX 01 puts the track's start: a file of dataFiles, and the
    // sectors (1/75 s) into it; -1 when the sheet gives none. The pre-gap
    // (INDEX 00) is the sound before it, which ends the track before.
    int file = -1;
    qint32 start = -1;
    bool operator==(const CueTrack &) const = default;
};

struct CueSheet
{
    // The "FILE" lines' files, as paths in the sheet's folder. A name the
    // sheet spells in GBK for a file whose name is those bytes is given as
    // names::FromBytes gives it.
    QStringList dataFiles;
    // Every FILE line names an audio file (WAVE, MP3, FLAC...): decoded, not
    // read as raw sectors (BINARY, MOTOROLA, no type, or a .bin/.img/.raw file).
    bool audioFiles = false;
    QString title, performer; // of the disc
    QList<CueTrack> tracks;   // in the sheet's order
    bool operator==(const CueSheet &) const = default;
};

// The sheet in bytes, its files taken to lie in folder.
CueSheet ParseCue(const QByteArray &bytes, const QString &folder);

// The sheet at path; empty when it cannot be read or is larger than
// kMaxCueBytes.
CueSheet ReadCue(const QString &path);

} // namespace drives
