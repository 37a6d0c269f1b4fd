// Which folders disc play lists, for each kind of disc, over a fake disc: a
// set of folders and the files that match in each.
#include "shell/disclayout.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using shell::DiscListing;

// Each case fakes a disc as a map of existing folders to file counts. Folder names must match the
// map keys exactly, so "mpegav" and "MPEG2" differ in case on purpose.
TEST(DiscLayout, EachKindOfDiscListsItsFolderInTheFixedOrder)
{
    const QString root = QStringLiteral("e:\\");
    // The five listings DiscListings can return; each expected list names them in the order they
    // are tried.
    const DiscListing vcd{root + "mpegav", "*.DAT"}, svcd{root + "MPEG2", "*.MPG"},
        files{root, "*.AVI;*.ASF"}, dvd{root + "VIDEO_TS", "*.VOB"}, audio{root, "*.CDA"};
    const struct
    {
        const char *what;
        QMap<QString, int> folders; // folder -> number of matching files in it
        QList<DiscListing> expected;
    } cases[] = {
        {"video CD", {{root, 0}, {vcd.folder, 2}}, {vcd}},
        {"Super Video CD, after the empty root", {{root, 0}, {svcd.folder, 2}}, {files, svcd}},
        {"video files in the root come before the Super Video CD folder",
         {{root, 2}, {svcd.folder, 2}},
         {files}},
        {"video CD folder first, when both are there",
         {{root, 0}, {vcd.folder, 1}, {svcd.folder, 1}},
         {vcd}},
        {"disc of video files", {{root, 3}}, {files}},
        {"DVD replaces what came before",
         {{root, 0}, {vcd.folder, 1}, {dvd.folder, 3}},
         {vcd, dvd}},
        {"DVD wins over video files and a Super Video CD",
         {{root, 2}, {svcd.folder, 1}, {dvd.folder, 3}},
         {files, dvd}},
        {"empty drive", {}, {}},
        {"empty video CD folder, then the tracks", {{root, 0}, {vcd.folder, 0}}, {vcd, audio}},
        {"empty DVD, then the tracks", {{root, 0}, {dvd.folder, 0}}, {files, dvd, audio}},
    };
    for (const auto &c : cases) {
        // A folder exists only if the map holds it, so the empty map stands for a drive without a
        // medium and gives no listings.
        const auto exists = [&](const QString &f) { return c.folders.contains(f); };
        // Every listing of a folder finds its count of files.
        const auto list = [&](const QString &f, const QString &) {
            // Returns n copies of "x" for a folder with n matching files, whatever the patterns.
            return QStringList(c.folders.value(f), QStringLiteral("x"));
        };
        EXPECT_EQ(shell::DiscListings('e', exists, list), c.expected) << c.what;
    }
}

TEST(DiscLayout, TheAudioTracksComeOnlyWhenNoOtherLayoutGaveAFile)
{
    // The root holds Track files only; a mixed disc's video folder wins.
    const QString root = QStringLiteral("d:\\");
    // Only the "*.CDA" pattern finds a file, so the video listing of the root comes back empty.
    const auto list = [](const QString &, const QString &patterns) {
        return patterns == QLatin1String("*.CDA") ? QStringList{"Track01.cda"} : QStringList{};
    };
    const auto rootOnly = [&](const QString &f) { return f == root; };
    // The empty root video listing stays in the result, followed by the audio tracks.
    EXPECT_EQ(shell::DiscListings('d', rootOnly, list),
              (QList<DiscListing>{{root, "*.AVI;*.ASF"}, {root, "*.CDA"}}));

    // Both MPEGAV and the audio pattern give files, yet only the video CD listing comes back. The
    // audio tracks are not added once another listing gave a file.
    const auto mixed = [&](const QString &f) { return f == root || f == root + "mpegav"; };
    const auto mixedList = [&](const QString &f, const QString &patterns) {
        return f.endsWith(QLatin1String("mpegav")) || patterns == QLatin1String("*.CDA")
                   ? QStringList{"x"}
                   : QStringList{};
    };
    EXPECT_EQ(shell::DiscListings('d', mixed, mixedList),
              (QList<DiscListing>{{root + "mpegav", "*.DAT"}}));
}

} // namespace
