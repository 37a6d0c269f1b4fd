// The one cue-sheet reader: the data files a sheet names, and its titles and
// performers in UTF-8 or GBK.
#include "platform/drives/cuesheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Each test gets its own temporary folder, so one test's sheets and data files never meet
// another's. Every sheet lands in x.cue unless a name is given, and fopen's "wb" truncates the
// previous one.
class CueSheetTest : public ::testing::Test
{
protected:
    // A folder that could not be made stops the test before any file is written.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The file's name is bytes: it may be GBK.
    QString write(const QByteArray &bytes, const QByteArray &name = "x.cue")
    {
        // The path is built as bytes: encodeName gives the folder in the local 8-bit form and the
        // name is appended unchanged, so GBK bytes reach the file system as they are instead of
        // passing through QString first.
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        // std::fopen takes the byte path directly, where QFile would need a QString and would
        // encode it again.
        std::FILE *f = std::fopen(path.constData(), "wb");
        // This uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions returning void, and this one returns the path.
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
            std::fclose(f);
        }
        // The returned QString is what ReadCue opens, so the reader sees the path as Qt decodes it
        // from those bytes.
        return QFile::decodeName(path);
    }

    QTemporaryDir dir;
};

TEST_F(CueSheetTest, NamesTheDataFilesBesideTheSheet)
{
    // The cases cover CRLF line ends, lower-case keywords, unquoted names, a FILE with no type and
    // the MOTOROLA type. The last case shows that a FILE inside a REM line and the word FILE as a
    // TITLE value yield no data file.
    const std::pair<const char *, QStringList> cases[] = {
        {"FILE \"a b.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n", {"a b.bin"}},
        {"file track1.bin binary\nFILE \"track2.bin\" MOTOROLA\n", {"track1.bin", "track2.bin"}},
        {"FILE bare.bin\n", {"bare.bin"}},
        {"REM FILE \"x.bin\" BINARY\nTITLE \"FILE\"\n", {}},
    };
    for (const auto &[text, names] : cases) {
        // A bare name in the sheet is expected back as a full path in the sheet's folder.
        QStringList expected;
        for (const QString &name : names)
            expected << dir.filePath(name);
        // The sheet text follows a failure so the failing case is named.
        EXPECT_EQ(drives::ReadCue(write(text)).dataFiles, expected) << text;
    }
}

TEST_F(CueSheetTest, TitlesAndPerformersReadAsUtf8OrGbk)
{
    // The disc's title is quoted and its performer is not. The first track has no PERFORMER and
    // must get an empty one rather than the disc's, while the second track gets its own.
    const QString text = QStringLiteral("TITLE \"中文专辑\"\r\nPERFORMER 歌手\r\n"
                                        "FILE \"专辑.bin\" BINARY\r\n"
                                        "  TRACK 01 AUDIO\r\n    TITLE \"第一首\"\r\n"
                                        "  TRACK 02 AUDIO\r\n    TITLE \"第二首\"\r\n"
                                        "    PERFORMER \"嘉宾\"\r\n");
    // Only the listed fields are set; everything else keeps its default, and CueSheet's == must
    // find ReadCue's result equal to that.
    drives::CueSheet expected;
    expected.dataFiles = QStringList{dir.filePath(QStringLiteral("专辑.bin"))};
    expected.title = QStringLiteral("中文专辑");
    expected.performer = QStringLiteral("歌手");
    expected.tracks = {{1, QStringLiteral("第一首"), {}},
                       {2, QStringLiteral("第二首"), QStringLiteral("嘉宾")}};
    // GB18030 keeps GBK's bytes for these characters, so this yields the GBK form of the sheet.
    QStringEncoder gbk("GB18030");
    // The same text is tried three ways, and each must give the identical sheet. So the UTF-8
    // byte-order mark must not leak into the first TITLE, and GBK must be recognised without any
    // mark.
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
    // In the second case, track 2's INDEX 00 is in 1.ape but its INDEX 01 comes after FILE 2.mp3,
    // so it starts at 0 in file 1. A name ending .BIN makes no album even when typed WAVE, nor
    // does a typeless raw file after a WAVE one. A track before any FILE gets -1 for both.
    const struct
    {
        const char *text;
        bool audioFiles;
        // A start is minutes:seconds:frames at 75 frames a second. INDEX 01 04:00:05 gives
        // 240*75+5 = 18005, 00:02:00 gives 150 and 00:01:00 gives 75. The file is an index into
        // the sheet's data files.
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
        // Only file and start are compared here; titles and performers are checked in the test
        // above.
        for (const drives::CueTrack &t : sheet.tracks)
            starts.append({t.file, t.start});
        EXPECT_EQ(starts, c.starts) << c.text;
    }
}

TEST_F(CueSheetTest, AGbkDataFileNameFindsTheFileNamedInThoseBytes)
{
    QStringEncoder gbk("GB18030");
    // Both the file on disk and the sheet's FILE line carry these bytes, so the reader must decode
    // the line and still return a path that opens the GBK-named file.
    const QByteArray name = gbk(QStringLiteral("专辑.bin"));
    write("data", name); // a file whose name is the GBK bytes
    const QStringList files = drives::ReadCue(write("FILE \"" + name + "\" BINARY\n")).dataFiles;
    ASSERT_EQ(files.size(), 1);
    // isFile shows the returned QString maps back to the file whose name is those bytes.
    EXPECT_TRUE(QFileInfo(files.first()).isFile()) << files.first().toStdString();
}

// Sheets as rippers leave them: the file a FILE line meant, found beside the
// sheet whatever machine, folder, letter case or audio format it names.
TEST_F(CueSheetTest, EachFileIsFoundWhereTheRipLeftIt)
{
    // Each case is checked against the data files ReadCue returns. In "into .ape", a1.cue.txt
    // shares the stem but is not taken. A missing folder in the name falls back to the file beside
    // the sheet. Paths of another machine, Unix or drive-letter, reduce to their last part, and
    // t2.wav is found as t2.flac.
    const struct
    {
        const char *what;
        QByteArray sheet;
        QList<QByteArray> present; // files beside the sheet, made first
        QStringList expected;      // the data files, under the sheet's folder
    } cases[] = {
        {"a .wav packed into .flac", "FILE \"album.wav\" WAVE\n", {"album.flac"}, {"album.flac"}},
        {"into .ape", "FILE \"a1.wav\" WAVE\n", {"a1.ape", "a1.cue.txt"}, {"a1.ape"}},
        {"into .wv", "FILE a2.wav WAVE\n", {"a2.wv"}, {"a2.wv"}},
        {"into .tta", "FILE \"a3.flac\" WAVE\n", {"a3.tta"}, {"a3.tta"}},
        {"into .m4a", "FILE \"a4.wav\" WAVE\n", {"a4.m4a"}, {"a4.m4a"}},
        {"another letter case", "FILE \"CASE.WAV\" WAVE\n", {"case.wav"}, {"case.wav"}},
        {"a backslash folder",
         "FILE \"CD1\\01 - Intro.wav\" WAVE\n",
         {"CD1/01 - Intro.wav"},
         {"CD1/01 - Intro.wav"}},
        {"a backslash folder in another case, packed",
         "FILE \"Disc\\02 - Song.wav\" WAVE\n",
         {"disc/02 - Song.flac"},
         {"disc/02 - Song.flac"}},
        {"a folder under the sheet's, the rest beside it",
         "FILE \"Album\\03 - x.wav\" WAVE\n",
         {"03 - x.wav"},
         {"03 - x.wav"}},
        {"the ripping machine's drive letter",
         "FILE \"C:\\Music\\Artist\\Album\\album.wav\" WAVE\n",
         {"album.wav"},
         {"album.wav"}},
        {"another machine's absolute paths, a file a track",
         "FILE \"/home/bob/rips/t1.flac\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
         "FILE \"D:\\rips\\t2.wav\" WAVE\n TRACK 02 AUDIO\n  INDEX 01 00:00:00\n",
         {"t1.flac", "t2.flac"},
         {"t1.flac", "t2.flac"}},
        {"a raw image in another case",
         "FILE \"IMAGE.BIN\" BINARY\n",
         {"image.bin"},
         {"image.bin"}},
        {"nothing there: named as the sheet has it",
         "FILE \"gone\\none.wav\" WAVE\n",
         {},
         {"gone/none.wav"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, so files made for one case can't satisfy another.
        QTemporaryDir here;
        for (const QByteArray &file : c.present) {
            const QString path = here.filePath(QString::fromUtf8(file));
            // Any folder in the name is made first, for the backslash-folder cases.
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            // Opening for writing creates an empty file; only its existence matters to the lookup.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The sheet is written through QFile under a plain UTF-8 name, unlike the fixture's
        // byte-path write().
        QFile sheet(here.filePath("x.cue"));
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        sheet.write(c.sheet);
        sheet.close();
        QStringList expected;
        for (const QString &name : c.expected)
            expected << here.filePath(name);
        // When nothing matches, the last case expects the sheet's own name with its backslashes
        // turned into slashes, joined to the sheet's folder.
        EXPECT_EQ(drives::ReadCue(sheet.fileName()).dataFiles, expected);
    }
}

// Sheets in the code pages and Unicode forms rippers write: titles read as
// written, and a file named in the sheet's code page found under its name
// in UTF-8.
TEST_F(CueSheetTest, EachCodePageGivesTheTitlesAndFindsTheFiles)
{
    // Each case encodes one sheet in the named code page, and titles, performer and data file must
    // come back as the original Unicode.
    const struct
    {
        const char *encoding;
        QString title, performer, file;
    } cases[] = {
        {"windows-1252", QStringLiteral("Café del Mar"), QStringLiteral("Beyoncé"),
         QStringLiteral("01 Señorita.flac")},
        {"windows-1251", QStringLiteral("Группа крови"), QStringLiteral("Кино"),
         QStringLiteral("01 Группа крови.flac")},
        {"Shift_JIS", QStringLiteral("ファースト・ラブ"), QStringLiteral("宇多田ヒカル"),
         QStringLiteral("01 ファースト・ラブ.flac")},
        {"Big5", QStringLiteral("七里香"), QStringLiteral("周杰倫"),
         QStringLiteral("01 我的地盤.flac")},
        {"GB18030", QStringLiteral("十年"), QStringLiteral("陈奕迅"),
         QStringLiteral("01 十年.flac")},
        {"UTF-16LE", QStringLiteral("光辉岁月"), QStringLiteral("Beyond"),
         QStringLiteral("01 光辉岁月.flac")},
        {"UTF-16BE", QStringLiteral("Noël"), QStringLiteral("陈奕迅"),
         QStringLiteral("01 Noël.flac")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        QTemporaryDir here;
        // The media file is created under its Unicode name, so the FILE line, written in the code
        // page, must be decoded before the lookup can find it.
        QFile media(here.filePath(c.file));
        ASSERT_TRUE(media.open(QIODevice::WriteOnly));
        const QString text = QStringLiteral("PERFORMER \"%1\"\r\nTITLE \"%2\"\r\n"
                                            "FILE \"%3\" WAVE\r\n  TRACK 01 AUDIO\r\n"
                                            "    TITLE \"%2\"\r\n    INDEX 01 00:00:00\r\n")
                                 .arg(c.performer, c.title, c.file);
        QStringEncoder encoder(c.encoding);
        QByteArray bytes = encoder(text);
        // QStringEncoder writes no byte-order mark unless asked, so the UTF-16 cases get one here.
        // The reader is expected to tell the byte order from it.
        if (QByteArray(c.encoding) == "UTF-16LE")
            bytes.prepend("\xFF\xFE");
        else if (QByteArray(c.encoding) == "UTF-16BE")
            bytes.prepend("\xFE\xFF");
        // ParseCue takes the bytes and the sheet's folder directly, so no sheet file is written.
        const drives::CueSheet sheet = drives::ParseCue(bytes, here.path());
        EXPECT_EQ(sheet.title, c.title);
        EXPECT_EQ(sheet.performer, c.performer);
        ASSERT_EQ(sheet.tracks.size(), 1);
        EXPECT_EQ(sheet.tracks[0].title, c.title);
        EXPECT_EQ(sheet.dataFiles, QStringList{here.filePath(c.file)});
        // A single WAVE file makes an album in every encoding.
        EXPECT_TRUE(sheet.audioFiles);
    }
}

// A mixed-mode disc ripped with its data track first: that track's raw file
// (ripped or not) is no sound; the album is the audio tracks in their files.
TEST_F(CueSheetTest, AMixedModeRipIsAnAlbumOfItsAudioTracks)
{
    // Only 02.wav and 03.flac exist: 03.wav must be found as its .flac, and data.bin is never
    // made.
    write("", "02.wav");
    write("", "03.flac");
    const drives::CueSheet sheet = drives::ReadCue(
        write("FILE \"data.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
              "FILE \"02.wav\" WAVE\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n"
              "    INDEX 01 00:00:00\n"
              "FILE \"03.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 00 00:00:00\n"
              "    INDEX 01 00:02:00\n"));
    // The leading MODE1 track is dropped, so the sheet is an album even though a BINARY file opens
    // it.
    EXPECT_TRUE(sheet.audioFiles);
    // data.bin is left out of the data files, so file indexes count from 02.wav and track 3 is in
    // file 1.
    EXPECT_EQ(sheet.dataFiles, (QStringList{dir.filePath("02.wav"), dir.filePath("03.flac")}));
    ASSERT_EQ(sheet.tracks.size(), 2);
    EXPECT_EQ(sheet.tracks[0], (drives::CueTrack{2, QStringLiteral("Two"), {}, 0, 0}));
    // Track 3 starts at its INDEX 01 of 00:02:00, 2*75 = 150 sectors, not at its INDEX 00.
    EXPECT_EQ(sheet.tracks[1], (drives::CueTrack{3, {}, {}, 1, 150}));
    // Sound in a raw file stays a disc image.
    EXPECT_FALSE(drives::ReadCue(write("FILE \"data.bin\" BINARY\n  TRACK 01 MODE1/2352\n"
                                       "  TRACK 02 AUDIO\nFILE \"03.wav\" WAVE\n"
                                       "  TRACK 03 AUDIO\n"))
                     .audioFiles);
}

TEST_F(CueSheetTest, AFileLargerThanACueSheetIsNotRead)
{
    QByteArray big = "TITLE \"x\"\nFILE \"a.bin\" BINARY\n";
    // The spaces push the size past kMaxCueBytes by the length of the head, so a sheet that would
    // otherwise parse must give an empty CueSheet.
    big.append(drives::kMaxCueBytes, ' ');
    EXPECT_EQ(drives::ReadCue(write(big)), drives::CueSheet{});
    // A file that can't be opened gives the same empty sheet.
    EXPECT_EQ(drives::ReadCue(dir.filePath("missing.cue")), drives::CueSheet{});
}

} // namespace
