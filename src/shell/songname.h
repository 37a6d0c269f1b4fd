// The name of the medium playing, from wherever it is given: a disc's
// CD-Text first, then the file's own tags, then its lyrics' [ti:] [ar:] [al:]
// tags, each field on its own. It names the song on the desktop (MPRIS), in
// the display screen's title and before the first lyrics line.
#pragma once

#include "platform/mediatags.h"
#include "utilities/lyrics.h"

#include <QString>

namespace shell {

struct SongName
{
    QString title, artist, album; // empty where nothing names it
    bool isEmpty() const { return title.isEmpty() && artist.isEmpty() && album.isEmpty(); }
};

SongName NameOf(const QString &fileName, const mediatags::Tags &tags, const lyrics::Lyrics &words);

// The display screen's title: the song's title and artist before the
// program's name, the program's name alone while no title is known.
QString WindowTitle(const SongName &song);

} // namespace shell
