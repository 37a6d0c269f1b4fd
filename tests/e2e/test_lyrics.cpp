// A song with a GBK lyrics file, played by the real engine on a real X server
// under a window manager: the display panel lights the line sung now, moves
// on with the song, goes back with a seek made on the position slider with
// the pointer, and keeps its menu and dragging; a song without lyrics leaves
// the panel black.
#include "controls/KemBUTTF.h"
#include "media/KemMEDIAP.h"
#include "packs/lcddisplay.h"
#include "packs/slider.h"
#include "shell/MB001.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "shell/lyricsclock.h"
#include "shell/lyricsview.h"
#include "support/media.h"
#include "x11/windowmanager.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace x11test;

namespace {

// Lines at 0 s, 2 s and 7 s, in GBK: "第一行歌词", "第二句不同", "第三段".
const QByteArray kLyrics = "[ar:\xB2\xE2\xCA\xD4]\n"
                           "[00:00.00]\xB5\xDA\xD2\xBB\xD0\xD0\xB8\xE8\xB4\xCA\n"
                           "[00:02.00]\xB5\xDA\xB6\xFE\xBE\xE4\xB2\xBB\xCD\xAC\n"
                           "[00:07.00]\xB5\xDA\xC8\xFD\xB6\xCE\n";

bool IsLit(QRgb c)
{
    return qRed(c) > 170 && qGreen(c) > 200 && qBlue(c) > 190;
}

int LitCount(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += IsLit(image.pixel(x, y));
    return n;
}

// Pixels whose lit state differs between two shots of the same region.
int LitDifference(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            n += IsLit(a.pixel(x, y)) != IsLit(b.pixel(x, y));
    return n;
}

class LyricsOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb" || !HaveTools({"xdotool", "ffmpeg"}))
            GTEST_SKIP() << "needs an X server with xdotool, and ffmpeg";
        if (!WindowManagerRunning() && HaveTools({"openbox"})) {
            ASSERT_TRUE(m_wm.Start()) << "openbox did not start";
        }
        shell::SetErrorPresenter([this](const QString &text, const QString &) { errors << text; });
        // A one-minute song, long enough that the position slider's thumb
        // stands nearly still while the pointer takes it, and its lyrics,
        // named in Chinese as such files are.
        song = dir.filePath(QStringLiteral("歌曲.mp3"));
        ASSERT_EQ(QProcess::execute("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f",
                                               "lavfi", "-i", "sine=frequency=440:duration=60",
                                               "-c:a", "libmp3lame", "-b:a", "64k", song}),
                  0);
        QFile lrc(dir.filePath(QStringLiteral("歌曲.lrc")));
        ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
        lrc.write(kLyrics);
        lrc.close();

        forms = std::make_unique<Forms>();
        forms->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(forms->xspf()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
    }
    void TearDown() override
    {
        if (forms)
            forms->xspf()->FormClose();
        forms.reset();
        shell::SetErrorPresenter([](const QString &, const QString &) {});
    }

    TMbFm *panel() { return forms->MbFm(); }
    QFrame *panel5() { return forms->xspf()->Panel5(); }
    qint64 positionMs() { return qint64(panel()->KemMedia1()->Position()) * 40; }

    // The band of the panel where the lit line stands, as the screen shows it.
    QImage LitRow()
    {
        const int h = panel5()->height();
        const int band = shell::LyricsView::FontPixelSize(h) * 3 / 2;
        const QPoint at = panel5()->mapToGlobal(QPoint(0, h / 2 - band / 2));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), panel5()->width(), band)
            .toImage();
    }
    QImage WholePanel()
    {
        const QPoint at = panel5()->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), panel5()->width(), panel5()->height())
            .toImage();
    }

    Openbox m_wm;
    QTemporaryDir dir;
    QString song;
    std::unique_ptr<Forms> forms;
    QStringList errors;
};

TEST_F(LyricsOnScreen, TheLitLineFollowsTheSongAndASeekBack)
{
    panel()->PlayFile(song);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();

    // The first line, lit in the middle of the panel.
    QImage first;
    ASSERT_TRUE(WaitFor([&] { return LitCount(first = LitRow()) > 50; }, 3000))
        << "no lit line in the middle of the panel";
    ASSERT_LT(positionMs(), 1800) << "too slow to see the first line";

    // The second line replaces it when the song reaches 2 s, give or take the
    // time a screen grab takes.
    QImage second;
    ASSERT_TRUE(WaitFor([&] { return LitDifference(first, second = LitRow()) > 100; }, 4000))
        << "the lit line never changed";
    const qint64 changedAt = positionMs();
    EXPECT_GE(changedAt, 2000 - 100);
    EXPECT_LE(changedAt, 2000 + 200);
    EXPECT_GT(LitCount(second), 50);

    // Drag the position slider's thumb to the start with the real pointer:
    // the first line is lit again, as it was.
    TSlider *slider = panel()->Slider3();
    const QPoint thumb = slider->mapToGlobal(slider->ThumbRect().center());
    const QPoint start = slider->mapToGlobal(QPoint(slidergeom::kThumbWidth / 2, thumb.y()));
    PointerAt(thumb);
    Xdo({"mousedown", "1"});
    PointerAt(start + QPoint(20, 0));
    PointerAt(start);
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(WaitFor([&] { return positionMs() < 1500; }, 3000)) << "the seek did not happen";
    QImage again;
    // At once, not at the next time the clock reads the device.
    EXPECT_TRUE(WaitFor([&] { return LitDifference(first, again = LitRow()) < 20; }, 400))
        << "after the seek back the first line is not lit; differs by "
        << LitDifference(first, again);
    EXPECT_GT(LitDifference(second, again), 100);
}

TEST_F(LyricsOnScreen, ThePauseKeyHoldsTheLineAndTheTimeAndResumesBoth)
{
    panel()->PlayFile(song);
    QImage first;
    ASSERT_TRUE(WaitFor([&] { return LitCount(first = LitRow()) > 50; }, 3000));
    ASSERT_TRUE(WaitFor([&] { return positionMs() > 1000; }, 3000));
    ASSERT_LT(positionMs(), 1800) << "too late to pause before the second line";

    // Paused with a real click on the pause key: nothing moves on screen.
    ClickAt(Centre(panel()->KemBUTT(3)));
    ASSERT_TRUE(WaitFor([&] { return panel()->KemMedia1()->Mode() == dmPaused; }, 2000));
    const int seconds = panel()->lcdd2()->Value();
    const int line = panel()->Lyrics()->CurrentLine();
    QTest::qWait(2000);
    EXPECT_LT(LitDifference(first, LitRow()), 20) << "the line moved on while paused";
    EXPECT_EQ(panel()->Lyrics()->CurrentLine(), line);
    EXPECT_EQ(panel()->lcdd2()->Value(), seconds) << "the time moved on while paused";

    // Resumed with the same key: the time and the line follow the song again.
    ClickAt(Centre(panel()->KemBUTT(3)));
    EXPECT_TRUE(WaitFor([&] { return panel()->lcdd2()->Value() > seconds; }, 2500))
        << "the time stands at " << panel()->lcdd2()->Value();
    EXPECT_TRUE(WaitFor([&] { return panel()->Lyrics()->CurrentLine() > line; }, 2500))
        << "the second line was never lit";
}

TEST_F(LyricsOnScreen, ThePanelKeepsItsMenuAndDraggingOverTheLyrics)
{
    panel()->PlayFile(song);
    ASSERT_TRUE(WaitFor([&] { return LitCount(LitRow()) > 50; }, 3000));

    // A right click on the lyrics opens the command menu.
    ClickAt(Centre(panel5()), 3);
    EXPECT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == panel()->PopupMenu1(); }))
        << "no menu";
    Xdo({"key", "Escape"});
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));

    // A press and drag on them moves the screen, the docked panel along.
    const QPoint before = forms->xspf()->pos();
    const QPoint from = Centre(panel5());
    Xdo({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    Xdo({"mousemove", QString::number(from.x() - 20), QString::number(from.y() - 10)});
    Xdo({"mousemove", QString::number(from.x() - 40), QString::number(from.y() - 30), "mouseup",
         "1"});
    EXPECT_TRUE(WaitFor([&] { return forms->xspf()->pos() == before - QPoint(40, 30); }))
        << "the screen is at " << forms->xspf()->x() << "," << forms->xspf()->y();
    EXPECT_EQ(panel()->pos(), forms->xspf()->pos() + QPoint(0, forms->xspf()->height()));
}

TEST_F(LyricsOnScreen, ASongWithoutLyricsLeavesThePanelBlack)
{
    // Lyrics first, then a song without: nothing of them stays.
    panel()->PlayFile(song);
    ASSERT_TRUE(WaitFor([&] { return LitCount(LitRow()) > 50; }, 3000));
    panel()->PlayFile(testmedia::path("tone.mp3"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    QTest::qWait(500);
    const QImage shot = WholePanel();
    int bright = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            bright += qGray(shot.pixel(x, y)) > 24;
    EXPECT_EQ(bright, 0);
    EXPECT_EQ(panel()->KemMedia1()->Mode(), dmPlaying);
}

} // namespace
