// The program's entry: the application, its four windows and the message loop.
#include "platform/desktop/singleinstance.h"
#include "platform/desktop/termination.h"
#include "platform/displayserver.h"
#include "platform/drives/drives.h"
#include "platform/mci/mci.h"
#include "platform/names.h"
#include "shell/XSPFM.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "shell/launchcheck.h"
#include "shell/toolkittexts.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <clocale>

namespace {

// Paths as this launch's folder resolves them, for a player that runs
// elsewhere; a path on a drive letter stands as it is.
QStringList Absolute(const QStringList &files)
{
    QStringList out;
    for (const QString &f : files)
        out << (drives::HasDriveLetter(f) ? f : QFileInfo(f).absoluteFilePath());
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    displayserver::PreferX11();
    QApplication app(argc, argv);
    // The engine refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("zantor-player"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zantor媒体播放器（3.0版）"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zantor-player"));
    // The toolkit's own boxes and dialogs speak Chinese, as the windows do.
    shell::InstallToolkitChinese();

    // The names as their bytes: one that is not UTF-8 (GBK from an older
    // system) still names its file. The toolkit has taken its own options out.
    QStringList files;
    for (int i = 1; i < argc; ++i)
        files << names::FromBytes(QByteArray(argv[i]));
    // A player already on this display takes the files and comes to the front.
    singleinstance::Instance instance(singleinstance::SocketPath());
    if (instance.Start(Absolute(files)) == singleinstance::Instance::HandedOver)
        return 0;
    // A name that cannot be played is told in one message once the windows
    // are up; a disc image that cannot be read is not played.
    const shell::LaunchCheck launch = shell::CheckLaunch(files);
    files = launch.files;

    // The engine loads on a second thread. Its load holds the dynamic loader,
    // which building the windows needs too (plugins, threads), so the order
    // matters: with a file to play the engine is what the user waits for and
    // starts first; without one the windows come up first.
    if (!files.isEmpty()) {
        // The accessibility bridge starts a thread, and starting a thread
        // needs the loader too: start it now, so the windows are built
        // while the engine loads rather than after.
        QAccessible::isActive();
        mci::preloadEngine();
    }
    // A disc named alone (an image, a drive, the folder a disc is mounted on)
    // becomes the first optical drive and plays as the disc key plays a disc.
    const bool disc = shell::DesktopLink::UseLaunchedDisc(files);
    Forms forms;
    shell::DesktopLink desktop(forms);
    QObject::connect(
        &instance, &singleinstance::Instance::Requested, &desktop,
        [&desktop](const QStringList &handed) { desktop.OpenLaunched(handed); },
        Qt::QueuedConnection);
    // Ended from outside (log-out, kill): close as the power key does.
    termination::OnTerminationSignal([&forms] { forms.xspf()->close(); });
    forms.Show();
    mci::preloadEngine();
    if (disc)
        QTimer::singleShot(0, &desktop, shell::guarded([&desktop] { desktop.PlayDisc(); }));
    else
        forms.OpenFiles(files);
    shell::TellLaunchProblems(launch, *forms.MbFm());
    // The desktop's services come after the windows, so that they add
    // nothing to the wait for them.
    QTimer::singleShot(0, &desktop, [&desktop] { desktop.StartBusServices(); });
    return QApplication::exec();
}
