// The program's entry: the application, its four windows and the message loop.
#include "platform/mci/mci.h"
#include "platform/termination.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <clocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The engine refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("zantor-player"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zantor媒体播放器（3.0版）"));

    // The engine loads on a second thread. Its load holds the dynamic loader,
    // which building the windows needs too (plugins, threads), so the order
    // matters: with a file to play the engine is what the user waits for and
    // starts first; without one the windows come up first.
    const QStringList files = QApplication::arguments().mid(1);
    if (!files.isEmpty()) {
        // The accessibility bridge starts a thread, and starting a thread
        // needs the loader too: start it now, so the windows are built
        // while the engine loads rather than after.
        QAccessible::isActive();
        mci::preloadEngine();
    }
    // A disc image named alone stands in for the first optical drive for this
    // run and plays as the disc key plays a disc.
    if (files.size() == 1 && Forms::IsDiscImage(files.first()))
        qputenv("ZANTOR_CDROM", QFileInfo(files.first()).absoluteFilePath().toLocal8Bit());
    Forms forms;
    // Ended from outside (log-out, kill): close as the power key does.
    termination::OnTerminationSignal([&forms] { forms.xspf()->close(); });
    forms.Show();
    mci::preloadEngine();
    forms.OpenFiles(files);
    return QApplication::exec();
}
