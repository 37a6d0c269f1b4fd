// The program's entry: the application, its four windows and the message loop.
#include "platform/desktop/singleinstance.h"
#include "platform/desktop/termination.h"
#include "platform/displayserver.h"
#include "platform/mci/descriptorzero.h"
#include "platform/mci/mci.h"
#include "shell/XSPFM.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/launch.h"
#include "shell/toolkittexts.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>

#include <clocale>

int main(int argc, char **argv)
{
    mci::holdDescriptorZero();
    displayserver::PreferX11();
    QApplication app(argc, argv);
    // The engine refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("zantor-player"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zantor媒体播放器（3.0版）"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zantor-player"));
    // The toolkit's own boxes and dialogs speak Chinese, as the windows do.
    shell::InstallToolkitChinese();

    // The toolkit has taken its own options out of the command line.
    const QStringList names = shell::CommandLineNames(argc, argv);
    // A player already on this display takes the names and comes to the front.
    singleinstance::Instance instance(singleinstance::SocketPath());
    if (shell::HandOver(instance, names))
        return 0;
    // A name that cannot be played is told in one message once the windows
    // are up; a disc image that cannot be read is not played.
    const shell::Launch launch = shell::CheckLaunch(names);

    // The engine loads on a second thread. Its load holds the dynamic loader,
    // which building the windows needs too (plugins, threads), so the order
    // matters: with a file to play the engine is what the user waits for and
    // starts first; without one the windows come up first.
    if (!launch.files.isEmpty()) {
        // The accessibility bridge starts a thread, and starting a thread
        // needs the loader too: start it now, so the windows are built
        // while the engine loads rather than after.
        QAccessible::isActive();
        mci::preloadEngine();
    }
    shell::Launcher::UseDisc(launch);
    Forms forms;
    shell::Launcher launcher(forms);
    shell::DesktopLink desktop(forms, launcher);
    launcher.Listen(instance);
    // Ended from outside (log-out, kill): close as the power key does.
    termination::OnTerminationSignal([&forms] { forms.xspf()->close(); });
    forms.Show();
    mci::preloadEngine();
    launcher.Start(launch);
    // The desktop's services come after the windows, so that they add
    // nothing to the wait for them.
    QTimer::singleShot(0, &desktop, [&desktop] { desktop.StartBusServices(); });
    return QApplication::exec();
}
