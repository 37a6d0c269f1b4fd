// The program's entry: the application, its four windows and the message loop.
#include "platform/mci/mci.h"
#include "platform/termination.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"

#include <QApplication>
#include <QStringList>

#include <clocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The engine refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("zantor-player"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zantor媒体播放器（3.0版）"));

    Forms forms;
    // Ended from outside (log-out, kill): close as the power key does.
    termination::OnTerminationSignal([&forms] { forms.xspf()->close(); });
    forms.Show();
    // While the windows come up on this thread, the engine loads on another.
    mci::preloadEngine();
    forms.OpenFiles(QApplication::arguments().mid(1));
    return QApplication::exec();
}
