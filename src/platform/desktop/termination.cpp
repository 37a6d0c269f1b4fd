/*
 * Turns SIGTERM and SIGINT into a call on the event loop through a socket pair. The signal handler
 * writes one byte to the end stored in g_wakeFd, and a socket notifier on the other end runs the
 * callback.
 */
#include "termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <sys/socket.h>
#include <unistd.h>

namespace termination {

namespace {

// Where the handler writes; -1 while no watcher lives.
std::atomic<int> g_wakeFd{-1};

void handler(int)
{
    // Only async-signal-safe work here: wake the event loop.
    const int fd = g_wakeFd.load();
    if (fd < 0)
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
}

} // namespace

Watcher::Watcher(std::function<void()> onSignal, QObject *parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    // Without the pair the watcher stays inactive: no notifier, no handlers, and IsWatching is
    // false.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0) {
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &Watcher::onReadable);
    // The descriptor is published before the handlers are installed, so a signal arriving right
    // after finds it.
    g_wakeFd.store(m_fds[1]);
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_previousTerm);
    sigaction(SIGINT, &action, &m_previousInt);
}

Watcher::~Watcher()
{
    if (m_fds[0] < 0)
        return;
    // Handlers first, so no signal writes to a descriptor being closed.
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    sigaction(SIGINT, &m_previousInt, nullptr);
    g_wakeFd.store(-1);
    m_notifier.reset();
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void Watcher::onReadable()
{
    char byte;
    [[maybe_unused]] const ssize_t n = ::read(m_fds[0], &byte, 1);
    // With the notifier disabled, bytes from later signals are never read, so onSignal runs only
    // once.
    m_notifier->setEnabled(false);
    m_onSignal();
}

void OnTerminationSignal(std::function<void()> onSignal)
{
    new Watcher(std::move(onSignal), QCoreApplication::instance());
}

} // namespace termination
