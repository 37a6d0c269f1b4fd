// Drives the player's media device directly, for the benchmark's paused-seek
// figure: the control panel only seeks while playing, but the device the
// panel uses seeks exactly while paused too.
//
//   zantor-seekprobe FILE
//
// Shows a black 598 x 468 window at 213,95 (the display window's place), opens
// FILE into it paused at its start, then reads commands on standard input:
//   seek SECONDS   exact seek, paused; "done" is printed once it has landed
//   quit
#include "platform/mci/mci.h"

#include <QApplication>
#include <QPalette>
#include <QSocketNotifier>
#include <QWidget>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 2) {
        std::cerr << "usage: zantor-seekprobe FILE\n";
        return 2;
    }
    mci::preloadEngine();

    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);
    window.setWindowTitle(QStringLiteral("Zantor媒体播放器（3.0版）"));
    window.setGeometry(213, 95, 598, 468);
    window.show();

    const QByteArray name = QByteArray(argv[1]);
    MCI_OPEN_PARMS open;
    open.lpstrDeviceType = "";
    open.lpstrElementName = name.constData();
    if (MCIERROR e = mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &open)) {
        char text[512];
        mciGetErrorString(e, text, sizeof text);
        std::cerr << "open failed: " << text << "\n";
        return 1;
    }
    const MCIDEVICEID id = open.wDeviceID;
    MCI_SET_PARMS ms;
    ms.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_TIME_FORMAT, &ms);
    MCI_ANIM_WINDOW_PARMS win;
    win.hWnd = window.winId();
    mciSendCommand(id, MCI_WINDOW, MCI_WAIT | MCI_ANIM_WINDOW_HWND, &win);
    MCI_ANIM_RECT_PARMS put;
    put.rc = {0, 0, window.width(), window.height()};
    mciSendCommand(id, MCI_PUT, MCI_WAIT | MCI_ANIM_RECT | MCI_ANIM_PUT_DESTINATION, &put);

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string command;
        if (!std::getline(std::cin, command) || command == "quit") {
            input.setEnabled(false);
            QApplication::quit();
            return;
        }
        double seconds = 0;
        if (std::sscanf(command.c_str(), "seek %lf", &seconds) == 1) {
            MCI_SEEK_PARMS seek;
            seek.dwTo = std::uint32_t(seconds * 1000.0 + 0.5);
            const MCIERROR e = mciSendCommand(id, MCI_SEEK, MCI_WAIT | MCI_TO, &seek);
            std::cout << (e ? "failed" : "done") << std::endl;
        }
    });
    const int result = QApplication::exec();
    MCI_GENERIC_PARMS close;
    mciSendCommand(id, MCI_CLOSE, MCI_WAIT, &close);
    return result;
}
