// The playback engine's library, loaded when the first medium is opened so
// that the windows come up without waiting for it and its many dependencies.
#pragma once

#include <mpv/client.h>
#include <mpv/stream_cb.h>

namespace engine {

struct Library
{
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_terminate_destroy) terminate_destroy;
    decltype(&mpv_set_option) set_option;
    decltype(&mpv_set_option_string) set_option_string;
    decltype(&mpv_set_property) set_property;
    decltype(&mpv_get_property) get_property;
    decltype(&mpv_get_property_string) get_property_string;
    decltype(&mpv_free) free;
    decltype(&mpv_command) command;
    decltype(&mpv_command_node) command_node;
    decltype(&mpv_observe_property) observe_property;
    decltype(&mpv_wait_event) wait_event;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&mpv_request_log_messages) request_log_messages;
    // Reading through our own callbacks (files on discs); null in a library
    // built without it, which then plays only what it can open itself.
    decltype(&mpv_stream_cb_add_ro) stream_cb_add_ro;
};

// The loaded library, or null when it cannot be loaded (logged once): the
// one ZANTOR_ENGINE_LIBRARY names (another build of the engine, to try one
// out), else the system's.
const Library *library();

} // namespace engine
