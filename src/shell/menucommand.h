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

// Items carry their menu names (N1, N12, ...), so they can be found by name.
inline QAction *Named(QAction *action, const char *name)
{
    action->setObjectName(QLatin1String(name));
    return action;
}

inline QMenu *SubMenu(QMenu *parent, const char *name, const QString &caption)
{
    QMenu *menu = parent->addMenu(caption);
    Named(menu->menuAction(), name);
    menu->setAccessibleName(caption); // screen readers name the opened menu as its item
    return menu;
}

inline void Separator(QMenu *menu, const char *name)
{
    Named(menu->addSeparator(), name);
}

} // namespace shell
