// Files that only the drive layer can read, handed to the engine through its
// stream callbacks under a private protocol ("zantordrive://<key>/<name>").
//
// Threads: the engine calls the open, read, seek, size and close callbacks on
// its own threads. A reader is added on the UI thread before the engine is
// told to load its address; from the open on it belongs to the engine's
// stream and is used only there, until the engine closes the stream (at the
// latest while the core is destroyed), which releases it.
#pragma once

#include "../drives/drives.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

struct mpv_handle;
struct mpv_stream_cb_info;

namespace engine {
struct Library;
}

namespace mci {

class DriveStreams
{
public:
    DriveStreams() = default;
    DriveStreams(const DriveStreams &) = delete;
    DriveStreams &operator=(const DriveStreams &) = delete;

    // Registers the protocol with a core, once; false when the engine cannot
    // read through callbacks. The core must be destroyed before this object.
    bool attach(const engine::Library *lib, mpv_handle *mpv);
    // The address that opens reader in the attached core, once.
    QString add(std::unique_ptr<drives::Reader> reader, const QString &name);

private:
    static int open(void *self, char *uri, mpv_stream_cb_info *info);
    std::unique_ptr<drives::Reader> take(const char *uri);

    bool m_attached = false;
    std::mutex m_mutex; // m_pending is filled on the UI thread, taken on the engine's
    std::map<std::uint64_t, std::unique_ptr<drives::Reader>> m_pending;
};

} // namespace mci
