// Names of the engine's options, properties and commands, in one place.
#pragma once

namespace engine {
inline constexpr const char *kPause = "pause";
inline constexpr const char *kTimePos = "time-pos";
inline constexpr const char *kDuration = "duration";
inline constexpr const char *kEofReached = "eof-reached";
inline constexpr const char *kVolume = "volume";
inline constexpr const char *kWidth = "width";
inline constexpr const char *kHeight = "height";
inline constexpr const char *kVideoCodec = "video-codec";
inline constexpr const char *kWid = "wid";
inline constexpr const char *kFrameDropCount = "frame-drop-count";
inline constexpr const char *kDecoderFrameDropCount = "decoder-frame-drop-count";

inline constexpr const char *kCmdLoadfile = "loadfile";
inline constexpr const char *kCmdSeek = "seek";
inline constexpr const char *kCmdFrameStep = "frame-step";
} // namespace engine
