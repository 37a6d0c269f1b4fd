// Cue sheets: any bytes read as a sheet. What comes back holds no more data
// files or tracks than the sheet has lines, and each track number is positive.
#include "platform/drives/cuesheet.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > std::size_t(drives::kMaxCueBytes))
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const drives::CueSheet sheet = drives::ParseCue(bytes, QStringLiteral("/nonexistent"));
    // Lines end in LF, CR LF or CR alone.
    const qsizetype lines = bytes.count('\n') + bytes.count('\r') + 1;
    if (sheet.dataFiles.size() > lines || sheet.tracks.size() > lines)
        __builtin_trap();
    for (const drives::CueTrack &track : sheet.tracks)
        if (track.number <= 0)
            __builtin_trap();
    return 0;
}
