// Faults while playing on the real engine: the file cut short or deleted under
// it. The play list moves on, no error box stops it, and the list keeps every
// entry.
#include "media/KemMEDIAP.h"
#include "platform/mci/mcilog.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "support/discimages.h"
#include "support/httpserver.h"
#include "support/media.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FaultTest : public ::testing::Test
{
protected:
    FaultTest()
    {
        qputenv("ZANTOR_AO", "null");
        shell::SetErrorPresenter([this](const QString &text, const QString &) { errors << text; });
        forms.Show();
    }
    ~FaultTest() override
    {
        shell::SetErrorPresenter([](const QString &, const QString &) {});
    }

    // A 20 s stream copied under a name of the test's own.
    QString victim()
    {
        const QString path = dir.filePath(QStringLiteral("victim.mpg"));
        EXPECT_TRUE(QFile::copy(testmedia::path("live.ts"), path));
        return path;
    }

    QTemporaryDir dir;
    QStringList errors;
    Forms forms;
};

TEST_F(FaultTest, WhatHappensToTheFileUnderThePlayingEngineEndsItOrLetsItPlayOn)
{
    const struct
    {
        const char *name;
        bool (*fault)(const QString &path);
        bool advances; // the list moves on to the next entry within the wait
    } cases[] = {
        {"cut short", [](const QString &p) { return QFile::resize(p, 64 * 1024); }, true},
        {"emptied", [](const QString &p) { return QFile::resize(p, 0); }, true},
        // The engine holds the file open: a deleted file plays on.
        {"deleted", [](const QString &p) { return QFile::remove(p); }, false},
    };
    TMbFm *panel = forms.MbFm();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const QString file = victim();
        panel->AppendAndPlay({file, testmedia::path("red.avi")});
        const int listed = forms.WJLBFM()->ListBox1()->count();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return panel->KemMedia1()->Mode() == dmPlaying &&
                       panel->KemMedia1()->Position() > 12;
            },
            5000));
        ASSERT_TRUE(c.fault(file));
        const bool moved = QTest::qWaitFor(
            [&] { return QFileInfo(panel->CurrentFile).fileName() == QLatin1String("red.avi"); },
            6000);
        EXPECT_EQ(moved, c.advances);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(forms.WJLBFM()->ListBox1()->count(), listed) << "the list keeps every entry";
        // The program still answers its keys.
        panel->KemBUTT4Click();
        EXPECT_NE(panel->KemMedia1()->Mode(), dmPlaying);
        forms.WJLBFM()->ListBox1()->clear();
        QFile::remove(file);
    }
}

TEST_F(FaultTest, AStreamWhoseServerGoesAwayEndsAndTheListMovesOn)
{
    auto server = std::make_unique<testtools::HttpServer>(
        testtools::HttpServer::Mode::Live, testtools::ReadFile(testmedia::path("live.ts")));
    const QString list = dir.filePath(QStringLiteral("live.asx"));
    testtools::WriteFile(list, QStringLiteral("[Reference]\nRef1=%1\n")
                                   .arg(server->url(QStringLiteral("live.ts")))
                                   .toUtf8());
    TMbFm *panel = forms.MbFm();
    panel->AppendAndPlay({list, testmedia::path("red.avi")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return panel->KemMedia1()->Mode() == dmPlaying && panel->KemMedia1()->Position() > 12;
        },
        8000));
    server.reset(); // the connection drops in the middle of the stream
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo(panel->CurrentFile).fileName() == QLatin1String("red.avi"); },
        40000))
        << "the list stayed on the ended stream";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(forms.WJLBFM()->ListBox1()->count(), 2);
}

// The desktop's session bus goes away under the running program: the play
// list plays on and the program ends cleanly.
TEST(SessionBusFault, ThePlayerPlaysOnWhenTheBusGoesAway)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());

    QTemporaryDir runtime;
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zantor.mci=true"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(QStringLiteral(ZANTOR_PLAYER_BIN),
                 {testmedia::path("red.avi"), testmedia::path("green.avi")});
    ASSERT_TRUE(player.waitForStarted(5000));
    QByteArray output;
    // Items begun: opened, or taken over from the item before without a break.
    const auto opens = [&] {
        output += player.readAll();
        return output.count(mci::logline::kOpenFlags) + output.count(mci::logline::kCuedStarts);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens() >= 1; }, 8000)) << output.data();

    bus.kill(); // the bus is gone while the first clip plays
    bus.waitForFinished(3000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opens() >= 3; }, 10000))
        << "the list did not go on to the next clips:\n"
        << output.data();
    EXPECT_EQ(player.state(), QProcess::Running);
    player.terminate();
    ASSERT_TRUE(player.waitForFinished(8000)) << "the program hangs";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0) << output.data();
}

} // namespace
