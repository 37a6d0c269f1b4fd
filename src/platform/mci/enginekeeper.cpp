#include "enginekeeper.h"

#include "enginelibrary.h"
#include "enginenames.h"
#include "mcilog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

namespace mci {

namespace {

std::unique_ptr<EngineCore> &kept()
{
    static std::unique_ptr<EngineCore> core;
    return core;
}

int &taken()
{
    static int n = 0;
    return n;
}

// Counts the cores kept, so that a late release finds the core it was for.
int &generation()
{
    static int n = 0;
    return n;
}

constexpr int kReleaseTimeoutMs = 2000;

// Unloads the medium (and anything cued after it). The engine closes the
// file on its own thread: that is waited for, so that the stick or disc it
// lies on can go at once, and so that no event of the unloading is left for
// the open that takes the core next.
void releaseMedium(EngineCore &core)
{
    const char *args[] = {engine::kCmdStop, nullptr};
    if (core.lib->command(core.mpv, args) < 0)
        return;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kReleaseTimeoutMs) {
        const mpv_event *ev = core.lib->wait_event(core.mpv, 0.05);
        if (ev->event_id == MPV_EVENT_IDLE)
            return;
    }
    qCWarning(lcMci) << "the engine did not let go of its medium in time";
}

// A kept core goes before the application does: its window cannot outlive
// the window system's connection.
void releaseAtExit()
{
    kept().reset();
}

} // namespace

EngineCore::~EngineCore()
{
    if (mpv) {
        lib->set_wakeup_callback(mpv, nullptr, nullptr);
        // The engine's own window lives inside the host, and its streams read
        // through the drive layer's readers: the core goes first.
        lib->terminate_destroy(mpv);
    }
    delete host.data();
}

void keepEngine(std::unique_ptr<EngineCore> core)
{
    static bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        qAddPostRoutine(releaseAtExit);
        registered = true;
    }
    if (!registered)
        return; // no application to outlive: the core goes now
    kept() = std::move(core);
    const int keptAs = ++generation();
    // A close followed at once by an open (the next item) hands the core on
    // with its medium, outputs and window as they are; only a core nobody
    // took lets go of its file.
    QTimer::singleShot(0, QCoreApplication::instance(), [keptAs] {
        if (kept() && generation() == keptAs)
            releaseMedium(*kept());
    });
}

std::unique_ptr<EngineCore> takeKeptEngine(const QByteArray &optionsKey)
{
    std::unique_ptr<EngineCore> core = std::move(kept());
    if (!core || core->optionsKey != optionsKey || !core->host)
        return nullptr;
    ++taken();
    qCDebug(lcMci) << "opening in the kept engine";
    return core;
}

int keptEnginesTaken()
{
    return taken();
}

} // namespace mci
