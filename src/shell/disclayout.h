// Which folders of a disc disc play lists, and with which patterns: the
// layouts of video CDs, Super Video CDs, discs of video files, DVDs and
// audio CDs, probed in a fixed order.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace shell {

struct DiscListing
{
    QString folder;
    QString patterns;
    bool operator==(const DiscListing &) const = default;
};

using FolderExists = std::function<bool(const QString &folder)>;
using FolderFiles = std::function<QStringList(const QString &folder, const QString &patterns)>;

// The listings to make, in order, on the drive of `letter`; each one made
// replaces the list of the one before. "mpegav" with "*.DAT", else the root
// with "*.AVI;*.ASF" and, when that lists no file, "MPEG2" with "*.MPG"; then
// "VIDEO_TS" with "*.VOB" whenever it exists; and, when none of these listed a file, the root
// with "*.CDA" (an audio CD's tracks). Empty when no folder exists.
QList<DiscListing> DiscListings(char letter, const FolderExists &exists, const FolderFiles &files);

} // namespace shell
