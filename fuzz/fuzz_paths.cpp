// Drive paths and file patterns: the input is a path, then after the first
// NUL a ";"-separated pattern list.
#include "table.h"

#include <QString>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const void *nul = std::memchr(bytes, 0, size);
    const std::size_t split = nul ? std::size_t(static_cast<const char *>(nul) - bytes) : size;
    const QString path = QString::fromUtf8(bytes, qsizetype(split));
    const QString patterns = split < size
                                 ? QString::fromUtf8(bytes + split + 1, qsizetype(size - split - 1))
                                 : QString();

    char letter = 0;
    QString inside;
    if (drives::detail::SplitDrivePath(path, &letter, &inside)) {
        // Never above the root, never a "." or ".." left over.
        if (inside.startsWith(u'/') || inside.split(u'/').contains(QStringLiteral("..")))
            __builtin_trap();
    }
    drives::detail::RootLetter(path);
    drives::detail::MatchesPatterns(path, patterns);
    return 0;
}
