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
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testtools::HttpServer;

// A loopback port that was just free: nothing listens there.
int freePort()
{
    // A zeroed sockaddr leaves the port at 0, so bind lets the system choose a free loopback port;
    // getsockname reads which one, and the socket is closed at once so nothing listens there. Any
    // failed step gives -1.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0;
    if (fd >= 0)
        ::close(fd);
    // The port comes back in network byte order; ntohs turns it into the number used in the
    // addresses.
    return ok ? ntohs(a.sin_port) : -1;
}

class AddressTest : public ::testing::Test
{
protected:
    AddressTest()
    {
        qputenv("ZANTOR_AO", "null");
        // Error boxes become entries in errors, so each test counts and compares texts instead of
        // showing dialogs; the destructor puts back a presenter that drops them, so this lambda,
        // which captures the fixture, is not called once the fixture is gone.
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
        // The handler is set up before the click that opens the query dialog, so it is in place
        // when the dialog appears; it fills Edit1 and presses BitBtn1 to confirm.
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
        // The buffer starts zeroed and is read as UTF-8; the tests compare each recorded error box
        // against this text exactly.
        char text[256] = {};
        mciGetErrorString(code, text, sizeof text);
        return QString::fromUtf8(text);
    }

    // True once the device plays and its position has moved past units.
    bool playsPast(int units, int ms)
    {
        // Both must hold at the same moment within ms; positions are in device units, 25 a second
        // in the clip tests below.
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
        // Kinds of address the player does not open.
        {QStringLiteral("av://lavfi:sine=frequency=440"), MCIERR_UNSUPPORTED_ADDRESS},
        {QStringLiteral("lavfi://sine"), MCIERR_UNSUPPORTED_ADDRESS},
        {QStringLiteral("fd://0"), MCIERR_UNSUPPORTED_ADDRESS}, // an inherited descriptor
        {QStringLiteral("fdclose://3"), MCIERR_UNSUPPORTED_ADDRESS},
        {QStringLiteral("avdevice://x11grab:0"), MCIERR_UNSUPPORTED_ADDRESS}, // a device graph
        {QStringLiteral("av://v4l2:/dev/video0"), MCIERR_UNSUPPORTED_ADDRESS},
        {QStringLiteral("subprocess://ls"), MCIERR_UNSUPPORTED_ADDRESS}, // would run a program
        {QStringLiteral("ytdl://example.com/v"), MCIERR_UNSUPPORTED_ADDRESS},
        {QStringLiteral("edl://") + missing, MCIERR_UNSUPPORTED_ADDRESS},
        {QStringLiteral("gopher://127.0.0.1/clip.avi"), MCIERR_UNSUPPORTED_ADDRESS},
        {QStringLiteral("pipe:0"), MCIERR_FILE_NOT_FOUND},
        {missing, MCIERR_FILE_NOT_FOUND},
        {QStringLiteral(" ") + testmedia::path("clip.avi"), MCIERR_FILE_NOT_FOUND},
    };
    // errors is cleared for each case, so the counts are per address. Each must give exactly one
    // box with its device text, leave no MCI device open and leave the media not ready. The path
    // with a leading space is not trimmed, so it counts as a missing file.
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

TEST_F(AddressTest, AnAddressThatFailsSaysWhyAndADamagedFileKeepsItsText)
{
    HttpServer missing(HttpServer::Mode::NotFound);
    HttpServer failing(HttpServer::Mode::ServerError);
    // 64 KiB of bytes from a fixed formula, the same on every run, served as a file the engine
    // cannot play.
    QByteArray noise(64 * 1024, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + i / 13) & 0xFF);
    HttpServer damaged(HttpServer::Mode::File, noise);
    // The refused cases connect to this port, so it must have been found.
    const int closedPort = freePort();
    ASSERT_GT(closedPort, 0);
    const struct
    {
        const char *name;
        QString address;
        MCIERROR error;
    } cases[] = {
        {"refused connection", QStringLiteral("http://127.0.0.1:%1/clip.avi").arg(closedPort),
         MCIERR_ADDRESS_UNREACHABLE},
        {"refused rtsp connection", QStringLiteral("rtsp://127.0.0.1:%1/clip").arg(closedPort),
         MCIERR_ADDRESS_UNREACHABLE},
        {"refused ftp connection", QStringLiteral("ftp://127.0.0.1:%1/clip.avi").arg(closedPort),
         MCIERR_ADDRESS_UNREACHABLE},
        // Names that cannot resolve: no server was reached to answer anything.
        {"unresolvable name", QStringLiteral("http://nosuch.invalid/clip.avi"),
         MCIERR_ADDRESS_UNKNOWN_HOST},
        {"unresolvable rtsp name", QStringLiteral("rtsp://nosuch.invalid/clip"),
         MCIERR_ADDRESS_UNKNOWN_HOST},
        {"unresolvable mms name", QStringLiteral("mms://nosuch.invalid:8080/clip.asf"),
         MCIERR_ADDRESS_UNKNOWN_HOST},
        {"HTTP 404", missing.url(QStringLiteral("clip.avi")), MCIERR_ADDRESS_NOT_FOUND},
        {"HTTP 500", failing.url(QStringLiteral("clip.avi")), MCIERR_ADDRESS_REFUSED},
        {"damaged file served", damaged.url(QStringLiteral("clip.avi")), MCIERR_INVALID_FILE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        openAddress(c.address);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first(), errorText(c.error));
        EXPECT_EQ(mci::openDeviceCount(), 0);
    }
    // The 404 and 500 servers must have been asked, so those two texts come from their answers and
    // not from a failed connection.
    EXPECT_GE(missing.requests(), 1);
    EXPECT_GE(failing.requests(), 1);
    // The texts differ from one another and from the damaged file's: a name
    // that does not resolve, a connection refused, no answer in time and a
    // server that answered each say what happened.
    const QStringList texts = {
        errorText(MCIERR_ADDRESS_UNREACHABLE),  errorText(MCIERR_ADDRESS_NOT_FOUND),
        errorText(MCIERR_ADDRESS_REFUSED),      errorText(MCIERR_UNSUPPORTED_ADDRESS),
        errorText(MCIERR_ADDRESS_UNKNOWN_HOST), errorText(MCIERR_OPEN_TIMEOUT),
        errorText(MCIERR_INVALID_FILE)};
    // A set drops duplicates, so equal sizes means all seven texts are different.
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size());
    for (const QString &t : texts)
        EXPECT_FALSE(t.isEmpty());
}

TEST_F(AddressTest, ASilentServerKeepsTheWindowsPaintingAndThePowerKeyEndsTheOpen)
{
    HttpServer server(HttpServer::Mode::Silent);
    // Something to paint all along: the control panel, asked every 20 ms.
    int paints = 0;
    // Counts events of one type on the object it filters and returns false, so every event still
    // reaches the widget.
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
    // Once the engine has asked the server, the keys are pressed as the panel
    // goes on painting: a key that is not the power key, which does nothing,
    // then the power key. A panel that stopped painting would see neither
    // pressed, and the open would run to its bound.
    QElapsedTimer clock;
    qint64 pressedAt = -1;
    int paintsAtRequest = -1;
    bool stopClicked = false;
    QTimer repaint;
    // Every 20 ms Slider2 is repainted. Nothing else happens until the server has seen a request;
    // the first tick after that takes the paint count, then 10 more paints click the stop key and
    // 20 more click the power key. With paintsAtRequest 37, stop is clicked at 47 and power at 57;
    // setting pressedAt ends the sequence.
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        panel()->Slider2()->update();
        if (server.requests() < 1 || pressedAt >= 0)
            return;
        if (paintsAtRequest < 0)
            paintsAtRequest = paints;
        const int during = paints - paintsAtRequest;
        if (!stopClicked && during >= 10) {
            stopClicked = true;
            QWidget *stop = panel()->KemBUTT(4);
            QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
        } else if (stopClicked && during >= 20) {
            pressedAt = clock.elapsed();
            QWidget *power = panel()->KemBUTTT1();
            QTest::mouseClick(power, Qt::LeftButton, {}, power->rect().center());
        }
    });
    repaint.start(20);
    clock.start();
    // openAddress returns only when the open has ended, so returnedAt minus pressedAt is how long
    // the open ran on after the power key.
    openAddress(server.url(QStringLiteral("never.asf")));
    const qint64 returnedAt = clock.elapsed();

    ASSERT_GE(pressedAt, 0) << "the panel did not paint on while the address was opening";
    EXPECT_LT(returnedAt - pressedAt, 1000) << "the open ended within a second of the key";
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
    // With no key pressed, the open waits out its bound of between 14 and 20 s and the window
    // stays shown.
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
    // Length tells which entry played: 50 for red.avi, 75 for the served clip. A case that expects
    // 75 after a refused entry shows that the refused one was passed over.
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
    // red.avi follows the live list. If the play list took the zero-length stream as ended, it
    // would move to red.avi; a change of CurrentFile therefore ends the wait early and fails the
    // checks below. At 25 units a second, a position past 100 is past 4 s.
    panel()->AppendAndPlay({list, testmedia::path("red.avi")});
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(media()->Length(), 0) << "a live stream has no length";
    // Several ticks of the play-list timer: the stream plays on past 4 s
    // (the engine's first guess at its length is well under a second).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return panel()->CurrentFile != list || media()->Position() > 100; }, 20000))
        << "the stream stopped at " << media()->Position();
    EXPECT_EQ(panel()->CurrentFile, list);
    EXPECT_EQ(media()->FileName(), list);
    EXPECT_EQ(media()->Mode(), dmPlaying);
    EXPECT_EQ(media()->Length(), 0);
}

} // namespace
