// Typed addresses and .asx lists on the real engine, served by a small HTTP
// server on 127.0.0.1: what plays, what is refused, and an address that never
// answers while the windows go on painting and the power key still ends it.
#include "controls/KemBUTTF.h"
#include "controls/KemBUTTFT.h"
#include "media/KemMEDIAP.h"
#include "packs/slider.h"
#include "platform/mci/mci.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "support/discimages.h"
#include "support/httpserver.h"
#include "support/media.h"
#include "support/modal.h"
#include "utilities/KemQUFmF.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testtools::HttpServer;

class AddressTest : public ::testing::Test
{
protected:
    AddressTest()
    {
        qputenv("ZANTOR_AO", "null");
        shell::SetErrorPresenter([this](const QString &text, const QString &) { errors << text; });
        forms.Show();
    }
    ~AddressTest() override
    {
        shell::SetErrorPresenter([](const QString &, const QString &) {});
    }

    TMbFm *panel() { return forms.MbFm(); }
    TKemMedia *media() { return panel()->KemMedia1(); }

    // Types text into the query dialog of "打开超级链接" and confirms it.
    void openAddress(const QString &text)
    {
        testtools::WhenModal([text](QWidget *w) {
            auto *form = qobject_cast<TKemQUForm *>(w);
            ASSERT_NE(form, nullptr);
            form->Edit1()->setText(text);
            form->BitBtn1()->click();
        });
        shell::RunGuarded([this] { panel()->N10Click(); });
    }

    static QString errorText(MCIERROR code)
    {
        char text[256] = {};
        mciGetErrorString(code, text, sizeof text);
        return QString::fromUtf8(text);
    }

    // True once the device plays and its position has moved past units.
    bool playsPast(int units, int ms)
    {
        return QTest::qWaitFor(
            [&] { return media()->Mode() == dmPlaying && media()->Position() > units; }, ms);
    }

    QTemporaryDir dir;
    QStringList errors;
    Forms forms;
};

TEST_F(AddressTest, AnAddressServedOverHttpPlays)
{
    HttpServer server(HttpServer::Mode::File, testtools::ReadFile(testmedia::path("clip.avi")));
    openAddress(server.url(QStringLiteral("clip.avi")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_GE(server.requests(), 1);
    EXPECT_NEAR(media()->Length(), 75, 1) << "3 s at 25 units a second";
    EXPECT_TRUE(playsPast(10, 5000));
}

TEST_F(AddressTest, AddressesThatAreNotMediaAreRefusedWithTheDeviceText)
{
    const QString missing = dir.filePath(QStringLiteral("missing.avi"));
    const struct
    {
        QString address;
        MCIERROR error;
    } cases[] = {
        {QStringLiteral("av://lavfi:sine=frequency=440"), MCIERR_INVALID_FILE}, // filter graph
        {QStringLiteral("lavfi://sine"), MCIERR_INVALID_FILE},
        {QStringLiteral("fd://0"), MCIERR_INVALID_FILE}, // an inherited descriptor
        {QStringLiteral("fdclose://3"), MCIERR_INVALID_FILE},
        {QStringLiteral("avdevice://x11grab:0"), MCIERR_INVALID_FILE}, // a device graph
        {QStringLiteral("av://v4l2:/dev/video0"), MCIERR_INVALID_FILE},
        {QStringLiteral("subprocess://ls"), MCIERR_INVALID_FILE}, // would run a program
        {QStringLiteral("ytdl://example.com/v"), MCIERR_INVALID_FILE},
        {QStringLiteral("edl://") + missing, MCIERR_INVALID_FILE},
        {QStringLiteral("pipe:0"), MCIERR_FILE_NOT_FOUND},
        {missing, MCIERR_FILE_NOT_FOUND},
        {QStringLiteral(" ") + testmedia::path("clip.avi"), MCIERR_FILE_NOT_FOUND},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        errors.clear();
        openAddress(c.address);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first(), errorText(c.error));
        EXPECT_EQ(mci::openDeviceCount(), 0);
        EXPECT_EQ(media()->Mode(), dmNotReady);
    }
}

TEST_F(AddressTest, ASilentServerKeepsTheWindowsPaintingAndThePowerKeyEndsTheOpen)
{
    HttpServer server(HttpServer::Mode::Silent);
    // Something to paint all along: the control panel, asked every 20 ms.
    int paints = 0;
    struct Counter : QObject
    {
        int *n;
        QEvent::Type type;
        Counter(int *count, QEvent::Type which) : n(count), type(which) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == type)
                ++*n;
            return false;
        }
    } counter(&paints, QEvent::Paint);
    panel()->Slider2()->installEventFilter(&counter);
    // Presses that reach the stop key.
    int stopPresses = 0;
    Counter stopCounter(&stopPresses, QEvent::MouseButtonPress);
    panel()->KemBUTT(4)->installEventFilter(&stopCounter);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, [&] { panel()->Slider2()->update(); });
    repaint.start(20);

    QElapsedTimer clock;
    qint64 pressedAt = -1;
    int paintsBeforePress = 0;
    QTimer::singleShot(1500, [&] {
        paintsBeforePress = paints;
        pressedAt = clock.elapsed();
        QWidget *power = panel()->KemBUTTT1();
        QTest::mouseClick(power, Qt::LeftButton, {}, power->rect().center());
    });
    // A key that is not the power key does nothing during the wait.
    QTimer::singleShot(1000, [&] {
        QWidget *stop = panel()->KemBUTT(4);
        QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
    });
    clock.start();
    openAddress(server.url(QStringLiteral("never.asf")));
    const qint64 returnedAt = clock.elapsed();

    ASSERT_GE(pressedAt, 0) << "the power key was pressed during the open";
    EXPECT_LT(returnedAt - pressedAt, 1000) << "the open ended within a second of the key";
    EXPECT_GE(paintsBeforePress, 20) << "the panel painted while the address was opening";
    EXPECT_EQ(stopPresses, 0) << "the stop key was pressed during the open";
    EXPECT_GE(server.requests(), 1);
    EXPECT_FALSE(forms.xspf()->isVisible()) << "the program is closing";
    EXPECT_TRUE(errors.isEmpty()) << "no error box on the way out";
    EXPECT_EQ(mci::openDeviceCount(), 0);
}

TEST_F(AddressTest, ASilentServerGivesTheTimeoutTextWhenTheOpenBoundRunsOut)
{
    HttpServer server(HttpServer::Mode::Silent);
    QElapsedTimer clock;
    clock.start();
    openAddress(server.url(QStringLiteral("never.asf")));
    EXPECT_GE(clock.elapsed(), 14000);
    EXPECT_LT(clock.elapsed(), 20000);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first(), errorText(MCIERR_OPEN_TIMEOUT));
    EXPECT_EQ(mci::openDeviceCount(), 0);
    EXPECT_TRUE(forms.xspf()->isVisible());
}

TEST_F(AddressTest, EachListFormPlaysItsFirstPlayableEntry)
{
    HttpServer http(HttpServer::Mode::File, testtools::ReadFile(testmedia::path("clip.avi")));
    const QString local = testmedia::path("red.avi");     // 2 s: 50 units
    const QString remote = http.url(QStringLiteral("c")); // clip.avi, 3 s: 75 units
    const QString refused = QStringLiteral("av://lavfi:sine");
    const QString gone = dir.filePath(QStringLiteral("gone.avi"));
    const struct
    {
        const char *name;
        QString text;
        int length;
    } cases[] = {
        {"ref.asx", QStringLiteral("<asx><entry><ref href=\"%1\"/></entry></asx>").arg(local), 50},
        {"ref-http.asx",
         QStringLiteral("<asx><entry><ref href=\"%1\"/><ref href=\"%2\"/></entry></asx>")
             .arg(refused, remote),
         75},
        {"entry-href.asx",
         QStringLiteral("<asx><entry href=\"%1\"/><entry href=\"%2\"/></asx>").arg(gone, local),
         50},
        {"entry-href-http.asx",
         QStringLiteral("<ASX><Entry HREF=\"%1\"></Entry></ASX>").arg(remote), 75},
        {"redirector.asx", QStringLiteral("[Reference]\r\nRef1=\r\nRef2=%1\r\n").arg(local), 50},
        {"redirector-http.asx",
         QStringLiteral("[Reference]\nRef1=%1\nRef2=%2\nRef3=%3\n").arg(refused, remote, local),
         75},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const QString list = dir.filePath(QLatin1String(c.name));
        testtools::WriteFile(list, c.text.toUtf8());
        shell::RunGuarded([&] { panel()->PlayFile(list); });
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_NEAR(media()->Length(), c.length, 1);
        EXPECT_TRUE(playsPast(5, 5000));
    }
}

TEST_F(AddressTest, AStreamOfUnknownLengthIsNotTakenAsEndedByThePlayList)
{
    HttpServer live(HttpServer::Mode::Live, testtools::ReadFile(testmedia::path("live.ts")));
    const QString list = dir.filePath(QStringLiteral("live.asx"));
    testtools::WriteFile(list, QStringLiteral("[Reference]\r\nRef1=%1\r\n")
                                   .arg(live.url(QStringLiteral("live.ts")))
                                   .toUtf8());
    panel()->AppendAndPlay({list, testmedia::path("red.avi")});
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(media()->Length(), 0) << "a live stream has no length";
    // Several ticks of the play-list timer: the stream plays on.
    QTest::qWait(4000);
    EXPECT_EQ(panel()->CurrentFile, list);
    EXPECT_EQ(media()->FileName(), list);
    EXPECT_EQ(media()->Mode(), dmPlaying);
    EXPECT_GT(media()->Position(), 50) << "the position runs on past 2 s";
}

} // namespace
