// A song's lyrics over a scripted device: which media show them, how the lit
// line follows play, pause, seek and stop, and that the clock reads the
// device only when it has to.
#include "media/KemMEDIAP.h"
#include "packs/slider.h"
#include "panelfixture.h"
#include "shell/Maxf.h"
#include "shell/XSPFM.h"
#include "shell/lyricsclock.h"
#include "shell/lyricsview.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// "[00:00.30]一\n[00:00.60]二\n[00:04.00]三" in GBK, as such files mostly are.
const QByteArray kGbkLyrics("[ti:\xB8\xE8\xC3\xFB]\n[00:00.30]\xD2\xBB\n[00:00.60]\xB6\xFE\n"
                            "[00:04.00]\xC8\xFD\n");

class Lyrics : public PanelFixture
{
protected:
    Lyrics() : PanelFixture(250)
    {
        mci.setDevCaps(MCI_GETDEVCAPS_HAS_VIDEO, 0);
        mci.setStatus(MCI_STATUS_POSITION, 0);
    }

    // A song and, when given, its lyrics file beside it.
    QString song(const QString &name, const QString &lrcName = {})
    {
        const QString path = file(name);
        if (!lrcName.isEmpty()) {
            QFile lrc(dir.filePath(lrcName));
            EXPECT_TRUE(lrc.open(QIODevice::WriteOnly));
            lrc.write(kGbkLyrics);
        }
        return path;
    }

    TMbFm *panel() { return forms.MbFm(); }
    const shell::LyricsClock *clock() { return panel()->Lyrics(); }
    shell::LyricsView *panelView()
    {
        return forms.xspf()->Panel5()->findChild<shell::LyricsView *>();
    }
    shell::LyricsView *fullScreenView() { return forms.MaxFm()->findChild<shell::LyricsView *>(); }
    int positionReads()
    {
        int n = 0;
        for (const MciCall &c : mci.calls(MCI_STATUS))
            n += c.item == MCI_STATUS_POSITION;
        return n;
    }
};

TEST_F(Lyrics, OnlyASoundFileWithALyricsFileBesideItShowsThem)
{
    const struct
    {
        const char *name;
        const char *media, *lrc;
        bool video, shown;
    } cases[] = {
        {"gbk lyrics, upper-case extension", "song.mp3", "song.LRC", false, true},
        {"no lyrics file", "plain.mp3", nullptr, false, false},
        {"lyrics of another name", "other.mp3", "others.lrc", false, false},
        {"a video never", "clip.avi", "clip.lrc", true, false},
    };
    forms.Show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mci.setDevCaps(MCI_GETDEVCAPS_HAS_VIDEO, c.video);
        const QString media =
            song(QString::fromUtf8(c.media), c.lrc ? QString::fromUtf8(c.lrc) : QString());
        panel()->PlayFile(media);
        EXPECT_EQ(!clock()->Lyrics().isEmpty(), c.shown);
        ASSERT_NE(panelView(), nullptr);
        ASSERT_NE(fullScreenView(), nullptr);
        EXPECT_EQ(panelView()->isVisible(), c.shown);
        EXPECT_EQ(!fullScreenView()->isHidden(), c.shown);
        EXPECT_EQ(clock()->Ticking(), c.shown);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

TEST_F(Lyrics, TheLitLineMovesOnWithoutReadingTheDevice)
{
    panel()->PlayFile(song("song.mp3", "song.lrc"));
    ASSERT_EQ(clock()->Lyrics().lines.size(), 3u);
    EXPECT_EQ(clock()->Lyrics().title, QStringLiteral("歌名"));
    EXPECT_EQ(clock()->CurrentLine(), -1);
    mci.clearLog();

    // Lines at 0.3 s and 0.6 s: each lit on time, with the device unread.
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock()->CurrentLine() == 0; }, 2000));
    const qint64 first = since.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock()->CurrentLine() == 1; }, 2000));
    const qint64 second = since.elapsed();
    EXPECT_NEAR(double(first), 280, 100);
    EXPECT_NEAR(double(second), 580, 100);
    EXPECT_EQ(positionReads(), 0);

    // About once a second it reads the device again: here the device stands
    // still at 0, so the clock goes back with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock()->CurrentLine() == -1; }, 1500));
    EXPECT_GE(positionReads(), 1);
    EXPECT_LE(positionReads(), 3);
}

// Between changes the clock sleeps: its timer fires for each new line and
// each read of the device, never in a loop until the next read.
TEST_F(Lyrics, TheClockWakesOnlyForANewLineOrARead)
{
    panel()->PlayFile(song("song.mp3", "song.lrc"));
    auto *timer = clock()->findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    struct Wakeups : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::Timer;
            return false;
        }
    } wakeups;
    timer->installEventFilter(&wakeups);
    // Lines at 0.3 and 0.6 s; a read at 1 s finds the device still at 0, and
    // both lines come again: about six wakeups in all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock()->CurrentLine() == 1; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock()->CurrentLine() == -1; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock()->CurrentLine() == 1; }, 2000));
    EXPECT_GE(wakeups.count, 3);
    EXPECT_LE(wakeups.count, 10) << "the clock spins between lines";
}

// The lines already sung stand above the lit one, those to come below it:
// here a short line before it and a long one after it.
TEST_F(Lyrics, SungLinesStandAboveTheLitLineAndTheNextBelow)
{
    const QString media = file(QStringLiteral("rows.mp3"));
    QFile lrc(dir.filePath(QStringLiteral("rows.lrc")));
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.write("[00:01.00]i\n[00:02.00]MMMM\n[00:03.00]MMMMMMMMMMMMMMMMMMMM\n");
    lrc.close();
    forms.Show();
    mci.setMode(MCI_MODE_PAUSE);
    mci.setStatus(MCI_STATUS_POSITION, 62); // 2.5 s: the second line lit
    panel()->PlayFile(media);
    ASSERT_EQ(clock()->CurrentLine(), 1);
    shell::LyricsView *view = panelView();
    ASSERT_TRUE(view && view->isVisible());
    const QImage image = view->grab().toImage();

    // The lit line is the bright one; the others are grey.
    int litTop = image.height(), litBottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGreen(image.pixel(x, y)) > 200) {
                litTop = std::min(litTop, y);
                litBottom = std::max(litBottom, y);
            }
    ASSERT_LE(litTop, litBottom) << "no lit line";
    EXPECT_NEAR((litTop + litBottom) / 2.0, image.height() / 2.0, image.height() / 10.0);
    // How wide the drawing is above and below the lit line.
    const auto span = [&](int from, int to) {
        int left = image.width(), right = -1;
        for (int y = std::max(from, 0); y < std::min(to, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 40) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    const int above = span(0, litTop - 3), below = span(litBottom + 4, image.height());
    EXPECT_GT(above, 0) << "the line sung before is not shown";
    EXPECT_LT(above, image.width() / 10) << "the line above is not the one sung before";
    EXPECT_GT(below, image.width() / 3) << "the line below is not the one to come";
}

TEST_F(Lyrics, PauseSeekAndStopFollowTheDevice)
{
    panel()->PlayFile(song("song.mp3", "song.lrc"));
    ASSERT_TRUE(clock()->Ticking());

    // Paused at 1 s (25 units): the second line, and no timer at all.
    mci.setMode(MCI_MODE_PAUSE);
    mci.setStatus(MCI_STATUS_POSITION, 25);
    panel()->KemBUTT3Click();
    EXPECT_EQ(clock()->CurrentLine(), 1);
    EXPECT_FALSE(clock()->Ticking());

    // Resumed, then sought to 5 s through the position slider.
    mci.setMode(MCI_MODE_PLAY);
    panel()->KemBUTT3Click();
    EXPECT_TRUE(clock()->Ticking());
    mci.setStatus(MCI_STATUS_POSITION, 125);
    panel()->Slider3()->SetValue(125);
    panel()->Slider3StopTracking();
    EXPECT_EQ(clock()->CurrentLine(), 2);
    // Back to the start by a step back.
    mci.setStatus(MCI_STATUS_POSITION, 0);
    panel()->KemBUTT7Click();
    EXPECT_EQ(clock()->CurrentLine(), -1);

    // The stop key closes the device: the panel is black again.
    panel()->KemBUTT4Click();
    EXPECT_TRUE(clock()->Lyrics().isEmpty());
    EXPECT_FALSE(clock()->Ticking());
    EXPECT_TRUE(panelView()->isHidden());
}

TEST_F(Lyrics, TheViewFollowsItsWindowAndLetsThePointerThrough)
{
    forms.Show();
    panel()->PlayFile(song("song.mp3", "song.lrc"));
    QFrame *panel5 = forms.xspf()->Panel5();
    forms.xspf()->resize(800, 600);
    EXPECT_EQ(panelView()->geometry(), panel5->rect());
    EXPECT_TRUE(panelView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(panel5->childAt(panel5->rect().center()), nullptr)
        << "a press on the lyrics reaches the panel (menu, dragging)";
    EXPECT_EQ(fullScreenView()->geometry(), forms.MaxFm()->rect());
}

} // namespace
