// Moving through the current list: the next-item and previous-item rules,
// as plain functions over the list's state so they can be tested alone.
#pragma once

namespace listrules {

struct ListState
{
    bool disc = false; // the disc file list (else the play list)
    bool loop = false; // "循环播放": the disc list repeats the same file
    int fileIndex = 0; // disc list: current entry
    int fileCount = 0; // disc list: entries counted when it was filled
    int selected = -1; // play list: selected entry, -1 for none
    int entries = 0;   // entries the list really holds
};

// The state after the move and the entry to play, -1 when the list gives none
// (an empty list or an index outside it: nothing is read and nothing plays).
struct Move
{
    ListState state;
    int entry = -1;
};

Move NextItem(ListState s);
Move PreviousItem(ListState s);

} // namespace listrules
