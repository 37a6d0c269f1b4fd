// An album kept as audio files with a cue sheet over them ("FILE ... WAVE"),
// played as an audio CD: the files, decoded, laid end to end are the disc's
// sound, and each track starts where its INDEX 01 says. A track runs to the
// start of the next, so the next one's pre-gap (INDEX 00) ends it, as on a
// disc.
#pragma once

#include "audiodisc.h"
#include "cuesheet.h"
#include "disc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace drives {

inline constexpr int kFramesPerSector = kAudioSectorBytes / 4; // 588

// The disc of a sheet whose audio files are all there and decode; null
// otherwise.
std::unique_ptr<Disc> OpenCueAlbum(const CueSheet &sheet);

namespace detail {
// The tracks of a sheet whose files are fileFrames long (in 44.1 kHz
// frames), laid end to end from sector 0, named by the sheet. Tracks
// without a start inside their file are left out.
AudioToc AlbumToc(const CueSheet &sheet, const std::vector<std::int64_t> &fileFrames);
} // namespace detail

} // namespace drives
