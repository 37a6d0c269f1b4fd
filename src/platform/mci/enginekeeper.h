// The engine kept across opens: a closed engine device leaves its core, with
// its outputs and the window it draws into, to the next device that opens,
// which then starts without making and initialising an engine of its own.
#pragma once

#include "drivestream.h"

#include <QByteArray>
#include <QPointer>

#include <memory>

struct mpv_handle;
class QWindow;
namespace engine {
struct Library;
}

namespace mci {

// One engine core and what is bound to it for its whole life.
struct EngineCore
{
    EngineCore() = default;
    ~EngineCore(); // destroys the core, then its window
    EngineCore(const EngineCore &) = delete;
    EngineCore &operator=(const EngineCore &) = delete;

    const engine::Library *lib = nullptr;
    mpv_handle *mpv = nullptr;
    // Files read through the drive layer; registered with this core, so it
    // lives as long as the core does.
    DriveStreams streams;
    // The window the engine draws into (its "wid"); a kept core's window
    // belongs to no other window, so that no window takes it down with it.
    QPointer<QWindow> host;
    // The options it was made with (engineOptionsKey): a kept core serves only
    // a device that would make it the same way.
    QByteArray optionsKey;
    // Its speed as made; a device that takes the core over starts at it.
    double speed = 1.0;
};

// Keeps a core for the next open, in place of the one kept before. The core
// must be paused, with no wakeup callback and its window hidden. Unless an
// open takes it before the event loop turns again (the next item, another
// file), it then lets go of its medium, so that no file stays open behind a
// stopped player.
void keepEngine(std::unique_ptr<EngineCore> core);
// The kept core when it was made with optionsKey (and still has its window),
// else null; a kept core that does not match is destroyed.
std::unique_ptr<EngineCore> takeKeptEngine(const QByteArray &optionsKey);
// How many opens have taken a kept core (for tests and diagnostics).
int keptEnginesTaken();

} // namespace mci
