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
#include <QTest>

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
