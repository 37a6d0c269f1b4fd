// The player's windows in the test's own process, reachable from outside as
// the desktop reaches them: the bus services, the socket a second launch
// hands its names to, and the windows shown with one entry in the play list.
// What the player tells the user is kept in errors.
#pragma once

#include "busclient.h"
#include "platform/desktop/singleinstance.h"
#include "playerenv.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "shell/launch.h"
#include "support/media.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

class DesktopPlayer : public ::testing::Test
{
protected:
    DesktopPlayer()
    {
        qputenv("ZANTOR_AO", "null");
        // The second launch looks for the running player here.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        shell::SetErrorPresenter([this](const QString &text, const QString &) { errors << text; });
    }
    ~DesktopPlayer() override
    {
        shell::SetErrorPresenter([](const QString &, const QString &) {});
    }

    void SetUp() override
    {
        if (!BusClient::BusThere())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        ASSERT_TRUE(link.StartBusServices());
        server = std::make_unique<singleinstance::Instance>(singleinstance::SocketPath());
        ASSERT_TRUE(server->Listen());
        launcher.Listen(*server);
        forms.Show();
        // A list to keep: one entry before anything arrives.
        forms.WJLBFM()->AppendFiles({testmedia::path("blue.avi")});
    }

    // The addresses dropped in the middle of the control panel.
    void drop(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        TMbFm *panel = forms.MbFm();
        const QPoint where(panel->width() / 2, panel->height() / 2);
        // As a drag does: the window takes the entering drag, then the drop.
        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &enter);
        QDropEvent event(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    }

    // A second launch (program runs the real player with arguments), which
    // hands its names to this player and ends.
    void launchAgain(const QString &program, const QStringList &arguments)
    {
        QProcess second;
        second.setProcessEnvironment(PlayerEnvironment(runtime.path()));
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(program, arguments);
        ASSERT_TRUE(second.waitForStarted(5000));
        // This player answers it from its event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000));
        EXPECT_EQ(second.exitCode(), 0) << "the launch handed its names over";
    }

    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < forms.WJLBFM()->ListBox1()->count(); ++i)
            out << forms.WJLBFM()->ListBox1()->item(i)->text();
        return out;
    }

    QTemporaryDir runtime, dir;
    QStringList errors;
    Forms forms;
    shell::Launcher launcher{forms};
    shell::DesktopLink link{forms, launcher};
    std::unique_ptr<singleinstance::Instance> server;
    BusClient client;
};
