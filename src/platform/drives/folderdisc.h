// A folder standing in for a disc: names matched without regard to letter
// case, volume facts made up from the folder's identity.
#pragma once

#include "disc.h"

#include <QString>

#include <memory>

namespace drives {

// The volume facts a folder reports.
inline constexpr std::uint32_t kFolderComponentLength = 255;
inline constexpr std::uint32_t kFolderFlags = 0x00000002 | 0x00000004 | 0x00080000;

// `readThrough`: no Linux paths are handed out, every file is read through a
// reader, as on a disc image.
std::unique_ptr<Disc> OpenFolderDisc(const QString &folder, bool readThrough);

// A reader over a plain Linux file; null when it cannot be opened.
std::unique_ptr<Reader> OpenFileReader(const QString &path);

} // namespace drives
