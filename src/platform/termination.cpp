/*
 * Turns SIGTERM and SIGINT into a call on the event loop's thread through a socket pair. The
 * handler only writes one byte to one end. A socket notifier on the other end reads it from the
 * event loop and runs the callback, once.
 */
#include "termination.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace termination {

namespace {
int g_pipe[2] = {-1, -1};

void handler(int)
{
    // Only async-signal-safe work here: wake the event loop.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}
} // namespace

void OnTerminationSignal(std::function<void()> onSignal)
{
    // If the pair cannot be made, no handler is installed and both signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    // Watches the read end of the pair.
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, onSignal = std::move(onSignal)] {
                         char byte;
                         [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], &byte, 1);
                         notifier->setEnabled(false); // one orderly end is enough
                         onSignal();
                     });
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals restart instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace termination
