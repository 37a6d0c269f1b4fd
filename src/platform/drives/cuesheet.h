// Cue sheets: the few lines that name a disc image's data files (or an
// album's audio files), where each track starts in them and, as the sheet's
// own CD-Text, the titles and performers of the disc and its tracks.
// Sheets come from any system: UTF-8 or UTF-16 with its mark where they are
// that, else the encoding the sheet's bytes show (textcodec); their FILE
// names are looked for as cuefile says.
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
    // The "FILE" lines' files, where LocateCueFile finds them. A name the
    // sheet spells in GBK for a file whose name is those bytes is given as
    // names::FromBytes gives it.
    QStringList dataFiles;
    // Every FILE line names an audio file (WAVE, MP3, FLAC...): decoded, not
    // read as raw sectors (BINARY, MOTOROLA, no type, or a .bin/.img/.raw
    // file). A mixed-mode rip whose data tracks lie in raw files of their own
    // is an album of its audio tracks: those files and tracks are left out.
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
