/*
 * Takes each of a song's title, artist and album from the first non-empty source, in this order:
 * disc track text, media tags, lyrics. A window title is built from them.
 */
#include "songname.h"

#include "platform/drives/audiodisc.h"
#include "product.h"

namespace shell {

SongName NameOf(const QString &fileName, const mediatags::Tags &tags, const lyrics::Lyrics &words)
{
    const drives::TrackText disc = drives::CdaTrackText(fileName);
    const auto first = [](std::initializer_list<const QString *> fields) {
        for (const QString *f : fields)
            if (!f->isEmpty())
                return *f;
        return QString();
    };
    return {first({&disc.title, &tags.title, &words.title}),
            first({&disc.performer, &tags.artist, &words.artist}),
            first({&disc.album, &tags.album, &words.album})};
}

QString WindowTitle(const SongName &song)
{
    // With no title, the product title stands alone, even when an artist is known. Otherwise the
    // result is "Song - Singer - " followed by the product title.
    if (song.title.isEmpty())
        return QString::fromUtf8(kProductTitle);
    QString title = song.title;
    if (!song.artist.isEmpty())
        title += QStringLiteral(" - ") + song.artist;
    return title + QStringLiteral(" - ") + QString::fromUtf8(kProductTitle);
}

} // namespace shell
