// Acting on a modal window from inside its own loop: the test schedules what
// to do, then calls the code that shows the window.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testtools {

// Runs act on the next modal window to appear (polled every 10 ms from the
// event loop, so also from the window's own nested loop).
inline void WhenModal(std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

} // namespace testtools
