#include "enginekeeper.h"

#include "enginelibrary.h"
#include "mcilog.h"

#include <QCoreApplication>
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
