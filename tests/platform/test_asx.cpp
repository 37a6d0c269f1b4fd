// The .ASX reader: references in order, nested lists, and the bounds that keep
// a hostile or broken list from hanging the player.
#include "platform/mci/asx.h"
#include "platform/mci/mediasource.h"
#include "support/discimages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Fixture over a temporary folder. Its helpers write lists there and build the absolute, cleaned
// paths the reader is expected to return.
class AsxReader : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes a file below the folder, making sub-folders as needed.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString file = path(name);
        testtools::WriteFile(file, content);
        return file;
    }

    // A list whose entries reference each href in turn; hrefs ending in .asx
    // are written as nested lists.
    QString list(const QString &name, const QStringList &hrefs)
    {
        QByteArray text = "<asx version=\"3.0\">\n";
        for (const QString &h : hrefs) {
            // Hrefs ending in .asx go in an entryref element and others in a ref, so the nesting
            // tests also cover entryref.
            const char *tag = h.endsWith(".asx", Qt::CaseInsensitive) ? "entryref" : "ref";
            // The href is written without escaping, so a test can put entity text such as &amp;
            // straight into the file.
            text += QByteArray("  <entry><") + tag + " href=\"" + h.toUtf8() + "\"/></entry>\n";
        }
        return write(name, text + "</asx>\n");
    }

    // cleanPath drops "./" and ".." parts so expected paths compare equal to the reader's
    // normalised output.
    QString path(const QString &name) const { return QDir::cleanPath(dir.filePath(name)); }

    QStringList paths(const QStringList &names) const
    {
        QStringList out;
        for (const QString &n : names)
            out << path(n);
        return out;
    }

    QTemporaryDir dir;
};

// Accepted: any case of ref and href; double, single or no quotes; spaces around = and inside the
// quotes, which are trimmed; other attributes first; and a tag split over lines. Empty or blank
// hrefs and look-alike names such as refx or xhref add nothing.
TEST_F(AsxReader, ReadsEveryQuotingAndSpellingOfAReferenceInOrder)
{
    const QString asx = write("list.asx", R"(<ASX version="3.0">
<Entry><Ref href="double.avi"/></Entry>
<entry><REF HREF='single.mpg'></entry>
<entry><ref href=bare.dat></entry>
<entry><ref href=bare-closed.wmv/></entry>
<entry><Ref   Href = " spaced name.asf " /></entry>
<entry><ref title="x" href="after-other-attribute.mp3"/></entry>
<entry><ref href=""/><ref href="  "/></entry>
<entry><refx href="not-a-ref.avi"/><ref xhref="not-an-href.avi"/></entry>
<entry><ref
   href="across-lines.vob"/></entry>
</ASX>)");
    EXPECT_EQ(mci::ParseAsx(asx),
              paths({"double.avi", "single.mpg", "bare.dat", "bare-closed.wmv", "spaced name.asf",
                     "after-other-attribute.mp3", "across-lines.vob"}));
}

TEST_F(AsxReader, ReadsTheEntryHrefAndTheRedirectorForms)
{
    const struct
    {
        const char *name;
        QByteArray text;
        QStringList entries; // local names, or addresses as they stand
    } cases[] = {
        {"entry-href.asx",
         R"(<asx version="3.0"><entry href="first.wmv"/><Entry HREF='second.asf'>)"
         R"(<title>x</title></Entry><entry href=""/></asx>)",
         {"first.wmv", "second.asf"}},
        {"redirector-crlf.asx",
         "[Reference]\r\nRef1=http://127.0.0.1:8080/live.asf\r\nRef2=backup.wmv\r\n",
         {"http://127.0.0.1:8080/live.asf", "backup.wmv"}},
        {"redirector-lf.asx",
         "\n[reference]\nref1=\nRef2=fd://0\nRef3=av://lavfi:sine\nRef4= spaced.wmv \n"
         "Ref5=mms://example.com/tv\n",
         {"spaced.wmv", "mms://example.com/tv"}},
        {"redirector-no-refs.asx", "[Reference]\r\nBandwidth=1\r\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const QString &e : c.entries)
            expected << (mci::looksLikeAddress(e) ? e : path(e));
        EXPECT_EQ(mci::ParseAsx(write(QString::fromLatin1(c.name), c.text)), expected);
    }
}

// Entities are decoded once: &amp;lt; becomes &lt;, not <. A lone & with no entity name after it
// is kept.
TEST_F(AsxReader, DecodesEntitiesOnceInReferences)
{
    const struct
    {
        const char *href;
        const char *file;
    } cases[] = {
        {"a&amp;b.avi", "a&b.avi"},
        {"&lt;x&gt;.avi", "<x>.avi"},
        {"say &quot;hi&quot;.avi", "say \"hi\".avi"},
        {"it&apos;s.avi", "it's.avi"},
        {"&amp;lt;kept&amp;gt;.avi", "&lt;kept&gt;.avi"},
        {"&amp;amp;.avi", "&amp;.avi"},
        {"plain&.avi", "plain&.avi"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.href);
        const QString asx = list("entities.asx", {QString::fromUtf8(c.href)});
        EXPECT_EQ(mci::ParseAsx(asx), QStringList{path(QString::fromUtf8(c.file))});
    }
}

// Relative references resolve against the folder of the list that names them, not the working
// folder, which is moved to the system temp folder to show this. sub/inner.asx expands in place,
// so here.avi becomes sub/here.avi and ../up.avi becomes up.avi.
TEST_F(AsxReader, LocalReferencesAreTakenFromTheFolderOfTheListThatNamesThem)
{
    write("elsewhere/abs.avi", "x");
    list("sub/inner.asx", {"here.avi", "../up.avi", "deeper/d.avi"});
    const QString top = list("top.asx", {"a.avi", "sub/b.avi", "./sub/../c.avi", "sub/inner.asx",
                                         path("elsewhere/abs.avi")});
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    const QStringList entries = mci::ParseAsx(top);
    QDir::setCurrent(before);
    EXPECT_EQ(entries, paths({"a.avi", "sub/b.avi", "c.avi", "sub/here.avi", "up.avi",
                              "sub/deeper/d.avi", "elsewhere/abs.avi"}));
}

// Allowed addresses stay as written and file URLs become local paths, which are kept even though
// local.avi was never written. A file URL to a list is expanded, and every engine protocol is
// dropped whatever its case.
TEST_F(AsxReader, AddressesInAListAreKeptOrDroppedByTheAllowList)
{
    list("nested.asx", {"n.avi"});
    const QString asx =
        list("list.asx", {"http://example.com/a.asf", "MMS://media.example.com/tv",
                          QStringLiteral("file://") + path("local.avi"), "lavf://http://x/a.asf",
                          "av://lavfi:testsrc", "ytdl://example.com/v", "memory://abc",
                          "EDL://a.avi,0,1", "fd://0", "null://", "mf://*.jpg",
                          QStringLiteral("file://") + path("nested.asx"), "last.avi"});
    EXPECT_EQ(mci::ParseAsx(asx),
              QStringList({"http://example.com/a.asf", "MMS://media.example.com/tv",
                           path("local.avi"), path("n.avi"), path("last.avi")}));
}

// A nested list expands wherever it is named, twice if named twice. A missing nested list adds
// nothing, and a missing top list gives an empty result.
TEST_F(AsxReader, NestedListsExpandInPlaceAndMissingOnesAreSkipped)
{
    list("two.asx", {"two-a.avi", "two-b.avi"});
    const QString top = list(
        "top.asx", {"first.avi", "two.asx", "missing.asx", "middle.avi", "two.asx", "end.avi"});
    EXPECT_EQ(mci::ParseAsx(top), paths({"first.avi", "two-a.avi", "two-b.avi", "middle.avi",
                                         "two-a.avi", "two-b.avi", "end.avi"}));
    EXPECT_TRUE(mci::ParseAsx(path("no-such-list.asx")).isEmpty());
}

// Each level adds one entry before naming the next, so the entry count equals the levels read. The
// default bound stops after eight levels, and an explicit bound of 3, 1 or 0 gives that many
// entries.
TEST_F(AsxReader, NestingStopsAtTheDepthBound)
{
    // level0.asx -> level1.asx -> ... -> level99.asx, each with one entry of its own.
    const int levels = 100;
    for (int i = 0; i < levels; ++i) {
        QStringList refs = {QStringLiteral("entry%1.avi").arg(i)};
        if (i + 1 < levels)
            refs << QStringLiteral("level%1.asx").arg(i + 1);
        list(QStringLiteral("level%1.asx").arg(i), refs);
    }
    auto expected = [&](int depth) {
        QStringList out;
        for (int i = 0; i < depth; ++i)
            out << path(QStringLiteral("entry%1.avi").arg(i));
        return out;
    };
    EXPECT_EQ(mci::ParseAsx(path("level0.asx")), expected(8));
    EXPECT_EQ(mci::ParseAsx(path("level0.asx"), 3), expected(3));
    EXPECT_EQ(mci::ParseAsx(path("level0.asx"), 1), expected(1));
    EXPECT_TRUE(mci::ParseAsx(path("level0.asx"), 0).isEmpty());
}

// A list that names itself, directly, through a second list or through a file URL, adds its
// entries once. A list named twice side by side still expands twice, as the test above shows.
TEST_F(AsxReader, AListThatIncludesItselfPlaysItsEntriesOnce)
{
    const QString self = list("self.asx", {"a.avi", "self.asx", "b.avi"});
    EXPECT_EQ(mci::ParseAsx(self), paths({"a.avi", "b.avi"}));

    // The same through a loop of two lists and through a file URL.
    list("ping.asx", {"ping.avi", "pong.asx"});
    list("pong.asx", {"pong.avi", QStringLiteral("file://") + path("ping.asx")});
    EXPECT_EQ(mci::ParseAsx(path("ping.asx")), paths({"ping.avi", "pong.avi"}));
}

TEST_F(AsxReader, OversizedListsAreNotRead)
{
    // Five megabytes of padding put the file over the reader's size bound, so not even its first
    // reference is read. Inside another list it is skipped, and resolveElement reports it as an
    // invalid file.
    QByteArray padding(5 * 1024 * 1024, ' ');
    write("huge.asx", "<asx><entry><ref href=\"in-huge.avi\"/></entry>" + padding + "</asx>");
    EXPECT_TRUE(mci::ParseAsx(path("huge.asx")).isEmpty());

    const QString top = list("top.asx", {"before.avi", "huge.asx", "after.avi"});
    EXPECT_EQ(mci::ParseAsx(top), paths({"before.avi", "after.avi"}));

    QStringList entries;
    EXPECT_EQ(mci::resolveElement(path("huge.asx"), entries), MCIERR_INVALID_FILE);
    EXPECT_TRUE(entries.isEmpty());
}

// The fanned lists would expand to 10^12 entries. The reader must stop at kMaxListEntries with the
// earliest entries kept, and it must also finish when the expansion yields nothing at all.
TEST_F(AsxReader, ListsThatMultiplyEndQuicklyWithTheFirstEntriesKept)
{
    // Each level names the next a thousand times: 10^12 entries if expanded.
    for (int level = 0; level < 4; ++level)
        list(QStringLiteral("l%1.asx").arg(level),
             QStringList(1000, level == 3 ? QStringLiteral("x.avi")
                                          : QStringLiteral("l%1.asx").arg(level + 1)));
    // The same, with the last level empty: nothing to keep, all the reading.
    for (int level = 0; level < 4; ++level)
        list(QStringLiteral("e%1.asx").arg(level),
             level == 3 ? QStringList()
                        : QStringList(1000, QStringLiteral("e%1.asx").arg(level + 1)));
    // One flat list of 100,000 entries.
    QStringList many;
    for (int i = 0; i < 100000; ++i)
        many << QStringLiteral("m%1.avi").arg(i);
    list("many.asx", many);

    // Reading runs on another thread, so a runaway reader fails the test after 20 seconds instead
    // of hanging it. e0.asx never reaches the entry cap, so finishing it in time shows the work
    // itself is bounded.
    auto reading = std::async(std::launch::async, [this] {
        return std::array{mci::ParseAsx(path("l0.asx")), mci::ParseAsx(path("e0.asx")),
                          mci::ParseAsx(path("many.asx"))};
    });
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the reader multiplied the lists";
    const auto [fanned, empty, flat] = reading.get();
    EXPECT_EQ(fanned, QStringList(mci::kMaxListEntries, path("x.avi")));
    EXPECT_TRUE(empty.isEmpty());
    // The flat list is cut at the bound, keeping m0 through m(kMaxListEntries − 1) in their order.
    ASSERT_EQ(flat.size(), mci::kMaxListEntries);
    EXPECT_EQ(flat.first(), path("m0.avi"));
    EXPECT_EQ(flat.last(), path(QStringLiteral("m%1.avi").arg(mci::kMaxListEntries - 1)));
}

// Opening a FIFO for reading blocks until some writer opens it, so the reader must skip this list
// within two seconds.
TEST_F(AsxReader, ANamedPipeInAListDoesNotHangTheReader)
{
    const QString pipe = path("pipe.asx");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString top = list("top.asx", {"before.avi", "pipe.asx", "after.avi"});

    auto reading = std::async(std::launch::async, [top] { return mci::ParseAsx(top); });
    // finished is taken before the release loop, so a reader that only ends once released still
    // fails the test.
    const bool finished = reading.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    // Release a waiting reader: a writer that opens and closes gives it an empty read.
    while (reading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // A non-blocking write open fails while nothing has the pipe open for reading, so the loop
        // keeps trying. Once an open succeeds and is closed, a waiting reader sees end of file.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    const QStringList entries = reading.get();
    EXPECT_TRUE(finished) << "the reader waited on the pipe";
    // The pipe adds no entries, and the references around it stay in order.
    EXPECT_EQ(entries, paths({"before.avi", "after.avi"}));
}

} // namespace
