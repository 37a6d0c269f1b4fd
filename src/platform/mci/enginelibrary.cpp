/*
 * Loads the playback engine's library at run time and fills one static table of its function
 * pointers. library() hands out that table, or null, and every caller shares it. preloadEngine
 * starts the same load on a background thread, so a later library() call finds it done. C++ runs
 * the initialiser of library()'s local static only once, even when the UI thread and the preload
 * thread reach it together.
 */
#include "enginelibrary.h"

#include "mci.h"
#include "mcilog.h"

#include <QByteArray>

#include <dlfcn.h>

#include <future>

namespace engine {

namespace {

template <typename F> bool resolve(void *handle, const char *name, F &target)
{
    // dlsym gives back a void pointer; casting it to the slot's own pointer type lets this one
    // template fill slots of every signature.
    target = reinterpret_cast<F>(dlsym(handle, name));
    return target != nullptr;
}

const Library *load()
{
    static Library lib;
    void *handle = nullptr;
    // When the environment variable is set, only the file it names is tried, with no fallback to
    // the system library if it fails to load.
    if (const QByteArray chosen = qgetenv("ZANTOR_ENGINE_LIBRARY"); !chosen.isEmpty()) {
        handle = dlopen(chosen.constData(), RTLD_LAZY | RTLD_LOCAL);
    } else {
        // The versioned name is tried first, then the bare one.
        handle = dlopen("libmpv.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            handle = dlopen("libmpv.so", RTLD_LAZY | RTLD_LOCAL);
    }
    if (!handle) {
        qCWarning(lcMci) << "cannot load the playback engine:" << dlerror();
        return nullptr;
    }
    const bool ok = resolve(handle, "mpv_create", lib.create) &&
                    resolve(handle, "mpv_initialize", lib.initialize) &&
                    resolve(handle, "mpv_terminate_destroy", lib.terminate_destroy) &&
                    resolve(handle, "mpv_set_option", lib.set_option) &&
                    resolve(handle, "mpv_set_option_string", lib.set_option_string) &&
                    resolve(handle, "mpv_set_property", lib.set_property) &&
                    resolve(handle, "mpv_get_property", lib.get_property) &&
                    resolve(handle, "mpv_get_property_string", lib.get_property_string) &&
                    resolve(handle, "mpv_free", lib.free) &&
                    resolve(handle, "mpv_command", lib.command) &&
                    resolve(handle, "mpv_command_node", lib.command_node) &&
                    resolve(handle, "mpv_observe_property", lib.observe_property) &&
                    resolve(handle, "mpv_wait_event", lib.wait_event) &&
                    resolve(handle, "mpv_set_wakeup_callback", lib.set_wakeup_callback) &&
                    resolve(handle, "mpv_request_log_messages", lib.request_log_messages);
    if (!ok) {
        qCWarning(lcMci) << "the playback engine library lacks a function:" << dlerror();
        return nullptr;
    }
    // Its result is ignored: a library without this function still loads, and the slot of the
    // static table stays null.
    resolve(handle, "mpv_stream_cb_add_ro", lib.stream_cb_add_ro);
    return &lib;
}

} // namespace

const Library *library()
{
    // The library stays loaded for the rest of the run.
    static const Library *lib = load();
    return lib;
}

} // namespace engine

namespace mci {

// The static future is made on the first call only, so calling this again starts no second load.
void preloadEngine()
{
    // Waited for at exit, so the process never ends in the middle of a load.
    static std::future<void> loading = std::async(std::launch::async, [] { engine::library(); });
}

} // namespace mci
