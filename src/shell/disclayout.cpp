/*
 * Builds the ordered folder-and-pattern listings for a disc drive through the caller's existence
 * and file-listing callbacks, so the probing order can be checked without a real disc.
 */
#include "disclayout.h"

#include "platform/drives/drives.h"

#include <algorithm>

namespace shell {

QList<DiscListing> DiscListings(char letter, const FolderExists &exists, const FolderFiles &files)
{
    const QString root = drives::RootPath(letter);
    QList<DiscListing> listings;
    const auto add = [&](const QString &folder, const QString &patterns) {
        listings.append({folder, patterns});
    };
    const QString videoFiles = QStringLiteral("*.AVI;*.ASF");
    // A video CD's mpegav folder rules out probing the root for video files or MPEG2.
    if (exists(root + QStringLiteral("mpegav"))) {
        add(root + QStringLiteral("mpegav"), QStringLiteral("*.DAT"));
    } else if (exists(root)) {
        add(root, videoFiles);
        // A Super Video CD's folder only when the root holds no video file.
        if (exists(root + QStringLiteral("MPEG2")) && files(root, videoFiles).isEmpty())
            add(root + QStringLiteral("MPEG2"), QStringLiteral("*.MPG"));
    }
    const QString videoTs = root + QStringLiteral("VIDEO_TS");
    if (exists(videoTs))
        add(videoTs, QStringLiteral("*.VOB"));
    // Checks every listing made so far, the VIDEO_TS one included, so an audio CD's tracks are
    // listed only when no folder yielded a file.
    const bool gaveFile =
        std::any_of(listings.cbegin(), listings.cend(),
                    [&](const DiscListing &l) { return !files(l.folder, l.patterns).isEmpty(); });
    if (!gaveFile && exists(root))
        add(root, QStringLiteral("*.CDA"));
    return listings;
}

} // namespace shell
