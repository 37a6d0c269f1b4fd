// The engine as its 0.38 and later versions take loadfile: the installed
// library, with "loadfile <url> <flags> <index> <options>" read by position
// as those versions read it (the third argument an index into the play
// list, the options fourth). Loaded in its place with ZANTOR_ENGINE_LIBRARY,
// it shows whether the player's commands hold on such an engine.
#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

void *installed()
{
    static void *handle = dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(installed(), name));
}

} // namespace

#define FORWARD(ret, name, params, args)                                                           \
    extern "C" ret name params                                                                     \
    {                                                                                              \
        static const auto f = real<decltype(&::name)>(#name);                                      \
        return f args;                                                                             \
    }

FORWARD(mpv_handle *, mpv_create, (void), ())
FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx))
FORWARD(void, mpv_terminate_destroy, (mpv_handle * ctx), (ctx))
FORWARD(int, mpv_set_option, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
        (ctx, name, format, data))
FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char *name, const char *data),
        (ctx, name, data))
FORWARD(int, mpv_set_property, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
        (ctx, name, format, data))
FORWARD(int, mpv_get_property, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
        (ctx, name, format, data))
FORWARD(char *, mpv_get_property_string, (mpv_handle * ctx, const char *name), (ctx, name))
FORWARD(void, mpv_free, (void *data), (data))
FORWARD(int, mpv_command_node, (mpv_handle * ctx, mpv_node *args, mpv_node *result),
        (ctx, args, result))
FORWARD(int, mpv_observe_property,
        (mpv_handle * mpv, uint64_t reply_userdata, const char *name, mpv_format format),
        (mpv, reply_userdata, name, format))
FORWARD(mpv_event *, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout))
FORWARD(void, mpv_set_wakeup_callback, (mpv_handle * ctx, void (*cb)(void *d), void *d),
        (ctx, cb, d))
FORWARD(int, mpv_request_log_messages, (mpv_handle * ctx, const char *min_level), (ctx, min_level))
FORWARD(int, mpv_stream_cb_add_ro,
        (mpv_handle * ctx, const char *protocol, void *user_data, mpv_stream_cb_open_ro_fn open_fn),
        (ctx, protocol, user_data, open_fn))

extern "C" int mpv_command(mpv_handle *ctx, const char **args)
{
    static const auto f = real<decltype(&::mpv_command)>("mpv_command");
    if (!args[0] || std::strcmp(args[0], "loadfile") != 0 || !args[1] || !args[2] || !args[3])
        return f(ctx, args);
    // A third argument is the index: a number, or the command fails.
    char *end = nullptr;
    std::strtol(args[3], &end, 10);
    if (end == args[3] || *end != '\0')
        return MPV_ERROR_INVALID_PARAMETER;
    const char *older[] = {args[0], args[1], args[2], args[4], nullptr};
    return f(ctx, older);
}
