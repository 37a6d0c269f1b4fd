// The control panel's open-and-play routine, the open-file command, placement and exit.
#include "controls/KemBUTTFT.h"
#include "media/KemMEDIAP.h"
#include "packs/slider.h"
#include "panelfixture.h"
#include "shell/MB001.h"
#include "shell/Maxf.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "shell/mediafilter.h"

#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ControlPanelTest : public PanelFixture
{
protected:
    ControlPanelTest() : PanelFixture(3000) {}
};

// A .DAT name in any letter case is opened with the MPEGVideo type and the larger flag value.
// Every other name, including one with no extension, gets the smaller flags and no type.
TEST_F(ControlPanelTest, DeviceTypeFollowsTheExtension)
{
    const struct
    {
        const char *name;
        std::uint32_t flags;
        const char *type;
    } cases[] = {
        {"track01.DAT", 0x2202, "MPEGVideo"},
        {"track02.dat", 0x2202, "MPEGVideo"},
        {"track03.Dat", 0x2202, "MPEGVideo"},
        {"movie.mpg", 0x0202, ""},
        {"noextension", 0x0202, ""},
        {"dir.dat.d/clip", 0x0202, ""}, // only the last path element counts
    };
    // file() writes into this folder, so it must exist before the last case creates dir.dat.d/clip
    // inside it.
    QDir(dir.path()).mkpath(QStringLiteral("dir.dat.d"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name));
        // Each case plays on the same panel, so mci.last always returns the open made for this
        // case and not an earlier one.
        forms.MbFm()->PlayFile(path);
        const MciCall *open = mci.last(MCI_OPEN);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->flags, c.flags);
        EXPECT_EQ(open->deviceType, c.type);
        EXPECT_EQ(open->element, path.toStdString());
        EXPECT_NE(mci.last(MCI_PLAY), nullptr);
    }
}

TEST_F(ControlPanelTest, VideoIsFittedToTheDisplayPanelButSoundGetsNoRectangle)
{
    // Video gets a put rectangle that spans the whole display panel, from (0,0) to its width and
    // height.
    forms.MbFm()->PlayFile(file(QStringLiteral("movie.avi")));
    const MciCall *put = mci.last(MCI_PUT);
    ASSERT_NE(put, nullptr);
    const QFrame *panel5 = forms.xspf()->Panel5();
    EXPECT_EQ(put->rect.left, 0);
    EXPECT_EQ(put->rect.top, 0);
    EXPECT_EQ(put->rect.right, panel5->width());
    EXPECT_EQ(put->rect.bottom, panel5->height());

    mci.clearLog();
    // A sound file sets no rectangle, but its length of 4321 units still becomes the position
    // slider's maximum.
    mci.setStatus(MCI_STATUS_LENGTH, 4321);
    forms.MbFm()->PlayFile(file(QStringLiteral("song.Mp3")));
    EXPECT_NE(mci.last(MCI_PLAY), nullptr);
    EXPECT_EQ(mci.last(MCI_PUT), nullptr);
    EXPECT_EQ(forms.MbFm()->Slider3()->MaxValue(), 4321);
}

TEST_F(ControlPanelTest, FullScreenViewFitsTheVideoToTheFullScreenWindow)
{
    // Window view is turned off and full-screen view on, so the single put is sized from the
    // 1024×768 full-screen window instead of the display panel.
    forms.MbFm()->N13()->setChecked(false);
    forms.MbFm()->N12()->setChecked(true);
    forms.MaxFm()->resize(1024, 768);
    forms.MbFm()->PlayFile(file(QStringLiteral("movie.avi")));
    const auto puts = mci.calls(MCI_PUT);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].rect.right, 1024);
    EXPECT_EQ(puts[0].rect.bottom, 768);
}

TEST_F(ControlPanelTest, ShortMediumKeepsTheSliderMaximum)
{
    // A length of 5 units leaves the slider's maximum at 255 rather than setting it to 5.
    mci.setStatus(MCI_STATUS_LENGTH, 5); // below minimum + increment
    forms.MbFm()->PlayFile(file(QStringLiteral("short.avi")));
    EXPECT_EQ(forms.MbFm()->Slider3()->MaxValue(), 255);
}

// A file with something in it, as the launch check of the open dialog wants.
QString filled(const QString &path)
{
    // The file is opened in append mode, so it can be filled after file() has already created it.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write("RIFF");
    return path;
}

TEST_F(ControlPanelTest, AVanishedFileIsToldByNameAndThePlayingFileGoesOn)
{
    // The first open has to succeed, so that one device is live and there is a playing file to
    // keep.
    const QString playing = filled(file(QStringLiteral("a.avi")));
    forms.MbFm()->SetFileChooser([&] { return playing; });
    trigger(QStringLiteral("打开文件播放"));
    ASSERT_EQ(mci.liveDevices(), 1);

    mci.clearLog();
    const QString gone = file(QStringLiteral("gone.avi"));
    QFile::remove(gone);
    forms.MbFm()->SetFileChooser([&] { return gone; });
    trigger(QStringLiteral("打开文件播放"));
    // The message is waited for, for up to 2 s, because it may be shown only after trigger
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 2000));
    EXPECT_TRUE(errors.first().contains(gone + QStringLiteral("：找不到该文件")))
        << errors.first().toStdString();
    // The missing name is rejected before the device is reached. No MCI call is made, and the
    // device opened earlier stays the only live one.
    EXPECT_TRUE(mci.calls().empty());
    EXPECT_EQ(mci.liveDevices(), 1);
    // The command leaves the playback state alone.
    EXPECT_TRUE(forms.MbFm()->CurrentFile.isEmpty());
    EXPECT_FALSE(forms.MbFm()->AutoAdvance);
}

TEST_F(ControlPanelTest, ARefusedFileIsToldByNameWithTheDeviceTextAndTheEarlierFileIsOpenedAgain)
{
    const QString good = filled(file(QStringLiteral("a.avi")));
    const QString bad = filled(file(QStringLiteral("b.avi")));
    forms.MbFm()->SetFileChooser([&] { return good; });
    trigger(QStringLiteral("打开文件播放"));
    ASSERT_EQ(mci.liveDevices(), 1);

    mci.clearLog();
    // From here on the scripted device refuses every open. That is why reopening the earlier file
    // fails too, and the message count is then checked to be exactly one.
    mci.refuseOpen(MCIERR_INVALID_FILE);
    forms.MbFm()->SetFileChooser([&] { return bad; });
    trigger(QStringLiteral("打开文件播放"));

    // The expected text is taken from mciGetErrorString for the same error code, so the test
    // depends on neither its wording nor its language.
    char text[4096];
    ASSERT_TRUE(mciGetErrorString(MCIERR_INVALID_FILE, text, sizeof text));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 2000));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(bad + QStringLiteral("：") + QString::fromUtf8(text)))
        << errors[0].toStdString();
    // Back to what played (which this device refuses as well).
    const auto opens = mci.calls(MCI_OPEN);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].element, bad.toStdString());
    EXPECT_EQ(opens[1].element, good.toStdString());
}

TEST_F(ControlPanelTest, CancelledOpenDialogDoesNothing)
{
    // An empty name from the chooser counts as a cancelled dialog.
    forms.MbFm()->SetFileChooser([] { return QString(); });
    trigger(QStringLiteral("打开文件播放"));
    EXPECT_TRUE(mci.calls().empty());
}

TEST_F(ControlPanelTest, ExitPausesStopsAndClosesAPlayingDevice)
{
    forms.MbFm()->PlayFile(file(QStringLiteral("a.avi")));
    mci.clearLog();
    trigger(QStringLiteral("退出"));
    const auto sequence = mci.commandSequence();
    // Only the pause, stop and close commands are kept from the command sequence, so status
    // queries between them do not affect the check on their order.
    const std::vector<std::uint32_t> transport = [&] {
        std::vector<std::uint32_t> t;
        for (auto c : sequence)
            if (c == MCI_PAUSE || c == MCI_STOP || c == MCI_CLOSE)
                t.push_back(c);
        return t;
    }();
    EXPECT_EQ(transport, (std::vector<std::uint32_t>{MCI_PAUSE, MCI_STOP, MCI_CLOSE}));
    EXPECT_EQ(mci.liveDevices(), 0);
    EXPECT_FALSE(forms.xspf()->isVisible());
}

TEST_F(ControlPanelTest, PowerKeyOnAStoppedDeviceOnlyCloses)
{
    forms.MbFm()->PlayFile(file(QStringLiteral("a.avi")));
    // Once the device reports the stop mode, the power key skips pause and stop and sends exactly
    // one close.
    mci.setMode(MCI_MODE_STOP);
    mci.clearLog();
    forms.MbFm()->KemBUTTT1()->click();
    EXPECT_EQ(mci.calls(MCI_PAUSE).size(), 0u);
    EXPECT_EQ(mci.calls(MCI_STOP).size(), 0u);
    EXPECT_EQ(mci.calls(MCI_CLOSE).size(), 1u);
}

TEST_F(ControlPanelTest, ShowingTheControlPanelFitsAnOpenVideoToTheDisplayPanel)
{
    forms.MbFm()->PlayFile(file(QStringLiteral("a.avi")));
    mci.clearLog();
    forms.Show();
    ASSERT_TRUE(forms.MbFm()->isVisible());
    const MciCall *put = mci.last(MCI_PUT);
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->rect.right, forms.xspf()->Panel5()->width());
    // The display window is 598×468, and the control panel sits directly under it, 468 pixels
    // lower at the same x.
    EXPECT_EQ(forms.xspf()->size(), QSize(598, 468));
    EXPECT_EQ(forms.MbFm()->pos(), forms.xspf()->pos() + QPoint(0, 468));
}

TEST(Placement, CentresThePairOnTheScreenWithThePanelDockedUnderneath)
{
    // With a 1024×768 screen: x = (1024−598)/2 = 213 and y = (768−468−110)/2 = 95, and the panel
    // goes at 95+468 = 563. With 599×500: x = 1/2 = 0, y = −78/2 = −39, and the panel goes at 429.
    const auto on1024 = Txspf::PlaceOnScreen({1024, 768}, {598, 468}, 110);
    EXPECT_EQ(on1024.display, QPoint(213, 95));
    EXPECT_EQ(on1024.panel, QPoint(213, 563));
    // Odd leftovers round toward zero; a screen smaller than the pair goes negative.
    const auto small = Txspf::PlaceOnScreen({599, 500}, {598, 468}, 110);
    EXPECT_EQ(small.display, QPoint(0, -39));
    EXPECT_EQ(small.panel, QPoint(0, 429));
}

TEST(MediaFilter, BecomesAQtFilterMatchingBothCases)
{
    const QString f = shell::MediaNameFilter();
    // Each extension is listed in upper and then lower case, inside a labelled filter whose
    // parentheses hold the patterns.
    EXPECT_TRUE(f.startsWith(QStringLiteral("媒体文件 (*.AVI *.avi *.DAT *.dat")));
    EXPECT_TRUE(f.endsWith(QStringLiteral("*.ASX *.asx)")));
}

} // namespace

// A file dialog lists a name that is not UTF-8 with replacement characters;
// opening it says why instead of doing nothing.
TEST_F(ControlPanelTest, ANameTheDialogCouldNotReadIsExplainedAndNothingOpens)
{
    // Decoding bytes that are not valid UTF-8 puts replacement characters into the name, just as a
    // dialog would. The message must show that name, mention UTF-8, carry the error caption, and
    // no MCI call may be made.
    const QString lossy = dir.filePath(QString::fromUtf8("\xb2\xe2\xca\xd4.avi"));
    ASSERT_TRUE(lossy.contains(QChar::ReplacementCharacter));
    forms.MbFm()->SetFileChooser([&] { return lossy; });
    trigger(QStringLiteral("打开文件播放"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(lossy));
    EXPECT_TRUE(errors[0].contains(QStringLiteral("UTF-8")));
    EXPECT_EQ(captions[0], QStringLiteral("错误"));
    EXPECT_TRUE(mci.calls().empty());
}
