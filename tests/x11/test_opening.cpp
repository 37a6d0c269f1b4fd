// A medium slow to open, driven as the user drives it on a real X server
// (xdotool, under openbox): the address typed into "打开超级链接" goes to a
// server on 127.0.0.1 that takes the connection and never answers. While it
// waits, the picture's place says it is connecting, Esc gives the open up,
// Ctrl+Q, the power key and the window manager's close end the program at
// once, and a screen reader's press is held as a click is, there and behind
// a modal window.
#include "controls/KemBUTTF.h"
#include "controls/KemBUTTFT.h"
#include "platform/mci/mci.h"
#include "shell/WJLBF.h"
#include "support/httpserver.h"
#include "support/media.h"
#include "utilities/KemQUFmF.h"
#include "x11/formsonx.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace x11test;

namespace {

// xdotool run to its end without running the event loop: the steps below
// run inside the program's own loops, which must not be entered again here.
void XdoNow(const QStringList &args)
{
    RunTool(QStringLiteral("xdotool"), args);
}

// Steps run one after another from a timer, each once its condition holds,
// so that they go on inside whatever loop the program runs meanwhile (a
// modal dialog's, an open's wait). Any play-list window that comes up is
// noted and closed, so that no step waits behind it.
class Script : public QObject
{
public:
    explicit Script(QWidget *playList) : m_playList(playList)
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
    }
    void Then(std::function<bool()> ready, std::function<void()> act, const char *what)
    {
        m_steps.push_back({std::move(ready), std::move(act), what});
    }
    void Start()
    {
        m_clock.start();
        m_timer.start(20);
    }
    bool Done() const { return m_next == m_steps.size(); }
    // The step waited for, for a failure's message.
    std::string Waiting() const { return Done() ? "nothing" : m_steps[m_next].what; }
    qint64 Elapsed() const { return m_clock.elapsed(); }
    bool PlayListShown() const { return m_playListShown; }

private:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
        const char *what;
    };
    void Tick()
    {
        if (m_busy)
            return;
        m_busy = true;
        if (m_playList && m_playList->isVisible()) {
            m_playListShown = true;
            m_playList->close();
        }
        if (!Done() && m_steps[m_next].ready()) {
            m_steps[m_next].act();
            ++m_next;
        }
        m_busy = false;
    }
    QWidget *m_playList;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_busy = false;
    bool m_playListShown = false;
};

// A screen reader's press of a control, as the accessibility bus hands it over.
void PressForScreenReader(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The notice the picture's place shows while an address is slow to answer.
const QString kConnecting = QStringLiteral("正在连接…");

// The text of the notice shown in w, if any.
QString NoticeIn(const QWidget *w)
{
    for (const QLabel *label : w->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            return label->text();
    return {};
}

// Whether the screen shows light text in the middle of w (the notice on the
// black picture panel).
bool ShowsTextIn(const QWidget *w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, w->height() / 2 - 20));
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), 40).toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) > 180)
                return true;
    return false;
}

class OpeningOnX : public FormsOnX<::testing::Test>
{
protected:
    void SetUp() override
    {
        qputenv("ZANTOR_AO", "null");
        ShowUnder(Manager::Openbox, {"xdotool"});
        if (IsSkipped() || HasFatalFailure())
            return;
        // The keys go to the display screen, given the keyboard as the user gives it.
        ASSERT_TRUE(WaitFor(
            [this] {
                if (!display()->isActiveWindow())
                    XdoNow({"windowactivate", QString::number(display()->winId())});
                return display()->isActiveWindow();
            },
            5000));
    }

    QWidget *PlayList() { return forms->WJLBFM(); }

    // Ctrl+U, the address typed into the dialog and Enter; then waits until
    // the server has been asked and the display says it is connecting, on screen.
    void OpenSlowAddress(Script &script)
    {
        script.Then([] { return true; }, [] { XdoNow({"key", "ctrl+u"}); }, "the display");
        script.Then(
            [] {
                auto *form = qobject_cast<TKemQUForm *>(QApplication::activeModalWidget());
                return form && form->isActiveWindow() && form->Edit1()->hasFocus();
            },
            [this] {
                XdoNow({"type", "--delay", "5", m_server.url(QStringLiteral("never.asf"))});
                XdoNow({"key", "Return"});
            },
            "the address dialog");
        script.Then(
            [this] {
                return m_server.requests() >= 1 && panel()->Opening() &&
                       NoticeIn(display()->Panel5()) == kConnecting &&
                       ShowsTextIn(display()->Panel5());
            },
            [] {}, "the notice on the screen while the server is asked");
    }

    // Runs the script with the event loop; true once every step has run.
    bool Run(Script &script, const std::function<bool()> &end)
    {
        script.Start();
        return WaitFor([&] { return script.Done() && end(); }, 40000);
    }

    // Adds a press (named what) to the script, runs it until the open has
    // ended, and gives the milliseconds from the press to that end in took.
    void PressAndTimeTheEnd(Script &script, const std::function<void()> &press, const char *what,
                            qint64 &took)
    {
        qint64 pressed = -1, ended = -1;
        script.Then([] { return true; },
                    [&] {
                        pressed = script.Elapsed();
                        press();
                    },
                    what);
        script.Then([this] { return !panel()->Opening(); }, [&] { ended = script.Elapsed(); },
                    "the open's end");
        ASSERT_TRUE(Run(script, [] { return true; })) << "waiting for " << script.Waiting();
        took = ended - pressed;
    }

    testtools::HttpServer m_server{testtools::HttpServer::Mode::Silent};
};

TEST_F(OpeningOnX, EscGivesUpTheOpenAndTheNoticeGoes)
{
    Script script(PlayList());
    OpenSlowAddress(script);
    const auto esc = [] { XdoNow({"key", "Escape"}); };
    qint64 took = -1;
    ASSERT_NO_FATAL_FAILURE(PressAndTimeTheEnd(script, esc, "Esc", took));
    EXPECT_LT(took, 1000) << "the open ended within a second of Esc";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    EXPECT_TRUE(display()->isVisible()) << "the program goes on";
    EXPECT_TRUE(NoticeIn(display()->Panel5()).isEmpty());
    EXPECT_EQ(mci::openDeviceCount(), 0);
    EXPECT_TRUE(panel()->N13()->isChecked()) << "Esc gave the open up, and only that";
}

TEST_F(OpeningOnX, CtrlQThePowerKeyAndTheWindowManagersCloseEndTheProgramAtOnce)
{
    const struct
    {
        const char *name;
        std::function<void(TMbFm *)> act;
    } cases[] = {
        {"ctrl+q",
         [](TMbFm *) {
             XdoNow({"key", "ctrl+q"});
         }},
        {"the power key",
         [](TMbFm *panel) {
             const QPoint at = Centre(panel->KemBUTTT1());
             XdoNow({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
         }},
        {"alt+F4 on the display screen",
         [](TMbFm *) {
             XdoNow({"key", "alt+F4"});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!display()->isVisible()) {
            // The program ended for the case before: a new session of the same windows.
            display()->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(display()));
            ASSERT_TRUE(WaitFor([this] {
                if (!display()->isActiveWindow())
                    XdoNow({"windowactivate", QString::number(display()->winId())});
                return display()->isActiveWindow();
            }));
        }
        errors.clear();
        Script script(PlayList());
        OpenSlowAddress(script);
        const auto press = [&] { c.act(panel()); };
        qint64 took = -1;
        ASSERT_NO_FATAL_FAILURE(PressAndTimeTheEnd(script, press, c.name, took));
        EXPECT_LT(took, 1000) << "the open ended within a second of the key";
        EXPECT_FALSE(display()->isVisible()) << "the program is ending";
        EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
        EXPECT_EQ(mci::openDeviceCount(), 0);
    }
}

TEST_F(OpeningOnX, AScreenReadersPressIsHeldDuringAnOpenAndBehindAModalWindow)
{
    forms->WJLBFM()->AppendFiles({testmedia::path("red.avi")});
    Script script(PlayList());
    // Behind the address dialog: the play-list key pressed for a screen
    // reader, then a letter typed into the dialog; keys come in order, so once
    // the letter is there the press has been dealt with.
    script.Then([] { return true; }, [] { XdoNow({"key", "ctrl+u"}); }, "the display");
    script.Then(
        [] {
            auto *form = qobject_cast<TKemQUForm *>(QApplication::activeModalWidget());
            return form && form->isActiveWindow() && form->Edit1()->hasFocus();
        },
        [this] {
            PressForScreenReader(panel()->KemBUTT(8));
            XdoNow({"type", "x"});
        },
        "the address dialog");
    script.Then(
        [] {
            auto *form = qobject_cast<TKemQUForm *>(QApplication::activeModalWidget());
            return form && form->Edit1()->text() == QLatin1String("x");
        },
        [this, &script] {
            EXPECT_FALSE(script.PlayListShown()) << "the play list came up behind the dialog";
            XdoNow({"key", "ctrl+a"});
            XdoNow({"type", "--delay", "5", m_server.url(QStringLiteral("never.asf"))});
            XdoNow({"key", "Return"});
        },
        "the letter in the dialog");
    // During the open: the same key pressed for a screen reader, then Esc.
    script.Then([this] { return m_server.requests() >= 1 && panel()->Opening(); },
                [this] {
                    PressForScreenReader(panel()->KemBUTT(8));
                    XdoNow({"key", "Escape"});
                },
                "the open");
    script.Then([this] { return !panel()->Opening(); }, [] {}, "the open's end");
    ASSERT_TRUE(Run(script, [] { return true; })) << "waiting for " << script.Waiting();
    EXPECT_FALSE(script.PlayListShown()) << "the play list came up during the open";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    EXPECT_EQ(mci::openDeviceCount(), 0);
    EXPECT_TRUE(display()->isVisible());
}

} // namespace
