// The player's keys, in one table: each key runs the handler its panel key or
// menu item runs, so it does what that click does in the same state. Every
// window of the player hands its keys here.
#pragma once

#include <QKeySequence>

#include <span>

class QWidget;
class TMbFm;

namespace shell {

struct KeyCommand
{
    QKeySequence key;
    void (*run)(TMbFm &panel);
    // A held key repeats; keys that flip a state or open a window do not.
    bool repeats = false;
    // Taken also while a medium opens, when only the power key takes input.
    bool whileOpening = false;
};

// The table, in the order the README lists it. Esc is not in it: each window
// keeps its own meaning for it.
std::span<const KeyCommand> Keys();

// Makes the table's keys shortcuts of window (and of every control on it),
// run on panel through the error guard.
void InstallKeys(QWidget *window, TMbFm *panel);

} // namespace shell
