// The audio tracks of a disc (an audio CD, or the audio part of a mixed
// disc): its table of contents, its CD-Text and its sectors of samples. The
// drive layer shows each audio track in the disc's root as "TrackNN.cda".
#pragma once

#include "drives.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace drives {

inline constexpr int kAudioSectorBytes = 2352; // 588 stereo samples of 16 bits
inline constexpr int kSectorsPerSecond = 75;
inline constexpr int kWaveHeaderBytes = 44;

struct AudioTrack
{
    int number = 0;
    std::int32_t start = 0;   // first sector, counted from the disc's first
    std::int32_t sectors = 0; // up to the next track or the lead-out
    bool audio = true;        // false: a data track
    QString title, performer; // CD-Text; empty when the disc has none
};

struct AudioToc
{
    std::vector<AudioTrack> tracks; // in disc order
    QString title, performer;       // the disc's CD-Text
    const AudioTrack *Find(int number) const;
    bool HasAudio() const;
};

// Reads `count` sectors of 16-bit little-endian stereo samples at 44.1 kHz
// from `first`; false when they cannot be read. Safe from any thread.
using AudioSectorReader =
    std::function<bool(std::int32_t first, unsigned count, unsigned char *out)>;

class AudioDisc
{
public:
    AudioDisc(AudioToc toc, AudioSectorReader read) : toc_(std::move(toc)), read_(std::move(read))
    {}
    const AudioToc &Toc() const { return toc_; }
    bool Read(std::int32_t first, unsigned count, unsigned char *out) const
    {
        return read_(first, count, out);
    }

private:
    AudioToc toc_;
    AudioSectorReader read_;
};

// "Track01.cda" for 1; the track a root name names ("track7.CDA" too), 0 for
// any other name.
QString CdaName(int track);
int CdaTrack(const QString &name);

// The audio disc in the drive of a letter (either case); null when the drive
// holds no disc with audio tracks.
std::shared_ptr<AudioDisc> DriveAudioDisc(char letter);

// What an audio CD's CD-Text says of a track file ("d:\Track02.cda"): the
// track's title, its performer (else the disc's) and the disc's title as the
// album. Empty for any other path, or a disc without CD-Text.
struct TrackText
{
    QString title, performer, album;
};
TrackText CdaTrackText(const QString &path);

// The serial an audio disc reports: a hash of its table of contents, never 0.
std::uint32_t TocSerial(const AudioToc &toc);

// A WAV file of `count` sectors from `first`, read from the disc as the engine
// asks (a few sectors at a time, never the whole track). A sector that stays
// unreadable plays as silence; a data track's sectors are silence too.
std::unique_ptr<Reader> AudioWaveReader(std::shared_ptr<AudioDisc> disc, std::int32_t first,
                                        std::int32_t count);

} // namespace drives
