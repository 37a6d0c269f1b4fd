// Lyrics files: any bytes read as a .lrc file. What comes back stays within
// the reader's bounds, is sorted, and the line lookups agree with each other.
#include "utilities/lyrics.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const lyrics::Lyrics l = lyrics::Parse(bytes);
    if (l.lines.size() > lyrics::kMaxLines)
        __builtin_trap();
    const int count = int(l.lines.size());
    for (int i = 0; i < count; ++i) {
        const lyrics::Line &line = l.lines[std::size_t(i)];
        if (line.timeMs < 0 || line.text.size() > lyrics::kMaxTextChars)
            __builtin_trap();
        if (i > 0 && line.timeMs < l.lines[std::size_t(i - 1)].timeMs)
            __builtin_trap();
    }
    // From the start, each change of line comes later and lights a later line.
    qint64 position = -l.offsetMs - 1;
    int line = lyrics::LineAt(l, position);
    for (int steps = 0; steps <= count; ++steps) {
        const auto change = lyrics::NextChangeMs(l, position);
        if (!change)
            break;
        const qint64 next = *change;
        if (next <= position || lyrics::LineAt(l, next - 1) != line)
            __builtin_trap();
        const int after = lyrics::LineAt(l, next);
        if (after <= line || after >= count)
            __builtin_trap();
        position = next;
        line = after;
    }
    if (lyrics::NextChangeMs(l, position) || line != count - 1)
        __builtin_trap();
    return 0;
}
