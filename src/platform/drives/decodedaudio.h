// An audio file of any format FFmpeg decodes (FLAC, WAV, APE, WavPack, MP3...)
// as an audio CD's samples: 16-bit little-endian stereo at 44.1 kHz, read at
// any position. Reading on, or a little way back, decodes on; any other
// position seeks.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace drives {

inline constexpr int kCdSampleRate = 44100;
inline constexpr int kCdFrameBytes = 4; // one sample of each channel

class DecodedAudio
{
public:
    // Null when the file cannot be opened or holds no sound.
    static std::unique_ptr<DecodedAudio> Open(const QString &path);
    ~DecodedAudio();
    DecodedAudio(const DecodedAudio &) = delete;
    DecodedAudio &operator=(const DecodedAudio &) = delete;

    // The file's length in frames (one sample of each channel), as its
    // header tells it.
    std::int64_t Frames() const;
    // The frame after the last one decoded.
    std::int64_t Next() const;
    // Whether a read at frame `at` goes on without a seek: it lies in the
    // last seconds decoded, or a little way past them.
    bool Reaches(std::int64_t at) const;
    // `count` frames from frame `at` into out (count * kCdFrameBytes bytes);
    // what lies past the file's end, or cannot be decoded, is silence. False
    // when nothing could be decoded there and the file goes on. Reads that
    // go back a little (two tracks of one file read in turn) are served
    // from what was decoded.
    bool Read(std::int64_t at, std::int64_t count, unsigned char *out);

private:
    struct Impl;
    explicit DecodedAudio(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace drives
