// The real program under an X server: a clip named on the command line shows
// its picture in the display panel, the power key ends the program cleanly,
// and the toolkit's own texts come out in Chinese.
#include "platform/mci/mcilog.h"
#include "shell/XSPFM.h"
#include "support/media.h"
#include "x11/windowmanager.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Share of pixels that are not black.
double litShare(const QImage &image)
{
    if (image.isNull())
        return 0;
    qint64 lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 24)
                ++lit;
    return double(lit) / (double(image.width()) * image.height());
}

// True once more than half of the panel on screen is picture; shot holds the last grab.
bool waitForPicture(QScreen *screen, const QRect &panel, QImage &shot)
{
    return QTest::qWaitFor(
        [&] {
            shot = screen->grabWindow(0, panel.x(), panel.y(), panel.width(), panel.height())
                       .toImage();
            return litShare(shot) > 0.5;
        },
        8000);
}

// Starts the real program on a file, with no sound device and its media log on.
void startPlayer(QProcess &player, const QString &file)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zantor.mci=true"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(QStringLiteral(ZANTOR_PLAYER_BIN), {file});
}

TEST(Player, ClipOnTheCommandLinePlaysInTheDisplayPanelAndPowerKeyExits)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const auto place = Txspf::PlaceOnScreen(screen->geometry().size(), {598, 468}, 110);
    // The video panel lies 17, 14 inside the display screen, 562 x 414 at this size.
    const QRect panel5(place.display + QPoint(17, 14), QSize(562, 414));

    QProcess player;
    startPlayer(player, testmedia::path("clip.DAT"));
    ASSERT_TRUE(player.waitForStarted(5000));

    QImage shot;
    const bool shown = waitForPicture(screen, panel5, shot);
    screen->grabWindow(0).save(QStringLiteral(ZANTOR_MEDIA_DIR "/../e2e-player.png"));
    EXPECT_TRUE(shown) << "the panel stayed black; lit share " << litShare(shot);
    // The border around the panel is the grey frame, not video.
    const QImage frame =
        screen->grabWindow(0, place.display.x() + 3, place.display.y() + 3, 8, 8).toImage();
    EXPECT_GT(qGray(frame.pixel(4, 4)), 150);

    // The power key sits at 13, 12 in the control panel, 61 x 35.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed to press the power key";
    const QPoint power = place.panel + QPoint(13 + 30, 12 + 17);
    QProcess::execute(xdotool,
                      {QStringLiteral("mousemove"), QString::number(power.x()),
                       QString::number(power.y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(player.waitForFinished(10000)) << "the program did not end";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
}

TEST(Player, EndedFromOutsideItClosesTheDeviceAndExitsCleanly)
{
    QProcess player;
    startPlayer(player, testmedia::path("clip.avi"));
    ASSERT_TRUE(player.waitForStarted(5000));
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            player.waitForReadyRead(50);
            output += player.readAll();
            return output.contains(mci::logline::kOpenFlags) ||
                   player.state() == QProcess::NotRunning;
        },
        10000))
        << "the clip was never opened";
    player.terminate(); // SIGTERM, as a session ending would send
    ASSERT_TRUE(player.waitForFinished(10000));
    output += player.readAll();
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    // The device was closed on the way out: it reports what it dropped.
    EXPECT_TRUE(output.contains(QByteArray(mci::logline::kFramesDropped) + ' '))
        << output.toStdString();
}

} // namespace

// A clip whose name is GBK bytes (not UTF-8), named on the command line as a
// shell passes it, plays like any other.
TEST(Player, AClipNamedInGbkOnTheCommandLinePlays)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const auto place = Txspf::PlaceOnScreen(screen->geometry().size(), {598, 468}, 110);
    const QRect panel5(place.display + QPoint(17, 14), QSize(562, 414));

    QTemporaryDir dir, runtime;
    // "测试片段.avi" in GBK, written as the octal escapes printf takes.
    const QString escaped =
        dir.path() + QStringLiteral("/\\0262\\0342\\0312\\0324\\0306\\0254\\0266\\0316.avi");
    const QByteArray bytes =
        QFile::encodeName(dir.path()) + "/\xb2\xe2\xca\xd4\xc6\xac\xb6\xce.avi";
    const QString plain = dir.filePath(QStringLiteral("plain.avi"));
    ASSERT_TRUE(QFile::copy(testmedia::path("clip.avi"), plain));
    ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), bytes.constData()), 0);

    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%b' \"$1\")\""),
                  QStringLiteral(ZANTOR_PLAYER_BIN), escaped});
    ASSERT_TRUE(player.waitForStarted(5000));

    QImage shot;
    const bool shown = waitForPicture(screen, panel5, shot);
    EXPECT_TRUE(shown) << "the panel stayed black; lit share " << litShare(shot);
    player.terminate();
    ASSERT_TRUE(player.waitForFinished(10000));
    EXPECT_EQ(player.exitCode(), 0) << player.readAll().toStdString();
}

// The toolkit's texts are the program's to install: its open dialog, reached
// through the running program's menu by keys, is titled in Chinese although
// the program runs in an English locale.
TEST(Player, TheRunningProgramsOpenDialogIsTitledInChinese)
{
    using x11test::RunTool;
    QTemporaryDir runtime;
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    player.setProcessEnvironment(env);
    player.start(QStringLiteral(ZANTOR_PLAYER_BIN));
    ASSERT_TRUE(player.waitForStarted(5000));
    const QString pid = QString::number(player.processId());
    // The program's shown windows by their titles (as UTF-8, which a search
    // by name does not match here).
    const auto shown = [&pid] {
        QMap<QString, QString> titles;
        for (const QString &id : RunTool(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), pid})
                                     .split(u'\n', Qt::SkipEmptyParts)) {
            const QString name = RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id,
                                                                   QStringLiteral("_NET_WM_NAME")});
            titles.insert(name.section(u'"', 1, 1), id);
        }
        return titles;
    };
    const auto titled = [&shown](const QString &start) {
        const auto titles = shown();
        for (auto it = titles.cbegin(); it != titles.cend(); ++it)
            if (it.key().startsWith(start))
                return it.value();
        return QString();
    };

    QString screen;
    ASSERT_TRUE(x11test::WaitFor(
        [&] { return !(screen = titled(QStringLiteral("Zantor媒体播放器"))).isEmpty(); }, 10000))
        << "the display screen did not show";
    // The picture's menu, then 文件, then its first item 打开文件播放.
    x11test::ClickAt(x11test::ServerGeometry(screen).center(), 3);
    for (const char *key : {"Down", "Right", "Return"})
        x11test::Xdo({QStringLiteral("key"), QString::fromLatin1(key)});
    EXPECT_TRUE(x11test::WaitFor([&] { return !titled(QStringLiteral("打开 ")).isEmpty(); }, 5000))
        << "windows shown: " << QStringList(shown().keys()).join(u'|').toStdString();
    x11test::Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    player.terminate();
    ASSERT_TRUE(player.waitForFinished(10000));
}
