// Play-list files (.m3u, .m3u8, .pls): their entries in order, names taken
// from the list's folder in whatever encoding the list and the files carry,
// addresses, lists inside lists, and the bounds that keep a hostile list from
// hanging the player.
#include "platform/mci/playlistfile.h"
#include "platform/names.h"
#include "support/discimages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Encodes through a GB18030 encoder, whose bytes for the Chinese characters used here are the same
// as GBK's, so the result stands for a name or a list written by an older system.
QByteArray Gbk(const QString &text)
{
    QStringEncoder gb("GB18030");
    return gb.encode(text);
}

// Every test gets its own empty temporary folder. Expected entries are built through path() so
// they compare as cleaned absolute paths.
class PlayListFile : public ::testing::Test
{
protected:
    // An ASSERT in SetUp stops the test before its body runs, so no test writes into a folder that
    // was never made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString write(const QString &name, const QByteArray &content)
    {
        const QString file = path(name);
        testtools::WriteFile(file, content);
        return file;
    }
    // cleanPath folds "./" and "a/../" away, so "music/./x" and "music/x" give the same string.
    QString path(const QString &name) const { return QDir::cleanPath(dir.filePath(name)); }
    // An empty list of names gives an empty QStringList, which is what the empty.pls case expects.
    QStringList paths(const QStringList &names) const
    {
        QStringList out;
        for (const QString &n : names)
            out << path(n);
        return out;
    }
    // A file in the folder named by these bytes, as an older system names it.
    QByteArray writeBytes(const QByteArray &name, const QByteArray &content)
    {
        // The name is joined as raw bytes and opened with POSIX open, so the bytes reach the disk
        // as given and are never read as UTF-8. Failures are EXPECT rather than ASSERT because
        // gtest's ASSERT only works in functions returning void.
        const QByteArray file = QFile::encodeName(dir.path()) + '/' + name;
        const int fd = ::open(file.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
        return file;
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

// Trimmed lines count, blank lines and lines starting with "#" (also after spaces) do not, so
// "#three.mp3" is no entry. In .pls, entries follow their number, not their line: File1, File2,
// then file10. Keys match in any case and with spaces around "=", an empty File3 gives nothing,
// and Title, Length and the header keys are skipped. The UTF-16 case passes its length, 14,
// because its NUL bytes would end a plain C string.
TEST_F(PlayListFile, ReadsEachFormInItsOrderSkippingNotesAndComments)
{
    const struct
    {
        const char *name;
        QByteArray text;
        QStringList entries;
    } cases[] = {
        {"extended.m3u8",
         "#EXTM3U\r\n#EXTINF:215,Artist - One\r\none.mp3\r\n\r\n  # a comment\r\n"
         "#EXTINF:-1,Two\r\n  two.flac  \r\n#three.mp3\r\n",
         {"one.mp3", "two.flac"}},
        {"plain.m3u", "a.mp3\nb.mp3\n\nc.mp3", {"a.mp3", "b.mp3", "c.mp3"}},
        {"bom.m3u",
         "\xEF\xBB\xBF"
         "first.mp3\nsecond.mp3\n",
         {"first.mp3", "second.mp3"}},
        {"utf16.m3u",
         QByteArray("\xFF\xFEx\0.\0m\0p\0"
                    "3\0\n\0",
                    14),
         {"x.mp3"}},
        {"numbered.pls",
         "[playlist]\nFile2=second.mp3\nTitle2=Two\nFile1=first.mp3\nLength1=215\n"
         "file10 = tenth.ogg\nFile3=\nNumberOfEntries=3\nVersion=2\n",
         {"first.mp3", "second.mp3", "tenth.ogg"}},
        {"empty.pls", "[playlist]\nNumberOfEntries=0\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each list lies in the fixture folder, so its expected names resolve against that folder.
        EXPECT_EQ(mci::ReadPlayListFile(write(QString::fromLatin1(c.name), c.text)),
                  paths(c.entries));
    }
}

// Names resolve against the list's folder, music/. "./sub/../here.mp3" cleans to music/here.mp3, a
// backslash acts as a separator, and "../with space.mp3" climbs out of music/. The percent-encoded
// file address decodes back to "with space.mp3". A missing file is still kept, as
// music/not-there.mp3. A drive path is kept exactly as written, and duplicates are kept in order.
TEST_F(PlayListFile, LocalNamesAreTakenFromTheListsFolderAndMissingOnesKept)
{
    write("music/here.mp3", "x");
    write("music/sub/deeper.mp3", "x");
    write("music/sub/win.mp3", "x");
    write("elsewhere/abs.mp3", "x");
    write("with space.mp3", "x");
    const QString list =
        write("music/list.m3u8",
              "here.mp3\n./sub/../here.mp3\nsub/deeper.mp3\nsub\\win.mp3\n../with space.mp3\n" +
                  path("elsewhere/abs.mp3").toUtf8() + "\nfile://" +
                  QUrl::fromLocalFile(path("with space.mp3")).path(QUrl::FullyEncoded).toUtf8() +
                  "\nnot-there.mp3\nD:\\MPEGAV\\AVSEQ01.DAT\n");
    // Whatever folder the player runs in.
    const QString before = QDir::currentPath();
    // Running from the temporary folder shows the names do not depend on the current folder. The
    // old folder is restored before any EXPECT can report.
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    const QStringList entries = mci::ReadPlayListFile(list);
    QDir::setCurrent(before);
    EXPECT_EQ(entries, paths({"music/here.mp3", "music/here.mp3", "music/sub/deeper.mp3",
                              "music/sub/win.mp3", "with space.mp3", "elsewhere/abs.mp3",
                              "with space.mp3", "music/not-there.mp3"})
                           << QStringLiteral("D:\\MPEGAV\\AVSEQ01.DAT"));
}

// One file has a UTF-8 name, the other raw GBK bytes. The same three names are read from UTF-8 and
// GBK lists, as .m3u8, .m3u and .pls.
TEST_F(PlayListFile, ChineseNamesFindTheirFilesWhateverTheListAndTheFilesAreIn)
{
    // One song named in UTF-8, one in GBK bytes as an older system named it.
    write(QStringLiteral("歌曲一.mp3"), "x");
    writeBytes(Gbk(QStringLiteral("歌曲二.mp3")), "x");
    const QString names = QStringLiteral("歌曲一.mp3\n歌曲二.mp3\n不在.mp3\n");
    const struct
    {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"utf8.m3u8", names.toUtf8()},
        {"utf8.m3u", names.toUtf8()},
        {"gbk.m3u", Gbk(names)},
        {"gbk.pls", Gbk(QStringLiteral("[playlist]\nFile1=歌曲一.mp3\nFile2=歌曲二.mp3\n"
                                       "File3=不在.mp3\n"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList entries =
            mci::ReadPlayListFile(write(QString::fromLatin1(c.name), c.text));
        // Checked as ASSERT so the indexing below never goes out of range.
        ASSERT_EQ(entries.size(), 3);
        EXPECT_EQ(entries[0], path(QStringLiteral("歌曲一.mp3")));
        // The GBK name opens through an alias that shows as the name.
        EXPECT_TRUE(QFileInfo(entries[1]).isFile()) << entries[1].toStdString();
        EXPECT_EQ(names::Shown(entries[1]), path(QStringLiteral("歌曲二.mp3")));
        EXPECT_EQ(entries[2], path(QStringLiteral("不在.mp3")));
    }
}

// Lists other players wrote on other systems, in a code page of their own, for
// files named in UTF-8 here: each entry is found by a reading of its bytes.
TEST_F(PlayListFile, ListsFromOtherPlayersFindTheirFilesInAnyCodePage)
{
    // The files have UTF-8 names on disk, while each list names them in a Windows code page.
    // mkpath makes both nested folders at once.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Música/Beyoncé")));
    const QStringList files = {QStringLiteral("Señorita.mp3"), QStringLiteral("Noël.flac"),
                               QStringLiteral("Música/Beyoncé/Café.ogg"),
                               QStringLiteral("Кино.mp3"), QStringLiteral("Děkuji.mp3")};
    for (const QString &f : files)
        write(f, "x");
    // One encoder per code page.
    QStringEncoder cp1252("windows-1252"), cp1251("windows-1251"), cp1250("windows-1250");
    const struct
    {
        const char *name;
        QByteArray text;
        QStringList expected;
    } cases[] = {
        {"latin1.m3u",
         cp1252.encode(QStringLiteral("Señorita.mp3\r\nNoël.flac\r\n")),
         {files[0], files[1]}},
        {"extinf.m3u",
         cp1252.encode(QStringLiteral("#EXTM3U\r\n#EXTINF:215,Shakira - Señorita\r\n"
                                      "Señorita.mp3\r\n#EXTINF:-1,Café\r\n"
                                      "Música\\Beyoncé\\Café.ogg\r\n")),
         {files[0], files[2]}},
        {"cyrillic.m3u", cp1251.encode(QStringLiteral("#EXTM3U\r\nКино.mp3\r\n")), {files[3]}},
        {"central.m3u", cp1250.encode(QStringLiteral("Děkuji.mp3\r\n")), {files[4]}},
        {"latin1.pls",
         cp1252.encode(QStringLiteral("[playlist]\r\nFile1=Noël.flac\r\nTitle1=Noël\r\n"
                                      "File2=.\\Música\\Beyoncé\\Café.ogg\r\n"
                                      "NumberOfEntries=2\r\nVersion=2\r\n")),
         {files[1], files[2]}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mci::ReadPlayListFile(write(QString::fromLatin1(c.name), c.text)),
                  paths(c.expected));
    }
}

// The list's own name is GBK bytes, and it is opened through the alias FromBytes gives. Its
// relative entry must still resolve against the folder the list lies in.
TEST_F(PlayListFile, AListNamedInGbkReadsFromTheFolderItLiesIn)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    write("sub/song.mp3", "x");
    const QByteArray list = writeBytes(Gbk(QStringLiteral("列表.m3u")), "sub/song.mp3\n");
    // Opened through its alias, as a command line or a drop gives it.
    EXPECT_EQ(mci::ReadPlayListFile(names::FromBytes(list)), paths({"sub/song.mp3"}));
}

// Only five entries come back, in list order. The http scheme matches in any case. The fd, av and
// smb addresses, and a file address holding an encoded NUL, give no entry.
TEST_F(PlayListFile, AddressesStayAddressesWhereATypedAddressMayGo)
{
    const QString list =
        write("addresses.m3u", "http://127.0.0.1:8080/live.mp3\nHTTPS://example.com/a.ogg\n"
                               "mms://example.com/tv\nrtsp://example.com/cam\n"
                               "fd://0\nav://lavfi:sine\nsmb://host/share/x.mp3\n"
                               "ftp://example.com/x.mp3\nfile:///tmp/a%00b.mp3\n");
    EXPECT_EQ(
        mci::ReadPlayListFile(list),
        (QStringList{"http://127.0.0.1:8080/live.mp3", "HTTPS://example.com/a.ogg",
                     "mms://example.com/tv", "rtsp://example.com/cam", "ftp://example.com/x.mp3"}));
}

// top names itself twice, relatively and absolutely, and both are skipped. inner.pls is read in
// place, its names resolving against inner/, so 3.mp3 and 4.mp3 come out between 1.mp3 and 2.mp3.
// Its "../top.m3u" is skipped as already being read. The missing gone.m3u8 is kept as a plain
// entry.
TEST_F(PlayListFile, ListsInListsAreReadInPlaceAndNeverLoop)
{
    // top names itself and inner; inner names top back, and a list that is not there.
    write("inner/inner.pls", "[playlist]\nFile1=3.mp3\nFile2=../top.m3u\nFile3=gone.m3u8\n"
                             "File4=4.mp3\n");
    const QString top = write("top.m3u", "1.mp3\ntop.m3u\ninner/inner.pls\n" +
                                             path("top.m3u").toUtf8() + "\n2.mp3\n");
    EXPECT_EQ(mci::ReadPlayListFile(top),
              paths({"1.mp3", "inner/3.mp3", "inner/gone.m3u8", "inner/4.mp3", "2.mp3"}));
}

TEST_F(PlayListFile, ListsThatNameEachOtherManyTimesOverEndSoon)
{
    // Ten lists, each naming every one of them ten times: without bounds,
    // ten to the eighth lists would be read.
    QByteArray text;
    // Each list is 100 pairs: a list name, j.m3u for j from 0 to 9 ten times over, followed by
    // song.mp3.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            text += QByteArray::number(j) + ".m3u\nsong.mp3\n";
    for (int i = 0; i < 10; ++i)
        write(QString::number(i) + QStringLiteral(".m3u"), text);
    // Reading runs on another thread so the test can stop waiting after 60 seconds instead of
    // hanging.
    auto reading =
        std::async(std::launch::async, [&] { return mci::ReadPlayListFile(path("0.m3u")); });
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the reader did not end";
    const QStringList entries = reading.get();
    EXPECT_FALSE(entries.isEmpty());
    // Whatever the bounds cut, some entries come through and never more than kMaxPlayListEntries.
    EXPECT_LE(entries.size(), mci::kMaxPlayListEntries);
}

TEST_F(PlayListFile, OnlyPlainFilesOfAListsSizeAreRead)
{
    // A FIFO would block a plain read until a writer came.
    const QString fifo = path("pipe.m3u");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.m3u")));
    // A list of more than 4 MiB, so it exceeds the size the reader takes.
    const QString big = write("big.m3u", QByteArray(4 * 1024 * 1024, 'a') + "\nb.mp3\n");
    // A pipe, a folder with a list's suffix, an oversized file and a missing file each give an
    // empty list.
    for (const QString &list : {fifo, path("folder.m3u"), big, path("missing.m3u")}) {
        SCOPED_TRACE(list.toStdString());
        EXPECT_TRUE(mci::ReadPlayListFile(list).isEmpty());
    }
}

} // namespace
