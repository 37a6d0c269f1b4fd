// Which typed or listed addresses may reach the engine, and what an element
// given at open resolves to.
#include "platform/mci/mediasource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Protocols the engine (and the demuxer library under it) opens by name. None
// of them may be reached from a typed address or a play list.
const char *const kEngineProtocols[] = {
    "av://lavfi:testsrc",
    "lavf://http://example.com/a.asf",
    "ffmpeg://http://example.com/a.asf",
    "ytdl://example.com/watch?v=1",
    "memory://text",
    "hex://414243",
    "fd://0",
    "fdclose://3",
    "appending:///tmp/growing.mpg",
    "edl://a.avi,0,10;b.avi,0,10",
    "mf://*.jpg",
    "null://",
    "slice://0-100@/tmp/a.avi",
    "concat://a.avi|b.avi",
    "cdda://",
    "dvd://1",
    "dvdnav://",
    "bd://",
    "br://",
    "bluray://",
    "bdnav://",
    "brnav://",
    "bluraynav://",
    "dvb://channel",
    "archive:///tmp/a.zip|a.avi",
    "smb://server/share/a.avi",
    "tv://",
    "v4l2:///dev/video0",
    "pvr://",
    "data://text/plain,abc",
    "crypto://http://example.com/a",
    "subfile://start,0,end,10,,:/tmp/a.avi",
    "cache://http://example.com/a",
    "async://http://example.com/a",
    "pipe://0",
    "unix:///run/some.socket",
    "udp://239.0.0.1:1234",
    "tcp://example.com:80",
    "tls://example.com:443",
    "rtp://239.0.0.1:5004",
    "srt://example.com:9000",
    "sftp://example.com/a.avi",
    "gopher://example.com/",
    "ipfs://QmHash",
};

// Accepts the network schemes below in any letter case, and file URLs written with one slash,
// three slashes or a localhost host.
TEST(AllowedAddress, NetworkStreamsAndFileUrlsInAnyCase)
{
    const char *allowed[] = {
        "http://example.com/a.asf",
        "https://example.com/live/stream",
        "mms://media.example.com/tv",
        "mmsh://media.example.com/tv",
        "mmst://media.example.com/tv",
        "rtsp://example.com:554/live",
        "rtmp://example.com/app/stream",
        "ftp://user@example.com/a.mpg",
        "file:///tmp/a.avi",
        "file:/tmp/a.avi",
        "file://localhost/tmp/a.avi",
        "HTTP://EXAMPLE.COM/A.ASF",
        "Https://example.com/a",
        "MMS://media.example.com/tv",
        "RtSp://example.com/live",
        "FILE:///tmp/a.avi",
    };
    for (const char *a : allowed) {
        SCOPED_TRACE(a);
        EXPECT_TRUE(mci::isAllowedAddress(QString::fromUtf8(a)));
    }
}

// Each engine protocol is tried in six spellings: as written, with its scheme upper-cased, with
// only its first letter upper-cased, and with leading, trailing or tab-and-newline whitespace
// around it.
TEST(AllowedAddress, EveryEngineProtocolIsRefusedHoweverSpelled)
{
    for (const char *p : kEngineProtocols) {
        const QString address = QString::fromUtf8(p);
        const QString scheme = address.section(QLatin1Char(':'), 0, 0);
        const QString rest = address.mid(scheme.size());
        const QString spellings[] = {
            address,
            scheme.toUpper() + rest,
            scheme.left(1).toUpper() + scheme.mid(1) + rest,
            QStringLiteral("  ") + address,
            address + QStringLiteral("  "),
            QStringLiteral("\t") + address + QStringLiteral("\n"),
        };
        for (const QString &s : spellings) {
            SCOPED_TRACE(s.toStdString());
            EXPECT_FALSE(mci::isAllowedAddress(s));
        }
    }
}

// Refused: empty or blank text, a scheme with nothing after it, no scheme at all, a bare path, a
// scheme with a space or a leading digit, and a scheme outside the allowed set.
TEST(AllowedAddress, TextWithoutAUsableSchemeIsRefused)
{
    const char *refused[] = {
        "",
        "   ",
        "http",
        "://example.com/a.asf",
        "example.com/a.asf",
        "/tmp/a.avi",
        "a.avi",
        "ht tp://example.com/a.asf",
        "1http://example.com/a.asf",
        "javascript:alert(1)",
    };
    for (const char *r : refused) {
        SCOPED_TRACE(r);
        EXPECT_FALSE(mci::isAllowedAddress(QString::fromUtf8(r)));
    }
}

TEST(LooksLikeAddress, OnlyASchemeFollowedByTwoSlashesAtTheStart)
{
    const struct
    {
        const char *text;
        bool address;
    } cases[] = {
        {"http://example.com", true},
        {"svn+ssh://host/x", true},
        {"a.b-c://x", true},
        {"LAVF://x", true},
        {"file:///tmp/a.avi", true},
        {"file:/tmp/a.avi", false},
        {"file:a.avi", false},
        {"C:/films/a.avi", false},
        {"/tmp/http://x", false},
        {" http://x", false},
        {"1x://y", false},
        {"://x", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mci::looksLikeAddress(QString::fromUtf8(c.text)), c.address);
    }
}

// A folder with a short video, an empty file, a sub-folder and a list.
class ResolveElement : public ::testing::Test
{
protected:
    // list.asx and LOUD.ASX point at a.avi. norefs.asx has no reference, and refused.asx names
    // only engine protocols, so both yield nothing. folder.avi is a directory with a video's
    // extension.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write("a.avi", "RIFF....AVI ");
        write("empty.avi", "");
        write("list.asx", "<asx><entry><ref href=\"a.avi\"/></entry></asx>");
        write("LOUD.ASX", "<ASX><ENTRY><REF HREF=\"a.avi\"/></ENTRY></ASX>");
        write("norefs.asx", "<asx><entry><title>none</title></entry></asx>");
        write("refused.asx", "<asx><entry><ref href=\"lavf://x\"/><ref href=\"av://y\"/></asx>");
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder.avi"));
    }

    // ASSERT_TRUE in a void helper only returns from the helper, so a failed write does not stop
    // SetUp or the test.
    void write(const QString &name, const QByteArray &content)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// Each case gives the expected error and entry list for one element, where 0 means success.
// Allowed addresses pass through unchanged in their own case. Text with no scheme, such as
// "example.com/a.asf", is treated as a local name and so is not found. An empty file, a directory
// and a list with no usable reference are all invalid files.
TEST_F(ResolveElement, LocalFilesListsAndAddresses)
{
    const QString video = path("a.avi");
    const QString fileUrl = QStringLiteral("file://") + video;
    const struct
    {
        QString element;
        MCIERROR error;
        QStringList entries;
    } cases[] = {
        {video, 0, {video}},
        {path("list.asx"), 0, {video}},
        {path("LOUD.ASX"), 0, {video}},
        {fileUrl, 0, {video}},
        {QStringLiteral("FILE://") + video, 0, {video}},
        {QStringLiteral("file://") + path("list.asx"), 0, {video}},
        {"http://example.com/a.asf", 0, {"http://example.com/a.asf"}},
        {"HTTP://EXAMPLE.COM/A.ASF", 0, {"HTTP://EXAMPLE.COM/A.ASF"}},
        {"mms://media.example.com/tv", 0, {"mms://media.example.com/tv"}},
        {"", MCIERR_FILENAME_REQUIRED, {}},
        {path("missing.avi"), MCIERR_FILE_NOT_FOUND, {}},
        {QStringLiteral("file://") + path("missing.avi"), MCIERR_FILE_NOT_FOUND, {}},
        {"example.com/a.asf", MCIERR_FILE_NOT_FOUND, {}},
        {path("empty.avi"), MCIERR_INVALID_FILE, {}},
        {path("folder.avi"), MCIERR_INVALID_FILE, {}},
        {path("norefs.asx"), MCIERR_INVALID_FILE, {}},
        {path("refused.asx"), MCIERR_INVALID_FILE, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        // entries starts non-empty, so each case also checks that resolveElement replaces the
        // list, leaving it empty on every error listed.
        QStringList entries = {"left over"};
        EXPECT_EQ(mci::resolveElement(c.element, entries), c.error);
        EXPECT_EQ(entries, c.entries);
    }
}

// Every engine protocol, as written, upper-cased or after a space, must give some non-zero error
// and leave entries empty.
TEST_F(ResolveElement, EngineProtocolsNeverBecomeEntries)
{
    for (const char *p : kEngineProtocols) {
        const QString address = QString::fromUtf8(p);
        for (const QString &s : {address, address.toUpper(), QStringLiteral(" ") + address}) {
            SCOPED_TRACE(s.toStdString());
            QStringList entries;
            EXPECT_NE(mci::resolveElement(s, entries), 0u);
            EXPECT_TRUE(entries.isEmpty());
        }
    }
}

// Relative names resolve against the working folder and come back as absolute paths, and so do the
// references inside a list named as ./list.asx.
TEST_F(ResolveElement, RelativeNameIsTakenFromTheWorkingFolderAndMadeAbsolute)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QStringList file, list;
    const MCIERROR fileError = mci::resolveElement("a.avi", file);
    const MCIERROR listError = mci::resolveElement("./list.asx", list);
    // Both results are taken first and the process-wide working folder is restored before any
    // check, since the temporary folder is removed when the fixture ends.
    QDir::setCurrent(before);
    EXPECT_EQ(fileError, 0u);
    EXPECT_EQ(file, QStringList{path("a.avi")});
    EXPECT_EQ(listError, 0u);
    EXPECT_EQ(list, QStringList{path("a.avi")});
}

} // namespace
