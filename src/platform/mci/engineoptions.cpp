#include "engineoptions.h"

#include "enginelibrary.h"
#include "enginenames.h"
#include "hwdecode.h"
#include "subtitles.h"

#include <QByteArray>

namespace mci {

namespace {

// Options that keep the engine to playing what it is given: no user
// configuration, no scripts, no helper programs, no input handling of its own.
const char *const kOptions[][2] = {
    {engine::kConfig, "no"},
    {engine::kLoadScripts, "no"},
    {engine::kYtdl, "no"},
    {engine::kOsc, "no"},
    {engine::kLoadStatsOverlay, "no"},
    {engine::kLoadOsdConsole, "no"},
    {engine::kLoadAutoProfiles, "no"}, // a Lua thread for profiles never used
    {engine::kInputDefaultBindings, "no"},
    {engine::kInputVoKeyboard, "no"},
    {engine::kInputCursor, "no"},
    {engine::kCursorAutohide, "no"},
    {engine::kOsdLevel, "0"},
    {engine::kTerminal, "no"},
    {engine::kIdle, "yes"},
    {engine::kKeepOpen, "yes"},
    {engine::kPause, "yes"},
    {engine::kAudioFallbackToNull, "yes"},
    // The sound server is handed 300 ms ahead rather than the engine's
    // 100 ms: on a busy machine the engine's sound thread may wait longer
    // than 100 ms for a turn, and the server then plays silence (heard as
    // a click in a join). Pause and seeks still act at once; a change of
    // volume or channels is heard that much later.
    {engine::kPulseBuffer, "300"},
    {engine::kAlsaBufferTime, "300000"}, // in microseconds
    {engine::kHrSeek, "yes"},
    {engine::kHrSeekDemuxerOffset, "1"},
    // Longer than the open bound, so that an address that never answers
    // fails by that bound and its text; a stream that stalls later ends here.
    {engine::kNetworkTimeout, "30"},
    // The software output scales with bicubic rather than the engine's
    // default lanczos: a third less work when a video CD's 352 x 288 is
    // enlarged to the display, with a picture hard to tell apart.
    {engine::kZimgScaler, "bicubic"},
    // The picture fills the rectangle it is given, as a video window's
    // destination does; the caller chooses the shape (the 16:9 band).
    {engine::kKeepAspect, "no"},
    // A picture attached to a sound file (an MP3's cover) is not video.
    {engine::kAudioDisplay, "no"},
    // An element cued to follow (MCI_CUE_NEXT) is opened ahead of the end and
    // its sound joins on without the output being closed and opened again.
    {engine::kGaplessAudio, "weak"},
    {engine::kPrefetchPlaylist, "yes"},
};

QByteArray outputs(const char *variable, const char *fallback)
{
    const QByteArray chosen = qgetenv(variable);
    return chosen.isEmpty() ? QByteArray(fallback) : chosen;
}

} // namespace

QByteArray engineOptionsKey()
{
    QByteArray key;
    for (const char *variable :
         {"ZANTOR_VO", "ZANTOR_AO", "ZANTOR_AO_FILE", "ZANTOR_ENGINE_OPTIONS", "ZANTOR_ENGINE_LOG"})
        key += qgetenv(variable) + '\n';
    return key + hardwareDecoding();
}

bool setEngineOptions(const engine::Library &lib, mpv_handle *mpv)
{
    bool paced = false;
    for (const auto &option : kOptions)
        lib.set_option_string(mpv, option[0], option[1]);
    // The subtitle files beside a file are handed to the engine with it, each
    // in UTF-8 (subtitlesForEngine); text it finds by itself that is not
    // UTF-8 reads as GB18030. All are drawn in a font with Chinese in it.
    lib.set_option_string(mpv, engine::kSubAuto, "no");
    lib.set_option_string(mpv, engine::kSubCodepage, "GB18030");
    lib.set_option_string(mpv, engine::kSubFont, kSubtitleFont);
    // Named outputs spare the engine's probing. Where the machine has a
    // graphics device the picture goes through the OpenGL output, else (or
    // where that cannot start) through the software one. ZANTOR_VO and
    // ZANTOR_AO override.
    lib.set_option_string(mpv, engine::kVo, outputs("ZANTOR_VO", videoOutputs()).constData());
    // The GPU output draws into our X11 window through OpenGL only. Its Vulkan
    // contexts add nothing there, and one of them (direct display) closes
    // descriptor 0 when it fails (descriptorzero.h keeps that harmless).
    // Probed, it refuses a software renderer unless gpu-sw is set.
    lib.set_option_string(mpv, engine::kGpuApi, "opengl");
    // In a Wayland session its Wayland context would start first and open a
    // window of its own, not drawing into ours: only the X11 one, named (and
    // so not probed: a software renderer is then taken too).
    if (!qgetenv("WAYLAND_DISPLAY").isEmpty())
        lib.set_option_string(mpv, engine::kGpuContext, "x11egl");
    // ZANTOR_AO_FILE=PATH writes what would be heard to PATH as a WAV file.
    // The file fills in real time, as a speaker would play the sound.
    if (const QByteArray file = qgetenv("ZANTOR_AO_FILE"); !file.isEmpty()) {
        paced = true;
        lib.set_option_string(mpv, engine::kAo, "pcm");
        lib.set_option_string(mpv, engine::kAoPcmFile, file.constData());
        lib.set_option_string(mpv, engine::kAudioFormat, "s16");
    } else {
        lib.set_option_string(mpv, engine::kAo,
                              outputs("ZANTOR_AO", "pipewire,pulse,alsa").constData());
    }
    lib.set_option_string(mpv, engine::kHwdec, hardwareDecoding());
    // ZANTOR_ENGINE_OPTIONS="name=value,..." sets engine options over these,
    // for trying one out without a rebuild.
    for (const QByteArray &pair : qgetenv("ZANTOR_ENGINE_OPTIONS").split(',')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            lib.set_option_string(mpv, pair.left(eq).constData(), pair.mid(eq + 1).constData());
    }
    // ZANTOR_ENGINE_LOG=v (or debug, ...) lets the engine print to the terminal.
    if (const QByteArray level = qgetenv("ZANTOR_ENGINE_LOG"); !level.isEmpty()) {
        lib.set_option_string(mpv, engine::kTerminal, "yes");
        lib.set_option_string(mpv, engine::kMsgLevel, ("all=" + level).constData());
        lib.set_option_string(mpv, engine::kMsgTime, "yes");
    }
    return paced;
}

} // namespace mci
