// Menu items connected through the error guard, like every other command.
#pragma once

#include "guard.h"

#include <QAction>
#include <QMenu>

namespace shell {

enum class Check { None, Unchecked, Checked };

// Adds an item that runs handler through the error guard. A checkable item's
// mark belongs to its handler, which inverts it where the command says so:
// the toggle Qt makes on a click is undone before the handler runs.
template <typename F>
QAction *AddCommand(QMenu *menu, const QString &text, F handler, Check check = Check::None)
{
    QAction *action = menu->addAction(text);
    if (check != Check::None) {
        action->setCheckable(true);
        action->setChecked(check == Check::Checked);
        QObject::connect(action, &QAction::triggered, action,
                         [action](bool checked) { action->setChecked(!checked); });
    }
    QObject::connect(action, &QAction::triggered, menu, guarded(std::move(handler)));
    return action;
}

} // namespace shell
