// The program's entry: the application, its four windows and the message loop.
#include "platform/mci/mci.h"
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
    forms.Show();
    // While the windows come up on this thread, the engine loads on another.
    mci::preloadEngine();
    forms.OpenFiles(QApplication::arguments().mid(1));
    return QApplication::exec();
}
