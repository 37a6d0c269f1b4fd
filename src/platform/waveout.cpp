/*
 * Holds the stereo level in one file-local value and announces each change through a single
 * notifier.
 */
#include "waveout.h"

namespace waveout {

namespace {
Level g_level;
}

Level volume()
{
    return g_level;
}

void setVolume(Level level)
{
    // An equal level emits nothing.
    if (level.left == g_level.left && level.right == g_level.right)
        return;
    g_level = level;
    emit Notifier::instance()->changed(level);
}

Notifier *Notifier::instance()
{
    static Notifier notifier;
    return &notifier;
}

} // namespace waveout
