// Names of the engine's options, properties, commands and their arguments, in one place.
#pragma once

namespace engine {
// Options set before the engine starts
inline constexpr const char *kConfig = "config";
// Each of these names must match the engine's spelling exactly: the compiler cannot check them,
// and the engine refuses a name it does not know only at run time.
inline constexpr const char *kLoadScripts = "load-scripts";
inline constexpr const char *kYtdl = "ytdl";
inline constexpr const char *kOsc = "osc";
inline constexpr const char *kLoadStatsOverlay = "load-stats-overlay";
inline constexpr const char *kLoadOsdConsole = "load-osd-console";
inline constexpr const char *kLoadAutoProfiles = "load-auto-profiles";
inline constexpr const char *kInputDefaultBindings = "input-default-bindings";
inline constexpr const char *kInputVoKeyboard = "input-vo-keyboard";
inline constexpr const char *kInputCursor = "input-cursor";
inline constexpr const char *kCursorAutohide = "cursor-autohide";
inline constexpr const char *kOsdLevel = "osd-level";
inline constexpr const char *kTerminal = "terminal";
inline constexpr const char *kMsgLevel = "msg-level";
inline constexpr const char *kMsgTime = "msg-time";
inline constexpr const char *kIdle = "idle";
inline constexpr const char *kKeepOpen = "keep-open";
inline constexpr const char *kHwdec = "hwdec";
inline constexpr const char *kAudioFallbackToNull = "audio-fallback-to-null";
inline constexpr const char *kPulseBuffer = "pulse-buffer";
inline constexpr const char *kAlsaBufferTime = "alsa-buffer-time";
inline constexpr const char *kHrSeek = "hr-seek";
inline constexpr const char *kHrSeekDemuxerOffset = "hr-seek-demuxer-offset";
inline constexpr const char *kNetworkTimeout = "network-timeout";
inline constexpr const char *kZimgScaler = "zimg-scaler";
inline constexpr const char *kKeepAspect = "keepaspect";
inline constexpr const char *kAudioDisplay = "audio-display";
inline constexpr const char *kGaplessAudio = "gapless-audio";
inline constexpr const char *kPrefetchPlaylist = "prefetch-playlist";
inline constexpr const char *kVo = "vo";
inline constexpr const char *kGpuApi = "gpu-api";
inline constexpr const char *kGpuContext = "gpu-context";
inline constexpr const char *kAo = "ao";
inline constexpr const char *kAoPcmFile = "ao-pcm-file";
inline constexpr const char *kAudioFormat = "audio-format";
// The id of the host window the engine draws into; because the engine's window lives inside that
// host, ~EngineCore destroys the engine before it deletes the host.
inline constexpr const char *kWid = "wid";
inline constexpr const char *kSubCodepage = "sub-codepage";
inline constexpr const char *kSubFont = "sub-font";
inline constexpr const char *kSubAuto = "sub-auto";
// Per entry, as loadfile's options.
inline constexpr const char *kSubFilesAppend = "sub-files-append";

// Properties
inline constexpr const char *kPause = "pause";
inline constexpr const char *kTimePos = "time-pos";
inline constexpr const char *kDuration = "duration";
// Observed as a flag right after the engine is made and before it is initialised.
inline constexpr const char *kEofReached = "eof-reached";
// readMediumFacts tests this path against the allowed addresses; for such an address, no file-size
// means no known end, so the duration is set to zero.
inline constexpr const char *kPath = "path";
inline constexpr const char *kFileSize = "file-size";
inline constexpr const char *kVolume = "volume";
// Set as an option string on a new engine but as a property on a kept one, which is already
// running.
inline constexpr const char *kAf = "af";
// Read into EngineCore::speed once the engine is initialised, and set back from it whenever a kept
// core is taken over.
inline constexpr const char *kSpeed = "speed";
// readMediumFacts counts the medium as having a picture only when width, height and video-codec
// all come back with values.
inline constexpr const char *kWidth = "width";
inline constexpr const char *kHeight = "height";
inline constexpr const char *kVideoCodec = "video-codec";
// The count read after playlist-clear is the index the first new entry lands at, and also the
// index of its id under "playlist/N/id".
inline constexpr const char *kPlaylistCount = "playlist-count";
inline constexpr const char *kPlaylistPos = "playlist-pos";
inline constexpr const char *kFrameDropCount = "frame-drop-count";
inline constexpr const char *kDecoderFrameDropCount = "decoder-frame-drop-count";

// Commands and their arguments
inline constexpr const char *kCmdLoadfile = "loadfile";
// A command's arguments by name (the command-node form).
inline constexpr const char *kArgName = "name";
// Three arguments go out when an entry has no subtitles, four when its options map holds
// sub-files-append values.
inline constexpr const char *kArgUrl = "url";
inline constexpr const char *kArgFlags = "flags";
inline constexpr const char *kArgOptions = "options";
inline constexpr const char *kLoadAppend = "append";
// Takes the index as text, so the index is passed in its string form.
inline constexpr const char *kCmdPlaylistPlayIndex = "playlist-play-index";
inline constexpr const char *kCmdPlaylistClear = "playlist-clear";
// Removes index 0, the entry left over from before, once the new first entry is playing.
inline constexpr const char *kCmdPlaylistRemove = "playlist-remove";
// releaseMedium sends this and waits up to two seconds for the engine to go idle.
inline constexpr const char *kCmdStop = "stop";
inline constexpr const char *kCmdSeek = "seek";
inline constexpr const char *kSeekAbsoluteExact = "absolute+exact";
inline constexpr const char *kCmdFrameStep = "frame-step";

// The protocol under which the engine reads files through the device's own
// stream callbacks. Only the device makes these addresses; the allow-list
// never lets a typed or listed one through.
inline constexpr const char *kDriveProtocol = "zantordrive";
} // namespace engine
