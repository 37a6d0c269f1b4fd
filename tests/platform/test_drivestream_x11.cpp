// Files on drives: played as files where the drive layer has a Linux path for
// them, through the engine's stream callbacks where only its readers can read
// them, and refused when they are not there.
#include "platform/drives/drives.h"
#include "platform/mci/asx.h"
#include "platform/mci/mci.h"
#include "platform/mci/mediasource.h"
#include "support/discimages.h"
#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr char kProtocol[] = "zantordrive://";

// Collects what the zantor.mci category writes at debug level.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines = &lines;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
        QLoggingCategory::setFilterRules(QStringLiteral("zantor.mci.debug=true"));
    }
    ~LogCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    bool contains(const QString &text) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString &line) { return line.contains(text); });
    }
    QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        if (s_lines && qstrcmp(context.category, "zantor.mci") == 0)
            s_lines->push_back(text);
    }
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// A disc in drive d: made of a folder: clip.avi, a video CD track under
// mpegav/ and an empty file, all in lower case.
class DriveStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disc.isValid());
        ASSERT_TRUE(QDir(disc.path()).mkdir(QStringLiteral("mpegav")));
        ASSERT_TRUE(QFile::copy(testmedia::path("clip.avi"), disc.filePath("clip.avi")));
        ASSERT_TRUE(QFile::copy(testmedia::path("clip.DAT"), disc.filePath("mpegav/avseq01.dat")));
        QFile empty(disc.filePath("empty.avi"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }

    void TearDown() override
    {
        close();
        EXPECT_EQ(mci::openDeviceCount(), 0);
    }

    // Tables nest: the one in place goes before the next is put in.
    void insert(bool readThrough, const QString &path)
    {
        table.reset();
        table = std::make_unique<drives::ScopedTable>(
            drives::Table{{'d', {drives::dtCdRom, path, readThrough}}});
    }
    void insert(bool readThrough) { insert(readThrough, disc.path()); }

    MCIERROR open(const QString &element)
    {
        const QByteArray name = element.toUtf8();
        MCI_OPEN_PARMS p;
        p.lpstrDeviceType = "";
        p.lpstrElementName = name.constData();
        const MCIERROR e = mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &p);
        id = e ? 0 : p.wDeviceID;
        return e;
    }

    void close()
    {
        if (!id)
            return;
        MCI_GENERIC_PARMS p;
        EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &p), 0u);
        id = 0;
    }

    std::uint32_t status(std::uint32_t item)
    {
        MCI_STATUS_PARMS p;
        p.dwItem = item;
        EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &p), 0u);
        return p.dwReturn;
    }

    MCIERROR play()
    {
        MCI_PLAY_PARMS p;
        return mciSendCommand(id, MCI_PLAY, 0, &p);
    }

    MCIERROR seekTo(std::uint32_t to)
    {
        MCI_SEEK_PARMS p;
        p.dwTo = to;
        return mciSendCommand(id, MCI_SEEK, MCI_WAIT | MCI_TO, &p);
    }

    // Opens element, checks its length, plays it and seeks in it; viaStream
    // tells whether the engine is to read it through the device's stream.
    void checkPlays(const QString &element, bool viaStream, double frames)
    {
        LogCapture log;
        ASSERT_EQ(open(element), 0u);
        EXPECT_EQ(log.contains(kProtocol), viaStream) << log.lines.join('\n').toStdString();
        EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_STOP);
        EXPECT_NEAR(double(status(MCI_STATUS_LENGTH)), frames, 2.0);

        ASSERT_EQ(play(), 0u);
        EXPECT_TRUE(QTest::qWaitFor([&] { return status(MCI_STATUS_POSITION) >= 8u; }, 5000))
            << "the position advances";
        EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_PLAY);

        // Seeking goes through the reader as well, and lands where asked.
        ASSERT_EQ(seekTo(50), 0u);
        EXPECT_EQ(status(MCI_STATUS_POSITION), 50u);
        close();
    }

    QTemporaryDir disc;
    std::unique_ptr<drives::ScopedTable> table;
    MCIDEVICEID id = 0;
};

TEST_F(DriveStreamTest, DriveFilesPlayAsFilesOrThroughTheStreamWhateverTheCase)
{
    const struct
    {
        const char *element;
        bool readThrough;
        double frames; // length in 40 ms units
    } cases[] = {
        {R"(d:\CLIP.AVI)", false, 75},
        {R"(d:\CLIP.AVI)", true, 75},
        {R"(D:\MPEGAV\AVSEQ01.DAT)", true, 100},
        {"d:/mpegav/AvSeq01.Dat", true, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.element) + (c.readThrough ? " through readers" : " as a file"));
        insert(c.readThrough);
        checkPlays(QString::fromUtf8(c.element), c.readThrough, c.frames);
    }
}

TEST_F(DriveStreamTest, VideoCdTrackOfAnImagePlaysFromItsRawSectors)
{
    // Four seconds of video CD made into a .cue/.bin image: the track is Mode 2
    // Form 2 sectors that only the drive layer's sector reader can read.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(testtools::MakeVideoCd(work.path(), 1, 4, QStringLiteral("vcd")));
    insert(false, work.filePath("vcd.cue"));
    checkPlays(R"(d:\MPEGAV\AVSEQ01.DAT)", true, 100);
}

TEST_F(DriveStreamTest, MissingEmptyAndUnknownDriveFilesAreRefused)
{
    for (const bool readThrough : {false, true}) {
        insert(readThrough);
        const struct
        {
            const char *element;
            MCIERROR error;
        } cases[] = {
            {R"(d:\MISSING.AVI)", MCIERR_FILE_NOT_FOUND},
            {R"(d:\NOFOLDER\CLIP.AVI)", MCIERR_FILE_NOT_FOUND},
            {R"(q:\CLIP.AVI)", MCIERR_FILE_NOT_FOUND}, // no such drive
            {R"(d:\EMPTY.AVI)", MCIERR_INVALID_FILE},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.element) + (readThrough ? " through readers" : ""));
            EXPECT_EQ(open(QString::fromUtf8(c.element)), c.error);
            EXPECT_EQ(mci::openDeviceCount(), 0);
        }
    }
    // An empty drive has no files at all.
    insert(false, QString());
    EXPECT_EQ(open(R"(d:\CLIP.AVI)"), MCIERR_FILE_NOT_FOUND);
}

TEST_F(DriveStreamTest, ThePrivateProtocolCannotBeTypedOrListed)
{
    insert(true);
    // A device has a reader waiting under some key: a typed address, or one
    // in a list, must still not reach it.
    ASSERT_EQ(open(R"(d:\CLIP.AVI)"), 0u);
    for (const QString &address :
         {QStringLiteral("zantordrive://1/CLIP.AVI"), QStringLiteral("ZANTORDRIVE://2"),
          QStringLiteral("zantordrive://")}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_FALSE(mci::isAllowedAddress(address));
        QStringList entries;
        mci::DriveStream stream;
        EXPECT_NE(mci::resolveElement(address, entries, &stream), 0u);
        EXPECT_TRUE(entries.isEmpty());
        EXPECT_FALSE(stream.reader);
    }
    QTemporaryDir dir;
    QFile list(dir.filePath("list.asx"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("<asx><entry><ref href=\"zantordrive://1/CLIP.AVI\"/></entry>"
               "<entry><ref href=\"zantordrive://2/CLIP.AVI\"/></entry></asx>");
    list.close();
    EXPECT_TRUE(mci::ParseAsx(list.fileName()).isEmpty());
    MCI_OPEN_PARMS p;
    const QByteArray name = list.fileName().toUtf8();
    p.lpstrDeviceType = "";
    p.lpstrElementName = name.constData();
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &p), MCIERR_INVALID_FILE);
}

TEST_F(DriveStreamTest, ACallerThatCannotTakeAReaderIsRefused)
{
    insert(true);
    QStringList entries;
    EXPECT_EQ(mci::resolveElement(R"(d:\CLIP.AVI)", entries), MCIERR_INVALID_FILE);
    mci::DriveStream stream;
    EXPECT_EQ(mci::resolveElement(R"(d:\CLIP.AVI)", entries, &stream), 0u);
    EXPECT_TRUE(entries.isEmpty());
    ASSERT_TRUE(stream.reader);
    EXPECT_EQ(stream.reader->Size(), QFileInfo(disc.filePath("clip.avi")).size());
    EXPECT_EQ(stream.name, QStringLiteral("CLIP.AVI"));

    insert(false);
    EXPECT_EQ(mci::resolveElement(R"(d:\CLIP.AVI)", entries), 0u);
    EXPECT_EQ(entries, QStringList{QFileInfo(disc.filePath("clip.avi")).absoluteFilePath()});
}

} // namespace
