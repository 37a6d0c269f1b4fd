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
#include "support/tagbytes.h"
#include "x11/windowmanager.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStringEncoder>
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

// Where a point of a widget is on the screen, as the X server has its window.
// Qt's own idea of where a newly shown window lies can stay behind the window
// manager's placing for seconds on a busy machine.
QPoint OnScreen(const QWidget *w, QPoint local)
{
    const QWidget *top = w->window();
    static const QRegularExpression position(QStringLiteral("Position: (-?\\d+),(-?\\d+)"));
    const QRegularExpressionMatch m =
        position.match(RunTool("xdotool", {"getwindowgeometry", QString::number(top->winId())}));
    const QPoint origin = m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt())
                                       : top->mapToGlobal(QPoint(0, 0));
    return origin + w->mapTo(top, local);
}

QPoint OnScreenCentre(const QWidget *w)
{
    return OnScreen(w, w->rect().center());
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
        const QPoint at = OnScreen(panel5(), QPoint(0, h / 2 - band / 2));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), panel5()->width(), band)
            .toImage();
    }
    QImage WholePanel()
    {
        const QPoint at = OnScreen(panel5(), QPoint(0, 0));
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
    // Held at its start while the first line is looked at: a busy machine
    // may take longer than the line lasts to grab the screen.
    panel()->PlayFile(song);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    panel()->KemBUTT3Click();
    ASSERT_EQ(panel()->KemMedia1()->Mode(), dmPaused);
    ASSERT_LT(positionMs(), 2000);

    // The first line, lit in the middle of the panel.
    QImage first;
    ASSERT_TRUE(WaitFor([&] { return LitCount(first = LitRow()) > 50; }, 5000))
        << "no lit line in the middle of the panel";

    // The second line replaces it when the song reaches 2 s. Each grab is
    // bracketed by the position before and after it: the change lies after
    // the start of the last grab that showed the first line and before the
    // end of the first that showed the second.
    panel()->KemBUTT3Click();
    ASSERT_EQ(panel()->KemMedia1()->Mode(), dmPlaying);
    QImage second;
    qint64 lastFirstFrom = 0, changedBy = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            const qint64 from = positionMs();
            second = LitRow();
            if (LitDifference(first, second) <= 100) {
                lastFirstFrom = from;
                return false;
            }
            changedBy = positionMs();
            return true;
        },
        10000))
        << "the lit line never changed";
    EXPECT_GE(changedBy, 2000 - 100) << "the second line came early";
    EXPECT_LE(lastFirstFrom, 2000 + 300) << "the first line stayed on past 2 s";
    EXPECT_GT(LitCount(second), 50);

    // Drag the position slider's thumb to the start with the real pointer:
    // the first line is lit again, as it was.
    TSlider *slider = panel()->Slider3();
    const QPoint thumb = OnScreen(slider, slider->ThumbRect().center());
    const QPoint start =
        OnScreen(slider, QPoint(slidergeom::kThumbWidth / 2, slider->ThumbRect().center().y()));
    PointerAt(thumb);
    Xdo({"mousedown", "1"});
    PointerAt(start + QPoint(20, 0));
    PointerAt(start);
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(WaitFor([&] { return positionMs() < 1500; }, 5000)) << "the seek did not happen";
    // At once, not at the next time the clock reads the device: the seek and
    // the line's change are one step of the program.
    EXPECT_EQ(panel()->Lyrics()->CurrentLine(), 0) << "the seek left the line behind";
    QImage again;
    EXPECT_TRUE(WaitFor([&] { return LitDifference(first, again = LitRow()) < 20; }))
        << "after the seek back the first line is not lit; differs by "
        << LitDifference(first, again);
    EXPECT_GT(LitDifference(second, again), 100);
}

TEST_F(LyricsOnScreen, ThePauseKeyHoldsTheLineAndTheTimeAndResumesBoth)
{
    panel()->PlayFile(song);
    ASSERT_TRUE(WaitFor([&] { return LitCount(LitRow()) > 50; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return positionMs() > 1000; }, 5000));

    // Paused with a real click on the pause key: nothing moves on screen.
    // Wherever the click finds the song, a later line is still to come.
    ClickAt(OnScreenCentre(panel()->KemBUTT(3)));
    ASSERT_TRUE(WaitFor([&] { return panel()->KemMedia1()->Mode() == dmPaused; }, 5000));
    const qint64 pausedAt = positionMs();
    ASSERT_LT(pausedAt, 7000) << "the click came after the last line";
    const int seconds = panel()->lcdd2()->Value();
    const int line = panel()->Lyrics()->CurrentLine();
    QImage held;
    ASSERT_TRUE(WaitFor([&] { return LitCount(held = LitRow()) > 50; }));
    // Watched for a while: a moving line or time would show.
    QTest::qWait(2000);
    EXPECT_LT(LitDifference(held, LitRow()), 20) << "the line moved on while paused";
    EXPECT_EQ(panel()->Lyrics()->CurrentLine(), line);
    EXPECT_EQ(panel()->lcdd2()->Value(), seconds) << "the time moved on while paused";

    // Resumed with the same key: the time and the line follow the song again.
    ClickAt(OnScreenCentre(panel()->KemBUTT(3)));
    EXPECT_TRUE(WaitFor([&] { return panel()->lcdd2()->Value() > seconds; }, 5000))
        << "the time stands at " << panel()->lcdd2()->Value();
    EXPECT_TRUE(WaitFor([&] { return panel()->Lyrics()->CurrentLine() > line; }, 10000))
        << "the next line was never lit";
}

TEST_F(LyricsOnScreen, ThePanelKeepsItsMenuAndDraggingOverTheLyrics)
{
    panel()->PlayFile(song);
    ASSERT_TRUE(WaitFor([&] { return LitCount(LitRow()) > 50; }, 5000));

    // A right click on the lyrics opens the command menu.
    ClickAt(OnScreenCentre(panel5()), 3);
    EXPECT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == panel()->PopupMenu1(); }))
        << "no menu";
    Xdo({"key", "Escape"});
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));

    // A press and drag on them moves the screen, the docked panel along.
    const QPoint before = forms->xspf()->pos();
    const QPoint from = OnScreenCentre(panel5());
    Xdo({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    Xdo({"mousemove", QString::number(from.x() - 20), QString::number(from.y() - 10)});
    Xdo({"mousemove", QString::number(from.x() - 40), QString::number(from.y() - 30), "mouseup",
         "1"});
    EXPECT_TRUE(WaitFor([&] { return forms->xspf()->pos() == before - QPoint(40, 30); }))
        << "the screen is at " << forms->xspf()->x() << "," << forms->xspf()->y();
    EXPECT_EQ(panel()->pos(), forms->xspf()->pos() + QPoint(0, forms->xspf()->height()));
}

TEST_F(LyricsOnScreen, LyricsStoredInTheSongShowAsItsLyricsFileWould)
{
    using namespace tagbytes;
    // The same song and the same lines, stored in it as ID3 SYLT in GBK
    // marked Latin-1 (as older Chinese tools wrote them), its artist so too.
    QStringEncoder gbk("GB18030");
    const QString words[] = {QStringLiteral("第一行歌词"), QStringLiteral("第二句不同"),
                             QStringLiteral("第三段")};
    const QByteArray sylt = Id3v2({TextFrame("TPE1", Latin1, gbk.encode(QStringLiteral("测试"))),
                                   SyltFrame(Latin1, Milliseconds,
                                             {{gbk.encode(words[0]), 0},
                                              {gbk.encode(words[1]), 2000},
                                              {gbk.encode(words[2]), 7000}})});
    const QString embedded = dir.filePath(QStringLiteral("内嵌.mp3"));
    ASSERT_TRUE(WriteTagged(embedded, song, sylt));
    // A lyrics file beside a song wins over the lines stored in it.
    const QString both = dir.filePath(QStringLiteral("两者.mp3"));
    ASSERT_TRUE(WriteTagged(both, song, Id3v2({SyltFrame(Utf8, Milliseconds, {{"别的词", 0}})})));
    QFile lrc(dir.filePath(QStringLiteral("两者.LRC")));
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.write(kLyrics);
    lrc.close();
    // Lyrics without times cannot follow the song: none are shown.
    const QString untimed = dir.filePath(QStringLiteral("无时间.mp3"));
    ASSERT_TRUE(WriteTagged(untimed, song,
                            Id3v2({UsltFrame(Utf8, QStringLiteral("第一句\n第二句").toUtf8())})));

    // Each held at its start: the panels must match pixel for pixel.
    const auto shownAtStart = [this](const QString &file) {
        panel()->PlayFile(file);
        panel()->KemBUTT3Click();
        EXPECT_EQ(panel()->KemMedia1()->Mode(), dmPaused);
        EXPECT_LT(positionMs(), 2000);
        QImage shot;
        EXPECT_TRUE(WaitFor([&] { return LitCount(shot = LitRow()) > 50; }, 5000))
            << "no lit line for " << file.toStdString();
        // Drawn once more after the lit line came: what shows stays.
        EXPECT_TRUE(WaitFor([&] { return LitDifference(shot, LitRow()) == 0; }));
        return WholePanel();
    };
    const QImage fromFile = shownAtStart(song);
    const QImage fromTags = shownAtStart(embedded);
    EXPECT_EQ(fromTags.size(), fromFile.size());
    EXPECT_LT(LitDifference(fromFile, fromTags), 10);
    int differing = 0;
    for (int y = 0; y < std::min(fromFile.height(), fromTags.height()); ++y)
        for (int x = 0; x < std::min(fromFile.width(), fromTags.width()); ++x)
            differing += fromFile.pixel(x, y) != fromTags.pixel(x, y);
    EXPECT_LT(differing, 20) << "the stored lyrics are drawn otherwise than the file's";

    // And they follow the song as the file's do.
    panel()->KemBUTT3Click();
    EXPECT_TRUE(WaitFor([&] { return panel()->Lyrics()->CurrentLine() == 1; }, 10000));
    EXPECT_EQ(panel()->Lyrics()->Lyrics().lines[1].text, words[1]);

    panel()->PlayFile(both);
    ASSERT_EQ(panel()->Lyrics()->Lyrics().lines.size(), 3u);
    EXPECT_EQ(panel()->Lyrics()->Lyrics().lines[0].text, words[0]);
    panel()->PlayFile(untimed);
    EXPECT_TRUE(panel()->Lyrics()->Lyrics().isEmpty());
    EXPECT_EQ(panel()->KemMedia1()->Mode(), dmPlaying);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

TEST_F(LyricsOnScreen, ASongWithoutLyricsLeavesThePanelBlack)
{
    // Lyrics first, then a song without: nothing of them stays.
    panel()->PlayFile(song);
    ASSERT_TRUE(WaitFor([&] { return LitCount(LitRow()) > 50; }, 5000));
    panel()->PlayFile(testmedia::path("tone.mp3"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    const auto bright = [this] {
        const QImage shot = WholePanel();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += qGray(shot.pixel(x, y)) > 24;
        return n;
    };
    int left = -1;
    EXPECT_TRUE(WaitFor([&] { return (left = bright()) == 0; }, 5000))
        << left << " pixels are still lit";
    EXPECT_EQ(panel()->KemMedia1()->Mode(), dmPlaying);
}

} // namespace
