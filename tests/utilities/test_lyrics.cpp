// Lyrics files: what the reader makes of their bytes, which line is sung at a
// position, and which file belongs to a song.
#include "platform/names.h"
#include "utilities/lyrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

using lyrics::Lyrics;

namespace {

using Lines = std::vector<std::pair<qint64, QString>>;

// Flattens the lines into (time, text) pairs so EXPECT_EQ compares and prints whole lists.
Lines linesOf(const Lyrics &l)
{
    Lines out;
    for (const lyrics::Line &line : l.lines)
        out.emplace_back(line.timeMs, line.text);
    return out;
}

// Fields are filled by position: name, bytes, lines, then title, artist, album and offset, all
// defaulting to empty or 0, so each row gives only what it tests.
struct ParseCase
{
    const char *name;
    QByteArray bytes;
    Lines lines;
    QString title = {}, artist = {}, album = {};
    qint64 offsetMs = 0;
};

// "你好" and "歌手" in GBK.
const QByteArray kNihaoGbk("\xC4\xE3\xBA\xC3");
const QByteArray kGeshouGbk("\xB8\xE8\xCA\xD6");

class ParseTable : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTable, ReadsLinesAndTags)
{
    const ParseCase &c = GetParam();
    const Lyrics l = lyrics::Parse(c.bytes);
    EXPECT_EQ(linesOf(l), c.lines);
    EXPECT_EQ(l.title, c.title);
    EXPECT_EQ(l.artist, c.artist);
    EXPECT_EQ(l.album, c.album);
    EXPECT_EQ(l.offsetMs, c.offsetMs);
}

// The lambda names each generated test after its row, so row names must be unique and usable in
// test names.
INSTANTIATE_TEST_SUITE_P(
    Lyrics, ParseTable,
    ::testing::Values(
        ParseCase{"Utf8", "[00:01.00]一句\n[00:02.50]二句\n", {{1000, "一句"}, {2500, "二句"}}},
        ParseCase{"Utf8WithMark", "\xEF\xBB\xBF[00:01.00]一句", {{1000, "一句"}}},
        ParseCase{
            "Gbk", "[ar:" + kGeshouGbk + "]\n[00:01.00]" + kNihaoGbk, {{1000, "你好"}}, {}, "歌手"},
        ParseCase{"Utf16WithMark",
                  QByteArray("\xFF\xFE[\0"
                             "0\0"
                             "0\0:\0"
                             "0\0"
                             "1\0]\0"
                             "`O}Y",
                             20),
                  {{1000, "你好"}}},
        ParseCase{
            "TimeForms",
            "[01:02]a\n[01:02.3]b\n[01:02.34]c\n[01:02.345]d\n[01:02:34]e\n[123:00.00]f",
            {{62000, "a"}, {62300, "b"}, {62340, "c"}, {62340, "e"}, {62345, "d"}, {7380000, "f"}}},
        ParseCase{"SeveralTagsOnOneLineSortedByTime",
                  "[00:09.00][00:03.00]副歌\n[00:05.00]主歌",
                  {{3000, "副歌"}, {5000, "主歌"}, {9000, "副歌"}}},
        ParseCase{"UntaggedAndMalformedLinesLeftOut",
                  "纯文本一行\n[00:61.00]秒数不对\n[00:01.00\n[aa:bb]x\n[00:01.0000]x\n"
                  "[by:someone]\n[00:04.00]留下",
                  {{4000, "留下"}}},
        ParseCase{"SongTagsAndOffset",
                  "[ti: 歌名 ]\n[AR:歌手]\n[al:专辑]\n[offset:+500]\n[00:01.00]x",
                  {{1000, "x"}},
                  "歌名",
                  "歌手",
                  "专辑",
                  500},
        ParseCase{"NegativeOffsetAndAnUnreadableOne",
                  "[offset:-250]\n[offset:abc]\n[00:01.00]x",
                  {{1000, "x"}},
                  {},
                  {},
                  {},
                  -250},
        ParseCase{"BracketsInTheTextAndWordTimesTakenOut",
                  "[00:01.00][注]<00:01.00>你<00:01.50>好<b>",
                  {{1000, "[注]你好<b>"}}},
        ParseCase{"EveryLineEndAndAnEmptyLineKept",
                  "[00:01.00]a\r\n[00:02.00]\r[00:03.00] b ",
                  {{1000, "a"}, {2000, ""}, {3000, "b"}}},
        ParseCase{"DamagedGbkKeepsWhatReads",
                  "[00:01.00]" + kNihaoGbk + "\n\xFF\xFE\xFD[00:02.00]\n[00:03.00]\xC4",
                  {{1000, "你好"}, {3000, ""}}},
        ParseCase{"Nothing", "", {}}),
    [](const ::testing::TestParamInfo<ParseCase> &row) { return std::string(row.param.name); });

// About 32 bytes and three timed lines are added per loop pass until the input passes kMaxBytes.
// The lines are then capped at kMaxLines and the first text at kMaxTextChars.
TEST(Lyrics, AnyInputStaysWithinBounds)
{
    // A very long line, and far more tagged lines than are kept.
    QByteArray bytes = "[00:00.00]" + QByteArray(100000, 'x') + "\n";
    while (bytes.size() < lyrics::kMaxBytes + 1000)
        bytes += "[00:01.00][00:02.00][00:03.00]y\n";
    const Lyrics l = lyrics::Parse(bytes);
    ASSERT_EQ(l.lines.size(), lyrics::kMaxLines);
    EXPECT_EQ(l.lines.front().text.size(), lyrics::kMaxTextChars);
}

TEST(Lyrics, LineAtAndNextChangeFollowTheOffset)
{
    Lyrics l = lyrics::Parse("[00:01.00]a\n[00:02.00]b\n[00:02.00]c\n[00:05.00]d");
    struct Row
    {
        qint64 offset, position;
        int line;
        std::optional<qint64> next;
    };
    const Row rows[] = {
        {0, 0, -1, 1000},   {0, 999, -1, 1000},     {0, 1000, 0, 2000}, {0, 2000, 2, 5000},
        {0, 4999, 2, 5000}, {0, 5000, 3, {}},       {0, 999999, 3, {}}, {500, 500, 0, 1500},
        {500, 4500, 3, {}}, {-300, 1000, -1, 1300}, {1001, -5, -1, -1}, {-300, 1300, 0, 2300},
    };
    for (const Row &r : rows) {
        l.offsetMs = r.offset;
        EXPECT_EQ(lyrics::LineAt(l, r.position), r.line)
            << "offset " << r.offset << " at " << r.position;
        EXPECT_EQ(lyrics::NextChangeMs(l, r.position), r.next)
            << "offset " << r.offset << " at " << r.position;
    }
    EXPECT_EQ(lyrics::LineAt(Lyrics{}, 1000), -1);
    EXPECT_EQ(lyrics::NextChangeMs(Lyrics{}, 1000), std::nullopt);
}

// Synchronised tag lines are used before lyricsText and are put in time order; title and artist
// come from the tags.
TEST(Lyrics, TagsGiveTimedLinesAndNameTheSong)
{
    mediatags::Tags synced;
    synced.title = QStringLiteral("歌名");
    synced.artist = QStringLiteral("歌手");
    synced.syncedLyrics = {{3000, QStringLiteral("后")}, {1000, QStringLiteral("前")}};
    synced.lyricsText = QStringLiteral("[00:09.00]not this one");
    mediatags::Tags tagged;
    tagged.album = QStringLiteral("专辑");
    tagged.lyricsText = QStringLiteral("[ti:lrc title]\n[00:02.00]第一句\n[00:04.50]第二句\n");
    mediatags::Tags untimed;
    untimed.title = QStringLiteral("歌名");
    untimed.lyricsText = QStringLiteral("第一句\n第二句\n");

    // Synchronised lines first, in time order.
    const lyrics::Lyrics a = lyrics::FromTags(synced);
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines[0].timeMs, 1000);
    EXPECT_EQ(a.lines[0].text, QStringLiteral("前"));
    EXPECT_EQ(a.lines[1].text, QStringLiteral("后"));
    EXPECT_EQ(a.title, QStringLiteral("歌名"));
    EXPECT_EQ(a.artist, QStringLiteral("歌手"));

    // Text with time tags reads as a lyrics file; the tags' own name wins
    // where they give one.
    const lyrics::Lyrics b = lyrics::FromTags(tagged);
    ASSERT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.lines[1].timeMs, 4500);
    EXPECT_EQ(b.lines[1].text, QStringLiteral("第二句"));
    EXPECT_EQ(b.title, QStringLiteral("lrc title"));
    EXPECT_EQ(b.album, QStringLiteral("专辑"));

    // Text without time tags cannot follow the song: nothing to show.
    EXPECT_TRUE(lyrics::FromTags(untimed).isEmpty());
}

class LyricsFiles : public ::testing::Test
{
protected:
    // Writes a file with one timed line by default and returns its full path; a failed open fails
    // the test but the path is still returned.
    QString put(const QString &name, const QByteArray &bytes = "[00:01.00]x\n")
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
};

// The song's base name is everything before its last dot. A lyrics file with that name and an lrc
// extension is found in any letter case. A song that is missing, or given as a URL, gives an empty
// result.
TEST_F(LyricsFiles, TheFileBesideASongIsFoundInAnyLetterCase)
{
    const QString song = put("歌名.mp3");
    EXPECT_EQ(lyrics::FindBeside(song), QString()) << "no lyrics yet";
    const QString upper = put("歌名.LRC");
    EXPECT_EQ(lyrics::FindBeside(song), upper);

    // The exact name wins over one that differs in case; the whole name
    // before the last dot counts.
    const QString mixed = put("Song.Mix.mp3");
    put("song.mix.lrc");
    put("Song.lrc");
    const QString exact = put("Song.Mix.Lrc");
    EXPECT_EQ(lyrics::FindBeside(mixed), exact);
    const QString other = put("OTHER.lrc");
    EXPECT_EQ(lyrics::FindBeside(put("Other.mp3")), other);

    EXPECT_EQ(lyrics::FindBeside(dir.filePath("gone.mp3")), QString());
    EXPECT_EQ(lyrics::FindBeside(QStringLiteral("http://host/歌名.mp3")), QString());
}

TEST_F(LyricsFiles, ASongNamedInGbkFindsItsLyricsThroughItsAlias)
{
    // Both named in GBK ("歌名"), as files from older systems are; the song
    // plays through the alias the player makes for such a name.
    QTemporaryDir runtime;
    // The runtime folder is pointed at a temporary one, so the alias that names::FromBytes makes
    // lands inside it, as the next assertion checks.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    for (const char *name : {"\xB8\xE8\xC3\xFB.mp3", "\xB8\xE8\xC3\xFB.LRC"}) {
        // The files are created through POSIX calls with the raw name bytes, so no text conversion
        // touches the names.
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "[00:01.00]x\n", 11), 11);
        ::close(fd);
    }
    const QString song = names::FromBytes(folder + "\xB8\xE8\xC3\xFB.mp3");
    ASSERT_TRUE(song.startsWith(runtime.path()));
    const QString lrc = lyrics::FindBeside(song);
    qunsetenv("XDG_RUNTIME_DIR");
    // The lyrics file is found under its decoded name and reads back with its one timed line.
    EXPECT_EQ(QFileInfo(lrc).fileName(), QStringLiteral("歌名.LRC"));
    EXPECT_EQ(lyrics::ReadFile(lrc).lines.size(), 1u);
}

TEST_F(LyricsFiles, ReadingIsBoundedAndNeverWaitsOnWhatIsNotAFile)
{
    // Past the limit the file is cut at a line end: a GBK line is not split
    // into bytes that would be read in another encoding.
    QByteArray big;
    while (big.size() < lyrics::kMaxBytes + 100)
        big += "[00:01.00]" + kNihaoGbk + "\n";
    // The file is cut at a line end, so the last kept line still decodes in full.
    const Lyrics l = lyrics::ReadFile(put("big.lrc", big));
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.lines.back().text, QStringLiteral("你好"));

    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe.lrc"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Opening a FIFO for reading would block until a writer appears, so an empty result here shows
    // ReadFile returns without waiting on it.
    EXPECT_TRUE(lyrics::ReadFile(dir.filePath("pipe.lrc")).isEmpty());
    EXPECT_TRUE(lyrics::ReadFile(dir.filePath("missing.lrc")).isEmpty());
}

} // namespace
