// The options a new engine core starts with: the player's own, then what
// the ZANTOR_* environment variables set over them (outputs, engine options
// to try out, the engine's log).
#pragma once

#include <QByteArray>

struct mpv_handle;
namespace engine {
struct Library;
}

namespace mci {

// Sets the options of a core not yet initialized. True when the sound goes to a file
// (ZANTOR_AO_FILE) and is to be held to real time.
bool setEngineOptions(const engine::Library &lib, mpv_handle *mpv);

// What setEngineOptions would set now, as one key: a core made under another
// key (other outputs, say) is not used again.
QByteArray engineOptionsKey();

} // namespace mci
