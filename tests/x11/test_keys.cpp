// The player's keys typed through the X server (xdotool) on the display
// screen, the control panel and the full-screen window, under openbox and
// with no window manager; each must do what its panel key or menu item does
// in the device's state at that moment.
#include "media/KemMEDIAP.h"
#include "packs/slider.h"
#include "packs/volumecontrol.h"
#include "platform/waveout.h"
#include "shell/MB001.h"
#include "shell/Maxf.h"
#include "shell/WJLBF.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/opendialog.h"
#include "support/media.h"
#include "support/modal.h"
#include "support/scripteddevice.h"
#include "utilities/KemQUFmF.h"
#include "x11/formsonx.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFrame>

#include <gtest/gtest.h>

#include <functional>

using namespace x11test;

namespace {

// Picks the window a case types on; Focus switches between window view and full screen to reach
// it, so a case's window can differ from the one the case before left active.
enum class On { Panel, Display, FullScreen };

// Five entries, so that starting at index 2 makes Next load index 3 and the following Prior
// presses load index 2 and then index 1, each a different file.
const QStringList kList = {testmedia::path("red.avi"), testmedia::path("green.avi"),
                           testmedia::path("blue.avi"), testmedia::path("clip.avi"),
                           testmedia::path("clip.wmv")};

class KeysOnX : public FormsOnX<::testing::TestWithParam<Manager>>
{
protected:
    // Scripts the device as a video that is playing, timed in frames, at frame 250 of 1000, so the
    // seek cases can work out their targets in frames from 250.
    void SetUp() override
    {
        // The keys change the system output level; the level saved here is put back in TearDown.
        saved = waveout::volume();
        mci.setDevCaps(MCI_GETDEVCAPS_CAN_PLAY, 1);
        mci.setDevCaps(MCI_GETDEVCAPS_HAS_VIDEO, 1);
        mci.setStatus(MCI_STATUS_TIME_FORMAT, MCI_FORMAT_FRAMES);
        mci.setStatus(MCI_STATUS_LENGTH, 1000);
        mci.setStatus(MCI_STATUS_POSITION, 250);
        mci.setMode(MCI_MODE_PLAY);
        // ShowUnder may skip the test (no X server or xdotool) or fail fatally; the forms are not
        // touched in either case.
        ShowUnder(GetParam(), {"xdotool"});
        if (IsSkipped() || HasFatalFailure())
            return;
        // Long enough, and started in the middle, that the previous and the
        // next item are different entries: keys that swapped them would show.
        forms->WJLBFM()->AppendFiles(kList);
        forms->WJLBFM()->SetItemIndex(2);
        panel()->PlayPlayList();
        // Starting the list at index 2 must load the third file, or the Next and Prior cases would
        // compare against the wrong entries.
        ASSERT_EQ(panel()->KemMedia1()->FileName(), kList[2]);
        ASSERT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    }
    void TearDown() override
    {
        // The forms are taken down first, then the level is put back, so nothing changes it after
        // it is restored.
        FormsOnX::TearDown();
        waveout::setVolume(saved);
    }

    // The window the key is typed on, holding the keyboard.
    bool Focus(On on)
    {
        // Full screen is reached through the N12 item, clicked only when it is not already
        // checked; leaving it goes through N13.
        if (on == On::FullScreen) {
            if (!panel()->N12()->isChecked())
                panel()->N12Click();
            return WaitFor([this] { return fullScreen()->isActiveWindow(); });
        }
        if (panel()->N12()->isChecked())
            panel()->N13Click();
        QWidget *w = on == On::Panel ? static_cast<QWidget *>(panel()) : display();
        if (!WaitFor([w] { return w->isVisible(); }))
            return false;
        // Given the keyboard as the user gives it, asked again until it has it
        // (a window just shown may still be taken in by the manager).
        const QString id = QString::number(w->winId());
        // Under openbox the manager is asked to activate the window; with no manager xdotool sets
        // the input focus directly.
        const QString how = GetParam() == Manager::Openbox ? "windowactivate" : "windowfocus";
        // The request is sent again on each poll until the window is active, for up to 5000 ms.
        return WaitFor(
            [&] {
                if (!w->isActiveWindow())
                    Xdo({how, id});
                return w->isActiveWindow();
            },
            5000);
    }
    // Only commands since the last clearLog count, since each case clears the log before its key.
    bool Sent(std::uint32_t command) const { return mci.last(command) != nullptr; }
    int Volume() { return panel()->Slider2()->Value(); }
    bool FullScreenShown()
    {
        // Both the checked menu item and the shown windows are required, so a view switched only
        // half way fails.
        return panel()->N12()->isChecked() && fullScreen()->isVisible() && !display()->isVisible();
    }
    bool WindowView()
    {
        return panel()->N13()->isChecked() && !fullScreen()->isVisible() &&
               display()->isVisible() && panel()->isVisible();
    }

    ScriptedMci mci;
    waveout::Level saved;
};

struct KeyCase
{
    const char *keys; // as xdotool names them; empty for a double click
    On on;
    std::uint32_t mode; // the device's mode as the key comes
    const char *effect;
    // Polled by WaitFor until true, except for DoesNothing cases.
    std::function<bool()> seen;
    enum Kind { Acts, DoesNothing, OpensModal };
    // DoesNothing: seen is asked once a later key (Up) has acted.
    Kind kind = Acts;
};

TEST_P(KeysOnX, EachKeyDoesWhatItsKeyOrItemDoes)
{
    // Returns a predicate; for example Right during play must seek to exactly 250 + 5 *
    // MCI_FRAMES_PER_SECOND frames and then send play again.
    const auto seekTo = [this](std::uint32_t to) {
        return [this, to] {
            const MciCall *seek = mci.last(MCI_SEEK);
            return seek && seek->to == to && Sent(MCI_PLAY);
        };
    };
    // Filled by the WhenModal handler with the class name of the dialog that came up.
    QString modal; // the class of the modal window a key opened
    int volume = 0;
    // The cases run in order and share the player's state: the Prior cases expect the item the
    // Next case before them loaded, and ctrl+q comes last because it ends the program.
    const KeyCase cases[] = {
        {"space", On::Panel, MCI_MODE_PLAY, "paused", [&] { return Sent(MCI_PAUSE); }},
        {"space", On::FullScreen, MCI_MODE_PAUSE, "played on",
         [&] { return Sent(MCI_RESUME) || Sent(MCI_PLAY); }},
        {"space", On::Display, MCI_MODE_STOP, "nothing after stop",
         [&] { return !Sent(MCI_PAUSE) && !Sent(MCI_RESUME) && !Sent(MCI_PLAY); },
         KeyCase::DoesNothing},
        {"Right", On::Display, MCI_MODE_PLAY, "5 s on", seekTo(250 + 5 * MCI_FRAMES_PER_SECOND)},
        {"Left", On::FullScreen, MCI_MODE_PLAY, "5 s back",
         seekTo(250 - 5 * MCI_FRAMES_PER_SECOND)},
        {"Right", On::Panel, MCI_MODE_PAUSE, "no seek while paused",
         [&] { return !Sent(MCI_SEEK); }, KeyCase::DoesNothing},
        {"Up", On::Display, MCI_MODE_PLAY, "louder",
         [&] {
             // The slider value and the left channel of the real output level must both have
             // moved, so a slider that only redraws fails.
             return Volume() == volume + 10 &&
                    waveout::volume().left == TVolumeControl::levelForValue(volume + 10);
         }},
        {"Down", On::FullScreen, MCI_MODE_PLAY, "softer", [&] { return Volume() == volume - 10; }},
        {"Next", On::Display, MCI_MODE_PLAY, "the next item",
         [&] { return panel()->KemMedia1()->FileName() == kList[3]; }},
        {"Prior", On::FullScreen, MCI_MODE_PLAY, "the previous item",
         [&] { return panel()->KemMedia1()->FileName() == kList[2]; }},
        {"Prior", On::Panel, MCI_MODE_PLAY, "the previous item again",
         [&] { return panel()->KemMedia1()->FileName() == kList[1]; }},
        {"F11", On::Display, MCI_MODE_PLAY, "full screen", [&] { return FullScreenShown(); }},
        {"F11", On::FullScreen, MCI_MODE_PLAY, "window view", [&] { return WindowView(); }},
        {"f", On::Panel, MCI_MODE_PLAY, "full screen", [&] { return FullScreenShown(); }},
        {"f", On::FullScreen, MCI_MODE_PLAY, "window view", [&] { return WindowView(); }},
        {"", On::Display, MCI_MODE_PLAY, "full screen", [&] { return FullScreenShown(); }},
        {"", On::FullScreen, MCI_MODE_PLAY, "window view", [&] { return WindowView(); }},
        {"ctrl+o", On::Display, MCI_MODE_PLAY, "the open dialog",
         [&] { return modal == QLatin1String(shell::OpenDialog::staticMetaObject.className()); },
         KeyCase::OpensModal},
        {"ctrl+u", On::FullScreen, MCI_MODE_PLAY, "the address dialog",
         [&] { return modal == QLatin1String(TKemQUForm::staticMetaObject.className()); },
         KeyCase::OpensModal},
        {"ctrl+q", On::Panel, MCI_MODE_PLAY, "the program ended",
         [&] { return !display()->isVisible() && mci.liveDevices() == 0; }},
    };
    for (const KeyCase &c : cases) {
        const std::string name = std::string(*c.keys ? c.keys : "double click") + " on " +
                                 (c.on == On::Panel     ? "the panel"
                                  : c.on == On::Display ? "the display screen"
                                                        : "full screen");
        SCOPED_TRACE(name);
        // The mode is set before the key so that the player reads this mode when it handles the
        // key.
        mci.setMode(c.mode);
        ASSERT_TRUE(Focus(c.on)) << "the window did not get the keyboard";
        // Reset to 120 for each case, so Up and Down (plus or minus 10) have a known result and
        // stay inside the slider's range.
        panel()->Slider2()->SetValue(120);
        volume = Volume();
        mci.clearLog();
        modal.clear();
        // Registered before the key, because the dialog's own event loop holds the key's handler;
        // rejecting the dialog lets the case go on.
        if (c.kind == KeyCase::OpensModal)
            testtools::WhenModal([&modal](QWidget *w) {
                modal = QString::fromLatin1(w->metaObject()->className());
                if (auto *dialog = qobject_cast<QDialog *>(w))
                    dialog->reject();
            });
        if (*c.keys) {
            Xdo({"key", c.keys});
        } else {
            // A double click has no key name: it goes to point (40, 40) inside the full-screen
            // window, or to the centre of the display's picture panel.
            const QPoint at = c.on == On::FullScreen ? fullScreen()->mapToGlobal(QPoint(40, 40))
                                                     : Centre(display()->Panel5());
            Xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                 "2", "1"});
        }
        // A key that does nothing gives no event to wait for, so Up is typed after it; once the
        // volume has risen, the earlier key has been handled and seen can be asked once.
        if (c.kind == KeyCase::DoesNothing) {
            // Keys arrive in order: once the later one has acted, the first has been handled.
            Xdo({"key", "Up"});
            ASSERT_TRUE(WaitFor([&] { return Volume() == volume + 10; })) << "Up did nothing";
            EXPECT_TRUE(c.seen()) << "expected " << c.effect;
        } else {
            EXPECT_TRUE(WaitFor(c.seen)) << "expected " << c.effect;
        }
    }
    // Errors are gathered over all the cases and checked once at the end.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

// Each test runs under openbox and with no window manager, named by ManagerName.
INSTANTIATE_TEST_SUITE_P(Managers, KeysOnX, ::testing::Values(Manager::Openbox, Manager::None),
                         ManagerName);

} // namespace
