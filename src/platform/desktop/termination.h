// SIGTERM and SIGINT, turned into a call on the UI thread, so the program can
// close its media devices and windows as it does when the user quits.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <signal.h>

class QSocketNotifier;

namespace termination {

// While it lives, the first SIGTERM or SIGINT runs onSignal from the event
// loop (later ones are swallowed: one orderly end is enough). Destroying it
// puts back the handlers it replaced and closes its descriptors. One at a time.
class Watcher final : public QObject
{
public:
    explicit Watcher(std::function<void()> onSignal, QObject *parent = nullptr);
    ~Watcher() override;
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    bool IsWatching() const { return m_notifier != nullptr; }

private:
    void onReadable();

    std::function<void()> m_onSignal;
    int m_fds[2] = {-1, -1}; // the handler writes to [1], the loop reads [0]
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previousTerm = {};
    struct sigaction m_previousInt = {};
};

// Installs a Watcher that the application owns. Call once.
void OnTerminationSignal(std::function<void()> onSignal);

} // namespace termination
