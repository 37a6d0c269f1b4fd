// A file's own tags: the song's name from each kind of tag, text that ID3
// says is Latin-1 but older Chinese tools wrote in GBK, and the lyrics a
// song carries.
#include "platform/mediatags.h"
#include "support/media.h"
#include "support/tagbytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tagbytes;

// GB18030 is a superset of GBK, so for these characters the bytes are those older tools wrote as
// GBK.
QByteArray Gbk(const QString &text)
{
    QStringEncoder gb("GB18030");
    return gb.encode(text);
}

// Each Mp3 call writes a fresh numbered copy of tone.mp3 into the temporary directory, so the
// files of one test never overwrite each other.
class MediaTags : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // tone.mp3 with these tags in front of it and after it.
    QString Mp3(const QByteArray &front, const QByteArray &back = {})
    {
        const QString path = dir.filePath(QStringLiteral("song%1.mp3").arg(++m_count));
        // An EXPECT rather than an ASSERT, because gtest's ASSERT macros can only be used in
        // functions that return void.
        EXPECT_TRUE(WriteTagged(path, testmedia::path("tone.mp3"), front, back));
        return path;
    }

    QTemporaryDir dir;
    int m_count = 0;
};

// Each ID3v2 frame is decoded on its own. A Latin-1 frame holding GBK reads as Chinese while the
// next holds true Latin-1, and UTF-8 bytes in a frame marked Latin-1 read as UTF-8. ID3v2 is read
// first, field by field, and ID3v1 fills only the fields it leaves empty.
TEST_F(MediaTags, Id3TextIsDecidedFrameByFrame)
{
    const struct
    {
        const char *what;
        QByteArray front, back;
        QString title, artist, album;
    } cases[] = {
        {"GBK in Latin-1 frames beside true Latin-1 and UTF-16",
         Id3v2({TextFrame("TIT2", Latin1, Gbk(QStringLiteral("月亮代表我的心"))),
                TextFrame("TPE1", Latin1, QByteArray("Beyonc\xE9 & Se\xF1or")),
                TextFrame("TALB", Utf16, Encode(QStringLiteral("经典老歌"), Utf16))}),
         {},
         QStringLiteral("月亮代表我的心"),
         QStringLiteral("Beyoncé & Señor"),
         QStringLiteral("经典老歌")},
        {"UTF-8 frames, and UTF-8 bytes in a frame marked Latin-1",
         Id3v2({TextFrame("TIT2", Utf8, QStringLiteral("甜蜜蜜").toUtf8()),
                TextFrame("TPE1", Latin1, QStringLiteral("邓丽君").toUtf8())}),
         {},
         QStringLiteral("甜蜜蜜"),
         QStringLiteral("邓丽君"),
         {}},
        {"ID3v1 alone, in GBK",
         {},
         Id3v1(Gbk(QStringLiteral("小城故事")), Gbk(QStringLiteral("邓丽君")), "Best"),
         QStringLiteral("小城故事"),
         QStringLiteral("邓丽君"),
         QStringLiteral("Best")},
        {"ID3v2 first, ID3v1 where ID3v2 says nothing",
         Id3v2({TextFrame("TIT2", Latin1, Gbk(QStringLiteral("新歌")))}),
         Id3v1("Old Title", "Old Artist", Gbk(QStringLiteral("旧专辑"))), QStringLiteral("新歌"),
         QStringLiteral("Old Artist"), QStringLiteral("旧专辑")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const mediatags::Tags tags = mediatags::Read(Mp3(c.front, c.back));
        EXPECT_EQ(tags.title, c.title);
        EXPECT_EQ(tags.artist, c.artist);
        EXPECT_EQ(tags.album, c.album);
    }
}

// Single names as older tools stored them in "Latin-1" ID3v2 frames and in
// ID3v1: GBK with less common characters, and true Latin-1 with an accent
// anywhere, the last letter included.
TEST_F(MediaTags, ShortLatin1AndGbkNamesReadAsWritten)
{
    QStringEncoder latin1("ISO-8859-1");
    const std::pair<QString, bool> names[] = {
        {QStringLiteral("陈奕迅"), true},       {QStringLiteral("林宥嘉"), true},
        {QStringLiteral("杨千嬅"), true},       {QStringLiteral("李玟"), true},
        {QStringLiteral("许嵩"), true},         {QStringLiteral("Señorita"), false},
        {QStringLiteral("Noël"), false},        {QStringLiteral("João"), false},
        {QStringLiteral("Tchaïkovski"), false}, {QStringLiteral("Café"), false},
        {QStringLiteral("Beyoncé"), false},
    };
    // The same bytes go into two ID3v2 frames and all three ID3v1 fields. Short names give the
    // decoder little text to tell GBK from Latin-1, and Café and Beyoncé carry the accent on the
    // last letter.
    for (const auto &[name, chinese] : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = chinese ? Gbk(name) : latin1.encode(name);
        const mediatags::Tags v2 = mediatags::Read(
            Mp3(Id3v2({TextFrame("TPE1", Latin1, bytes), TextFrame("TIT2", Latin1, bytes)})));
        EXPECT_EQ(v2.artist, name);
        EXPECT_EQ(v2.title, name);
        const mediatags::Tags v1 = mediatags::Read(Mp3({}, Id3v1(bytes, bytes, bytes)));
        EXPECT_EQ(v1.title, name);
        EXPECT_EQ(v1.artist, name);
        EXPECT_EQ(v1.album, name);
    }
}

// Each file is made by ffmpeg from a one-second sine in its own container with the same Chinese
// tags. ffmpeg must be on the path: QProcess::execute returns its exit code, or a negative value
// when it cannot start or crashes. Lyrics are checked only for the Vorbis-comment containers.
TEST_F(MediaTags, EachContainersOwnTagsNameTheSong)
{
    // Vorbis comments (FLAC, Ogg), MP4 atoms and an APE tag (WavPack), as
    // ffmpeg writes them; a Vorbis LYRICS field with its time tags.
    const struct
    {
        const char *file;
        QStringList codec;
    } cases[] = {
        {"a.flac", {"-c:a", "flac"}},
        {"a.ogg", {"-c:a", "libvorbis"}},
        {"a.m4a", {"-c:a", "aac"}},
        {"a.wv", {"-c:a", "wavpack"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString out = dir.filePath(QString::fromLatin1(c.file));
        QStringList args = {"-hide_banner", "-loglevel", "error", "-y",
                            "-f",           "lavfi",     "-i",    "sine=duration=1"};
        args << c.codec << QStringList{"-metadata", "title=夜来香",
                                       "-metadata", "artist=李香兰",
                                       "-metadata", "album=老上海",
                                       "-metadata", "LYRICS=[00:01.00]那南风吹来清凉",
                                       out};
        ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), args), 0);
        const mediatags::Tags tags = mediatags::Read(out);
        EXPECT_EQ(tags.title, QStringLiteral("夜来香"));
        EXPECT_EQ(tags.artist, QStringLiteral("李香兰"));
        EXPECT_EQ(tags.album, QStringLiteral("老上海"));
        if (QByteArray(c.file).endsWith(".flac") || QByteArray(c.file).endsWith(".ogg")) {
            EXPECT_EQ(tags.lyricsText, QStringLiteral("[00:01.00]那南风吹来清凉"));
        }
    }
}

// The same FLAC has a Vorbis title and an ID3v2 tag in front with a different title and an album.
// The Vorbis title must win and the ID3 album must fill the empty field.
TEST_F(MediaTags, InFlacTheVorbisCommentsComeFirstAndId3FillsTheRest)
{
    const QString plain = dir.filePath(QStringLiteral("plain.flac"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "sine=duration=1", "-metadata", "title=夜来香", plain}),
              0);
    const QString both = dir.filePath(QStringLiteral("both.flac"));
    ASSERT_TRUE(WriteTagged(both, plain,
                            Id3v2({TextFrame("TIT2", Latin1, Gbk(QStringLiteral("别的名字"))),
                                   TextFrame("TALB", Latin1, Gbk(QStringLiteral("老上海")))})));
    const mediatags::Tags tags = mediatags::Read(both);
    EXPECT_EQ(tags.title, QStringLiteral("夜来香"));
    EXPECT_EQ(tags.album, QStringLiteral("老上海"));
}

TEST_F(MediaTags, SynchronisedLyricsComeAsTimedLines)
{
    const QStringList words = {QStringLiteral("第一句"), QStringLiteral("第二句"),
                               QStringLiteral("第三句")};
    // tone.mp3 is MPEG-1 layer III at 44100 Hz: 1152 samples a frame.
    const double msPerMpegFrame = 1152 * 1000.0 / 44100;
    const struct
    {
        const char *what;
        QByteArray frame;
        std::vector<qint64> times;
    } cases[] = {
        {"UTF-16, in milliseconds",
         SyltFrame(Utf16, Milliseconds,
                   {{Encode(words[0], Utf16), 0},
                    {Encode(words[1], Utf16), 2000},
                    {Encode(words[2], Utf16), 7000}}),
         {0, 2000, 7000}},
        {"GBK in a frame marked Latin-1",
         SyltFrame(Latin1, Milliseconds,
                   {{Gbk(words[0]), 500}, {Gbk(words[1]), 1500}, {Gbk(words[2]), 2500}}),
         {500, 1500, 2500}},
        {"karaoke syllables, each line's first after a line break",
         SyltFrame(
             Utf8, Milliseconds,
             {{"\n第一", 0}, {"句", 400}, {"\n第二", 2000}, {"句", 2400}, {"\n第三句", 7000}}),
         {0, 2000, 7000}},
        {"in MPEG frames",
         SyltFrame(Utf8, MpegFrames,
                   {{words[0].toUtf8(), 0}, {words[1].toUtf8(), 100}, {words[2].toUtf8(), 200}}),
         {0, qint64(100 * msPerMpegFrame), qint64(200 * msPerMpegFrame)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const mediatags::Tags tags = mediatags::Read(Mp3(Id3v2({c.frame})));
        ASSERT_EQ(tags.syncedLyrics.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(tags.syncedLyrics[i].text, words[int(i)]);
            EXPECT_EQ(tags.syncedLyrics[i].timeMs, c.times[i]);
        }
    }
}

// Unsynchronised lyrics keep their time tags and trailing newline exactly as stored, in UTF-8 or
// in GBK marked as Latin-1. They never fill the timed list.
TEST_F(MediaTags, UnsynchronisedLyricsComeAsStored)
{
    const QString text = QStringLiteral("[00:01.00]第一句\n[00:03.00]第二句\n");
    const struct
    {
        const char *what;
        QByteArray frame;
    } cases[] = {
        {"UTF-8", UsltFrame(Utf8, text.toUtf8())},
        {"GBK marked Latin-1", UsltFrame(Latin1, Gbk(text))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const mediatags::Tags tags = mediatags::Read(Mp3(Id3v2({c.frame})));
        EXPECT_EQ(tags.lyricsText, text);
        EXPECT_TRUE(tags.syncedLyrics.empty());
    }
}

TEST_F(MediaTags, WhatHoldsNoTagsGivesNone)
{
    QFile text(dir.filePath(QStringLiteral("not-audio.mp3")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("ID3 this is no tag at all\n");
    text.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));
    for (const QString &path :
         {text.fileName(), dir.filePath(QStringLiteral("folder.mp3")),
          dir.filePath(QStringLiteral("missing.mp3")), testmedia::path("red.avi")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(mediatags::Read(path).isEmpty());
    }
}

} // namespace
