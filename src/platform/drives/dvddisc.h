// DVD-Video files of a disc read through libdvdread, which decrypts them where
// a decryption library is installed. A disc that stays scrambled is refused
// rather than handed to the engine as noise.
#pragma once

#include "drives.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace drives {

// One libdvdread handle on an image or device, opened on first use and shared
// by the readers of one disc (key setup on an encrypted disc is slow). Calls
// on it are serialised: the engine reads on its own thread.
class DvdVolume;
std::shared_ptr<DvdVolume> MakeDvdVolume(const QString &imageOrDevice);

// True for a .VOB directly under VIDEO_TS ("VIDEO_TS/VTS_01_1.VOB", any case).
bool IsDvdVob(const QString &file);

// The reader of a VIDEO_TS .VOB of `size` bytes. `sizeOf` gives the size of
// another file of VIDEO_TS by name ("VTS_01_1.VOB"), -1 when it is not there:
// a title's parts are one stream to libdvdread, so part n starts after parts
// 1..n-1. `raw` (the file's own sectors) is used where libdvdread cannot read
// the file. Null when the data the reader would give is scrambled.
std::unique_ptr<Reader> OpenDvdVob(const std::shared_ptr<DvdVolume> &volume, const QString &file,
                                   std::int64_t size, std::unique_ptr<Reader> raw,
                                   const std::function<std::int64_t(const QString &)> &sizeOf);

// True when the first pack of the reader's data that carries a PES header has
// its scrambling bits set. The reader is left at its start.
bool LooksScrambled(Reader &reader);

} // namespace drives
