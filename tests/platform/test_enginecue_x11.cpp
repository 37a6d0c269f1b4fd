// The element cued to follow the open one (MCI_CUE_NEXT) on the engine
// device, and the engine kept from one open to the next.
#include "platform/drives/drives.h"
#include "platform/mci/enginedevice.h"
#include "platform/mci/enginekeeper.h"
#include "platform/mci/mci.h"
#include "support/media.h"
#include "support/notifysink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// How many of this process's descriptors are open on files under folder.
int DescriptorsUnder(const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System))
        count += fd.symLinkTarget().startsWith(root) ? 1 : 0;
    return count;
}

using testmci::NotifySink;

class EngineCueTest : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("ZANTOR_AO", "null"); }
    void TearDown() override
    {
        if (id) {
            MCI_GENERIC_PARMS p;
            mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &p);
        }
        EXPECT_EQ(mci::openDeviceCount(), 0);
    }

    MCIERROR open(const QString &file)
    {
        const QByteArray name = file.toUtf8();
        MCI_OPEN_PARMS p;
        p.lpstrElementName = name.constData();
        const MCIERROR e = mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &p);
        id = e ? 0 : p.wDeviceID;
        if (e == 0) {
            MCI_SET_PARMS ms;
            ms.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
            mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_TIME_FORMAT, &ms);
        }
        return e;
    }
    void close()
    {
        MCI_GENERIC_PARMS p;
        EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &p), 0u);
        id = 0;
    }
    MCIERROR cue(const QString &element)
    {
        const QByteArray name = element.toUtf8();
        MCI_CUE_NEXT_PARMS p;
        p.dwCallback = &cueSink;
        p.lpstrElementName = name.constData();
        return mciSendCommand(id, MCI_CUE_NEXT, MCI_NOTIFY, &p);
    }
    MCIERROR play()
    {
        MCI_PLAY_PARMS p;
        p.dwCallback = &playSink;
        return mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, &p);
    }
    // A property of the open device's engine, as the engine says it.
    QString engine(const char *property)
    {
        auto *device = dynamic_cast<mci::EngineDevice *>(mci::openDriver(id));
        return device ? device->engineProperty(property) : QStringLiteral("(no engine device)");
    }
    std::uint32_t status(std::uint32_t item)
    {
        MCI_STATUS_PARMS p;
        p.dwItem = item;
        EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &p), 0u);
        return p.dwReturn;
    }

    NotifySink cueSink, playSink;
    MCIDEVICEID id = 0;
};

TEST_F(EngineCueTest, TheCuedFileFollowsAtTheEndAndIsThenTheDevicesMedium)
{
    ASSERT_EQ(open(testmedia::path("red.avi")), 0u); // 2 s
    ASSERT_LT(status(MCI_STATUS_LENGTH), 2100u);
    ASSERT_EQ(cue(testmedia::path("clip.avi")), 0u); // 3 s
    ASSERT_EQ(play(), 0u);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !cueSink.outcomes.empty(); }, 8000));
    EXPECT_EQ(cueSink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_SUCCESSFUL});
    // The play goes on, in the new medium, counted from its start.
    EXPECT_TRUE(playSink.outcomes.empty());
    EXPECT_EQ(status(MCI_STATUS_MODE), MCI_MODE_PLAY);
    EXPECT_NEAR(status(MCI_STATUS_LENGTH), 3000, 100);
    EXPECT_LT(status(MCI_STATUS_POSITION), 1500u);

    // Its end ends the play, at its length.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !playSink.outcomes.empty(); }, 8000));
    EXPECT_EQ(playSink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_SUCCESSFUL});
    EXPECT_EQ(status(MCI_STATUS_POSITION), status(MCI_STATUS_LENGTH));
    EXPECT_EQ(cueSink.outcomes.size(), 1u);
}

TEST_F(EngineCueTest, CommandsThatMoveOrStopDropTheCueAtOnceAndPauseKeepsIt)
{
    const struct
    {
        const char *name;
        std::function<void(MCIDEVICEID)> send;
        bool dropped;
    } cases[] = {
        {"stop",
         [](MCIDEVICEID d) {
             MCI_GENERIC_PARMS p;
             mciSendCommand(d, MCI_STOP, MCI_WAIT, &p);
         },
         true},
        {"seek",
         [](MCIDEVICEID d) {
             MCI_SEEK_PARMS p;
             p.dwTo = 500;
             mciSendCommand(d, MCI_SEEK, MCI_WAIT | MCI_TO, &p);
         },
         true},
        {"step",
         [](MCIDEVICEID d) {
             MCI_ANIM_STEP_PARMS p;
             mciSendCommand(d, MCI_STEP, MCI_WAIT, &p);
         },
         true},
        {"play from",
         [](MCIDEVICEID d) {
             MCI_PLAY_PARMS p;
             p.dwFrom = 100;
             mciSendCommand(d, MCI_PLAY, MCI_FROM, &p);
         },
         true},
        {"pause",
         [](MCIDEVICEID d) {
             MCI_GENERIC_PARMS p;
             mciSendCommand(d, MCI_PAUSE, MCI_WAIT, &p);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cueSink.outcomes.clear();
        ASSERT_EQ(open(testmedia::path("red.avi")), 0u);
        const std::uint32_t length = status(MCI_STATUS_LENGTH);
        ASSERT_EQ(cue(testmedia::path("clip.avi")), 0u);
        ASSERT_EQ(play(), 0u);
        c.send(id);
        QTest::qWait(0); // what was posted arrives
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(cueSink.outcomes, c.dropped ? std::vector<std::uint32_t>{MCI_NOTIFY_ABORTED}
                                              : std::vector<std::uint32_t>{});
        // Dropped, it is gone from the engine's own list too; kept, it waits there.
        EXPECT_EQ(engine("playlist-count"), c.dropped ? QStringLiteral("1") : QStringLiteral("2"));
        // A dropped cue is played no more: the medium ends where it did.
        if (c.dropped) {
            MCI_PLAY_PARMS p;
            p.dwFrom = 1700;
            p.dwCallback = &playSink;
            playSink.outcomes.clear();
            ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_NOTIFY, &p), 0u);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !playSink.outcomes.empty(); }, 5000));
            EXPECT_EQ(status(MCI_STATUS_LENGTH), length);
        }
        close();
        QCoreApplication::sendPostedEvents();
        // Closing drops a cue still there.
        EXPECT_EQ(cueSink.outcomes.size(), 1u);
    }
    // The engine kept from the close with a cue in it holds the new medium alone.
    const int taken = mci::keptEnginesTaken();
    ASSERT_EQ(open(testmedia::path("blue.avi")), 0u);
    ASSERT_EQ(mci::keptEnginesTaken(), taken + 1) << "the open had no kept engine";
    EXPECT_EQ(engine("playlist-count"), QStringLiteral("1"));
}

TEST_F(EngineCueTest, ElementsItCannotFollowOnWithAreRefused)
{
    ASSERT_EQ(open(testmedia::path("red.avi")), 0u);
    QTemporaryDir dir;
    const QString asx = dir.filePath("list.asx");
    QFile f(asx);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<asx version=\"3.0\"><entry><ref href=\"%1\"/></entry>"
                           "<entry><ref href=\"%2\"/></entry></asx>")
                .arg(testmedia::path("red.avi"), testmedia::path("blue.avi"))
                .toUtf8());
    f.close();
    const struct
    {
        QString element;
        MCIERROR error;
    } cases[] = {
        {dir.filePath("missing.avi"), MCIERR_FILE_NOT_FOUND},
        {QStringLiteral("d:\\Track02.cda"), MCIERR_UNSUPPORTED_FUNCTION}, // the CD audio device's
        {asx, MCIERR_UNSUPPORTED_FUNCTION},                               // a list of its own
    };
    for (const auto &c : cases)
        EXPECT_EQ(cue(c.element), c.error) << c.element.toStdString();
    MCI_CUE_NEXT_PARMS none;
    EXPECT_EQ(mciSendCommand(id, MCI_CUE_NEXT, 0, &none), MCIERR_MISSING_PARAMETER);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(cueSink.outcomes.empty()) << "a refused cue tells nothing";
}

TEST_F(EngineCueTest, TheEngineIsKeptForTheNextOpenAndAFailedOneDoesNotSpoilIt)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.avi");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x5a'));
    f.close();

    ASSERT_EQ(open(testmedia::path("red.avi")), 0u);
    close();
    const int taken = mci::keptEnginesTaken();
    EXPECT_NE(open(damaged), 0u);
    EXPECT_EQ(mci::keptEnginesTaken(), taken + 1) << "the failed open had the kept engine";
    // That engine went with the failure; the next opens in a new one and plays.
    for (const char *clip : {"blue.avi", "tone.mp3"}) {
        SCOPED_TRACE(clip);
        ASSERT_EQ(open(testmedia::path(clip)), 0u);
        playSink.outcomes.clear();
        ASSERT_EQ(play(), 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !playSink.outcomes.empty(); }, 8000));
        EXPECT_EQ(playSink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_SUCCESSFUL});
        EXPECT_EQ(status(MCI_STATUS_POSITION), status(MCI_STATUS_LENGTH));
        close();
    }
    EXPECT_EQ(mci::keptEnginesTaken(), taken + 2) << "tone.mp3 opened in blue.avi's engine";
}

// A closed device's engine is kept with no medium in it: the file's folder
// (a stick, a mounted disc) can go at once, and the next open takes the
// engine with the channels and filters it asks for, none of the device's
// before.
TEST_F(EngineCueTest, AKeptEngineHoldsNoFileAndTakesNothingOverFromTheDeviceBefore)
{
    QTemporaryDir stick;
    const QString song = stick.filePath("song.mp3"), next = stick.filePath("next.avi");
    ASSERT_TRUE(QFile::copy(testmedia::path("tone.mp3"), song));
    ASSERT_TRUE(QFile::copy(testmedia::path("red.avi"), next));
    const struct
    {
        const char *name;
        std::vector<const char *> strings; // sent to the device before it closes
    } cases[] = {
        {"left only", {"set all audio all off", "set all audio left on"}},
        {"both off", {"set all audio all off"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mci::setChannelsForNewDevices({});
        ASSERT_EQ(open(song), 0u);
        ASSERT_EQ(cue(next), 0u);
        ASSERT_EQ(play(), 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return status(MCI_STATUS_POSITION) > 300; }, 5000));
        for (const char *s : c.strings)
            ASSERT_EQ(mciSendString(s), 0u) << s;
        ASSERT_FALSE(engine("af").isEmpty()) << "the channel choice reached no filter";
        ASSERT_GT(DescriptorsUnder(stick.path()), 0);
        close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return DescriptorsUnder(stick.path()) == 0; }, 5000))
            << "the kept engine still holds the file";

        // Both channels for the next device: it opens in that engine, plain.
        mci::setChannelsForNewDevices({});
        const int taken = mci::keptEnginesTaken();
        ASSERT_EQ(open(testmedia::path("blue.avi")), 0u);
        ASSERT_EQ(mci::keptEnginesTaken(), taken + 1) << "the open had no kept engine";
        EXPECT_EQ(engine("af"), QString());
        EXPECT_EQ(engine("playlist-count"), QStringLiteral("1"));
        playSink.outcomes.clear();
        ASSERT_EQ(play(), 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !playSink.outcomes.empty(); }, 8000));
        EXPECT_EQ(playSink.outcomes, std::vector<std::uint32_t>{MCI_NOTIFY_SUCCESSFUL});
        EXPECT_EQ(status(MCI_STATUS_POSITION), status(MCI_STATUS_LENGTH));
        close();
    }
    mci::setChannelsForNewDevices({});
}

TEST_F(EngineCueTest, AnEngineThatReadADiscIsNotKeptSoNothingHoldsItsDoor)
{
    QTemporaryDir disc;
    ASSERT_TRUE(QDir(disc.path()).mkdir(QStringLiteral("mpegav")));
    ASSERT_TRUE(QFile::copy(testmedia::path("clip.avi"), disc.filePath("clip.avi")));
    ASSERT_TRUE(QFile::copy(testmedia::path("clip.DAT"), disc.filePath("mpegav/avseq01.dat")));
    for (const bool readThrough : {false, true}) {
        SCOPED_TRACE(readThrough ? "read through the drive layer" : "played as a file");
        drives::ScopedTable table(
            drives::Table{{'d', {drives::dtCdRom, disc.path(), readThrough}}});
        ASSERT_EQ(open(QStringLiteral(R"(d:\CLIP.AVI)")), 0u);
        // A cued disc file is let go as well.
        EXPECT_EQ(cue(QStringLiteral(R"(d:\MPEGAV\AVSEQ01.DAT)")), 0u);
        ASSERT_EQ(play(), 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return DescriptorsUnder(disc.path()) > 0; }, 5000));
        close();
        EXPECT_EQ(DescriptorsUnder(disc.path()), 0) << "the closed device still holds the disc";

        // Its engine went with it; a file elsewhere opens in a new one and plays.
        const int taken = mci::keptEnginesTaken();
        ASSERT_EQ(open(testmedia::path("tone.mp3")), 0u);
        EXPECT_EQ(mci::keptEnginesTaken(), taken);
        playSink.outcomes.clear();
        ASSERT_EQ(play(), 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return status(MCI_STATUS_POSITION) > 0; }, 5000));
        close();
    }
}

} // namespace
