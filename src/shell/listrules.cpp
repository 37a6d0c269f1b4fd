#include "listrules.h"

namespace listrules {

namespace {
Move finish(ListState s)
{
    const int entry = s.disc ? s.fileIndex : s.selected;
    return {s, entry >= 0 && entry < s.entries ? entry : -1};
}
} // namespace

Move NextItem(ListState s)
{
    if (s.disc) {
        if (!s.loop) {
            ++s.fileIndex;
            if (s.fileIndex >= s.fileCount)
                s.fileIndex = 0;
        }
    } else if (s.entries == 0) {
        // An empty play list has no first entry to wrap to.
    } else if (s.selected == s.entries - 1) {
        s.selected = 0; // the play list always wraps to its first entry
    } else if (s.selected + 1 < s.entries) {
        s.selected += 1;
    }
    return finish(s);
}

Move PreviousItem(ListState s)
{
    if (s.disc) {
        if (!s.loop) {
            --s.fileIndex;
            if (s.fileIndex < 0)
                s.fileIndex = s.fileCount - 1;
        }
    } else if (s.selected == 0) {
        s.selected = s.entries - 1;
    } else if (s.selected >= 1) {
        s.selected -= 1;
    }
    return finish(s);
}

} // namespace listrules
