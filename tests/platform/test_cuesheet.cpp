// The one cue-sheet reader: the data files a sheet names, and its titles and
// performers in UTF-8 or GBK.
#include "platform/drives/cuesheet.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class CueSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The file's name is bytes: it may be GBK.
    QString write(const QByteArray &bytes, const QByteArray &name = "x.cue")
    {
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        std::FILE *f = std::fopen(path.constData(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
            std::fclose(f);
        }
        return QFile::decodeName(path);
    }

    QTemporaryDir dir;
};

TEST_F(CueSheetTest, NamesTheDataFilesBesideTheSheet)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"FILE \"a b.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n", {"a b.bin"}},
        {"file track1.bin binary\nFILE \"track2.bin\" MOTOROLA\n", {"track1.bin", "track2.bin"}},
        {"FILE bare.bin\n", {"bare.bin"}},
        {"REM FILE \"x.bin\" BINARY\nTITLE \"FILE\"\n", {}},
    };
    for (const auto &[text, names] : cases) {
        QStringList expected;
        for (const QString &name : names)
            expected << dir.filePath(name);
        EXPECT_EQ(drives::ReadCue(write(text)).dataFiles, expected) << text;
    }
}

TEST_F(CueSheetTest, TitlesAndPerformersReadAsUtf8OrGbk)
{
    const QString text = QStringLiteral("TITLE \"中文专辑\"\r\nPERFORMER 歌手\r\n"
                                        "FILE \"专辑.bin\" BINARY\r\n"
                                        "  TRACK 01 AUDIO\r\n    TITLE \"第一首\"\r\n"
                                        "  TRACK 02 AUDIO\r\n    TITLE \"第二首\"\r\n"
                                        "    PERFORMER \"嘉宾\"\r\n");
    drives::CueSheet expected;
    expected.dataFiles = QStringList{dir.filePath(QStringLiteral("专辑.bin"))};
    expected.title = QStringLiteral("中文专辑");
    expected.performer = QStringLiteral("歌手");
    expected.tracks = {{1, QStringLiteral("第一首"), {}},
                       {2, QStringLiteral("第二首"), QStringLiteral("嘉宾")}};
    QStringEncoder gbk("GB18030");
    const std::pair<const char *, QByteArray> cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"GBK", gbk(text)},
    };
    for (const auto &[name, bytes] : cases)
        EXPECT_EQ(drives::ReadCue(write(bytes)), expected) << name;
}

// Audio files (any type but BINARY and MOTOROLA) make an album; each track
// starts at its INDEX 01, in the file named last before it.
TEST_F(CueSheetTest, TracksStartAtIndexOneInTheirFile)
{
    const struct
    {
        const char *text;
        bool audioFiles;
        QList<std::pair<int, qint32>> starts; // each track's file and sector
    } cases[] = {
        {"FILE \"a.flac\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
         " TRACK 02 AUDIO\n  INDEX 00 03:59:70\n  INDEX 01 04:00:05\n",
         true,
         {{0, 0}, {0, 240 * 75 + 5}}},
        {"FILE 1.ape WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
         "INDEX 00 01:00:00\nFILE 2.mp3 MP3\nINDEX 01 00:00:00\n",
         true,
         {{0, 0}, {1, 0}}},
        {"FILE a.bin BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:02:00\n", false, {{0, 150}}},
        {"FILE \"a.BIN\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n", false, {{0, 0}}},
        {"FILE \"a.wav\" WAVE\nFILE b.bin\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n",
         false,
         {{1, 0}}},
        // Times that are no times, and a second INDEX 01, change nothing.
        {"FILE a.wav WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:60:00\n  INDEX 01 1:2\n"
         "  INDEX 01 00:01:00\n  INDEX 01 00:09:00\n",
         true,
         {{0, 75}}},
        {"TRACK 01 AUDIO\n INDEX 01 00:00:00\n", false, {{-1, -1}}},
    };
    for (const auto &c : cases) {
        const drives::CueSheet sheet = drives::ReadCue(write(c.text));
        EXPECT_EQ(sheet.audioFiles, c.audioFiles) << c.text;
        QList<std::pair<int, qint32>> starts;
        for (const drives::CueTrack &t : sheet.tracks)
            starts.append({t.file, t.start});
        EXPECT_EQ(starts, c.starts) << c.text;
    }
}

TEST_F(CueSheetTest, AGbkDataFileNameFindsTheFileNamedInThoseBytes)
{
    QStringEncoder gbk("GB18030");
    const QByteArray name = gbk(QStringLiteral("专辑.bin"));
    write("data", name); // a file whose name is the GBK bytes
    const QStringList files = drives::ReadCue(write("FILE \"" + name + "\" BINARY\n")).dataFiles;
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files.first()).isFile()) << files.first().toStdString();
}

TEST_F(CueSheetTest, AFileLargerThanACueSheetIsNotRead)
{
    QByteArray big = "TITLE \"x\"\nFILE \"a.bin\" BINARY\n";
    big.append(drives::kMaxCueBytes, ' ');
    EXPECT_EQ(drives::ReadCue(write(big)), drives::CueSheet{});
    EXPECT_EQ(drives::ReadCue(dir.filePath("missing.cue")), drives::CueSheet{});
}

} // namespace
