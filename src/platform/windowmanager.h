// Window-manager hints for top-level windows: staying on top, the task bar,
// activation, and keeping the toolkit's idea of a window's place right.
#pragma once

#include <functional>

class QWidget;

namespace windowmanager {

// Makes a top-level window stay on top of normal windows, or not, without
// activating, moving, hiding or showing it. Works before the window exists
// or is shown: the state is then applied as it maps, and again at each later
// show. On X11 it is the window manager's "above" state (_NET_WM_STATE_ABOVE);
// with no window manager running, making a window topmost raises it.
void SetTopmost(QWidget *form, bool on);

// What SetTopmost last asked for this window (false if never asked).
bool IsTopmost(const QWidget *form);

// Keeps a top-level window out of the task bar and the pager, for windows that
// belong to a main window's entry. Applied like SetTopmost, before and after
// the window shows.
void SetSkipTaskbar(QWidget *form);
bool SkipsTaskbar(const QWidget *form);

// Makes a top-level window the active one, holding the keyboard: raises it
// and asks the window manager to activate it; with no window manager running
// it gives the window the input focus itself as soon as the window is mapped.
// May be called right after show().
void Activate(QWidget *form);

// Ends a move the window manager was asked to start (QWindow::startSystemMove)
// for a button that is up already: a manager that takes the request after the
// release stays in its move, holding the pointer and the keyboard, until the
// next click. Does nothing without a window manager.
void CancelSystemMove(QWidget *form);

// Keeps the toolkit's idea of where a top-level window is true to the X
// server's: after each show the program makes, once the window is mapped, its
// place is read from the server and, where the toolkit was left with another
// (a window manager may place a window without telling it), taken over.
void KeepPositionTrue(QWidget *form);

// Activates the window at every show the program makes (not at a show the
// system sends, such as un-minimising), for windows the user works in.
void ActivateOnShow(QWidget *form);

// Test seam: a replacement that receives every SetTopmost call in place of
// the system. Returns the previous replacement; an empty one restores the system.
using TopmostFunction = std::function<void(QWidget *form, bool on)>;
TopmostFunction SetTopmostFunction(TopmostFunction replacement);

} // namespace windowmanager
