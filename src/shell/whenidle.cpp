#include "whenidle.h"

#include "MB001.h"

#include <QPointer>
#include <QTimer>

namespace shell {

namespace {

// How often an opening medium is looked at again.
constexpr int kRetryMs = 100;

} // namespace

void RunWhenIdle(const TMbFm &panel, const QObject *context, std::function<void()> command)
{
    if (!panel.Opening()) {
        command();
        return;
    }
    QTimer::singleShot(
        kRetryMs, context,
        [panel = QPointer<const TMbFm>(&panel), context, command = std::move(command)]() mutable {
            if (panel)
                RunWhenIdle(*panel, context, std::move(command));
        });
}

} // namespace shell
