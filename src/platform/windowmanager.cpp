#include "platform/windowmanager.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace windowmanager {

namespace {

TopmostFunction &replacement()
{
    static TopmostFunction fn;
    return fn;
}

xcb_connection_t *x11Connection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    static QHash<QByteArray, xcb_atom_t> cache;
    const QByteArray key(name);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    xcb_atom_t result = XCB_ATOM_NONE;
    if (auto *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, std::uint16_t(key.size()), key.constData()), nullptr)) {
        result = reply->atom;
        std::free(reply);
    }
    cache.insert(key, result);
    return result;
}

// The 32-bit items of a property, empty when it is missing.
std::vector<std::uint32_t> property32(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type)
{
    std::vector<std::uint32_t> items;
    auto *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr);
    if (!reply)
        return items;
    if (reply->format == 32 && reply->type == type) {
        const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        items.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    xcb_window_t root = XCB_WINDOW_NONE;
    if (auto *reply = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)) {
        root = reply->root;
        std::free(reply);
    }
    return root;
}

// A window manager that follows the desktop conventions names a check window
// on the root, and that window names itself; a stale name left by one that
// has gone does not.
bool windowManagerRunning(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto onRoot = property32(c, root, check, XCB_ATOM_WINDOW);
    if (onRoot.empty())
        return false;
    const auto onChild = property32(c, onRoot.front(), check, XCB_ATOM_WINDOW);
    return !onChild.empty() && onChild.front() == onRoot.front();
}

// The window manager has taken the window in (it sets WM_STATE when it does).
bool managed(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_atom_t wmState = atom(c, "WM_STATE");
    return !property32(c, window, wmState, wmState).empty();
}

// The window manager's states this layer sets: "above" for the topmost band,
// and leaving the task bar and the pager for the program's secondary windows.
enum class State { Above, SkipTaskbar };

std::vector<xcb_atom_t> atomsOf(xcb_connection_t *c, State state)
{
    if (state == State::Above)
        return {atom(c, "_NET_WM_STATE_ABOVE")};
    return {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
}

// The state list on a window the window manager does not hold: the manager
// reads it when the window maps. Other states in the list are kept.
void writeState(xcb_connection_t *c, xcb_window_t window, const std::vector<xcb_atom_t> &atoms,
                bool on)
{
    const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    auto states = property32(c, window, netWmState, XCB_ATOM_ATOM);
    for (const xcb_atom_t a : atoms) {
        std::erase(states, a);
        if (on)
            states.push_back(a);
    }
    if (states.empty())
        xcb_delete_property(c, window, netWmState);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                            std::uint32_t(states.size()), states.data());
}

// A mapped window's state is changed by asking the window manager (one or two
// states per request).
void requestState(xcb_connection_t *c, xcb_window_t root, xcb_window_t window,
                  const std::vector<xcb_atom_t> &atoms, bool on)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_WM_STATE");
    event.data.data32[0] = on ? 1 : 0; // add or remove
    event.data.data32[1] = atoms.at(0);
    event.data.data32[2] = atoms.size() > 1 ? atoms[1] : 0;
    event.data.data32[3] = 1; // asked by an application
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

void apply(QWidget *form, State state, bool on, bool aboutToMap)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !form->internalWinId())
        return; // recorded; applied when the window shows
    const auto window = xcb_window_t(form->internalWinId());
    const std::vector<xcb_atom_t> atoms = atomsOf(c, state);
    if (aboutToMap || !form->isVisible()) {
        writeState(c, window, atoms, on);
        xcb_flush(c);
        return;
    }
    const xcb_window_t root = rootOf(c, window);
    // Just shown, the window may not be taken in yet: then the manager reads
    // the list when it does, and the request covers the case that it already has.
    if (!managed(c, window))
        writeState(c, window, atoms, on);
    requestState(c, root, window, atoms, on);
    xcb_flush(c);
    if (state == State::Above && on && !windowManagerRunning(c, root))
        form->raise();
}

bool viewable(xcb_connection_t *c, xcb_window_t window)
{
    bool result = false;
    if (auto *reply =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)) {
        result = reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
    }
    return result;
}

// With no window manager nothing moves the focus to a window that maps: the
// window takes it itself once it is viewable (the server refuses the focus
// to a window that is not). Tried for about two seconds.
void focusWhenViewable(QPointer<QWidget> form, int tries)
{
    xcb_connection_t *c = x11Connection();
    if (!form || !c || !form->isVisible() || !form->internalWinId())
        return;
    const auto window = xcb_window_t(form->internalWinId());
    if (viewable(c, window)) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_flush(c);
        return;
    }
    if (tries < 80)
        QTimer::singleShot(25, form, [form, tries] { focusWhenViewable(form, tries + 1); });
}

// With no window manager the toolkit can lose count of the focus: under load
// it may judge, from a focus-out of a window that hid, that no window of ours
// is active, after the server has given the focus to the one just shown; no
// focus-in follows, and keys then reach no focused widget. Whenever the
// toolkit says no window is active, the server is asked: if the focus is on a
// shown window of ours, it is moved off and back, which the toolkit sees anew.
void keepFocusCounted()
{
    static bool watching = false;
    if (watching || !qGuiApp)
        return;
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow *now) {
        xcb_connection_t *c = x11Connection();
        if (now || !c)
            return;
        auto *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        if (!reply)
            return;
        const xcb_window_t focus = reply->focus;
        std::free(reply);
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (!w->isVisible() || w->handle() == nullptr || xcb_window_t(w->winId()) != focus)
                continue;
            if (windowManagerRunning(c, rootOf(c, focus)) || !viewable(c, focus))
                return;
            // Once a second at most, should the toolkit keep losing count.
            static QElapsedTimer last;
            if (last.isValid() && last.elapsed() < 1000)
                return;
            last.start();
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                                XCB_CURRENT_TIME);
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, focus, XCB_CURRENT_TIME);
            xcb_flush(c);
            return;
        }
    });
}

// Where the X server has a top-level window (its client area), in the
// toolkit's units; false when it cannot tell.
bool serverPosition(QWidget *form, QPoint &at)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !form->internalWinId())
        return false;
    const auto window = xcb_window_t(form->internalWinId());
    auto *reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, rootOf(c, window), 0, 0), nullptr);
    if (!reply)
        return false;
    const qreal ratio = form->devicePixelRatioF();
    at = QPoint(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
    std::free(reply);
    return true;
}

// The toolkit takes a window's place from the server when it is told of a
// change; one it reads while the window manager holds the window in a frame
// not yet placed is the frame's (0, 0), and the manager then places the frame
// without a word to the window. Once the window shows, its place is read again.
void correctPosition(QWidget *form)
{
    QPoint actual;
    if (!serverPosition(form, actual))
        return;
    // Asked to be where it is, the manager leaves it there; the widget and
    // its native window may each hold the stale place.
    const QPoint believed = form->geometry().topLeft();
    QWindow *window = form->windowHandle();
    if (actual != believed)
        form->move(form->pos() + actual - believed);
    else if (window && window->position() != actual)
        window->setPosition(actual);
}

// Remembers what was asked for a window and applies it again each time the
// window is about to show: a window manager drops the state of a window that
// is hidden, while the topmost band and the task-bar rule outlast hiding.
class WindowStates : public QObject
{
public:
    explicit WindowStates(QWidget *form) : QObject(form), m_form(form)
    {
        setObjectName(QStringLiteral("zantor-window-states"));
        form->installEventFilter(this);
    }

    static WindowStates *of(const QWidget *form)
    {
        return form->findChild<WindowStates *>(QStringLiteral("zantor-window-states"),
                                               Qt::FindDirectChildrenOnly);
    }

    bool above = false;
    bool skipTaskbar = false;
    bool activateOnShow = false;
    bool checkPosition = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The show sent before the window maps, not one the system sends later.
        if (watched == m_form && event->type() == QEvent::Show && !event->spontaneous()) {
            apply(m_form, State::Above, above, true);
            if (skipTaskbar)
                apply(m_form, State::SkipTaskbar, true, true);
            if (checkPosition)
                watchFirstExposure();
            if (activateOnShow)
                Activate(m_form);
        } else if (watched == m_window && event->type() == QEvent::Expose && m_positionPending &&
                   m_window->isExposed()) {
            // Mapped: the window manager has placed it by now.
            m_positionPending = false;
            correctPosition(m_form);
        }
        return false;
    }

private:
    void watchFirstExposure()
    {
        QWindow *window = m_form->windowHandle();
        if (!window)
            return;
        if (window != m_window) {
            m_window = window;
            window->installEventFilter(this);
        }
        m_positionPending = true;
    }

    QWidget *m_form;
    QPointer<QWindow> m_window;
    bool m_positionPending = false;
};

} // namespace

void SetTopmost(QWidget *form, bool on)
{
    if (!form)
        return;
    if (replacement()) {
        replacement()(form, on);
        return;
    }
    if (!form->isWindow())
        return;
    // Off is where every window starts: no need to remember it for a window
    // never made topmost (nor to add a child to one being torn down).
    WindowStates *states = WindowStates::of(form);
    if (!states && on)
        states = new WindowStates(form);
    if (states)
        states->above = on;
    apply(form, State::Above, on, false);
}

bool IsTopmost(const QWidget *form)
{
    const WindowStates *states = form ? WindowStates::of(form) : nullptr;
    return states && states->above;
}

void SetSkipTaskbar(QWidget *form)
{
    if (!form || !form->isWindow())
        return;
    WindowStates *states = WindowStates::of(form);
    if (!states)
        states = new WindowStates(form);
    states->skipTaskbar = true;
    apply(form, State::SkipTaskbar, true, false);
}

bool SkipsTaskbar(const QWidget *form)
{
    const WindowStates *states = form ? WindowStates::of(form) : nullptr;
    return states && states->skipTaskbar;
}

void Activate(QWidget *form)
{
    if (!form || !form->isWindow())
        return;
    xcb_connection_t *c = x11Connection();
    const auto window = xcb_window_t(form->internalWinId());
    const bool manager = c && window && windowManagerRunning(c, rootOf(c, window));
    // A window the manager has yet to map comes up on top as it maps, and its
    // activation waits for the map. Raised now, the request would reach the
    // manager while it takes the window in, and the toolkit would read the
    // window's place from the frame not yet placed.
    const bool shown = c && window && viewable(c, window);
    if (!manager || shown)
        form->raise();
    form->activateWindow();
    // The toolkit's request carries the time of the last event, which a
    // manager may judge older than the focus it gave since (openbox does,
    // when a dialog closed by a key hands the keyboard back): asked as a
    // pager asks, for the user, the manager does it.
    if (manager && shown) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(c, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // a pager's request
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, rootOf(c, window),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(c);
    }
    if (c && window && !manager) {
        keepFocusCounted();
        focusWhenViewable(form, 0);
    }
}

void CancelSystemMove(QWidget *form)
{
    if (!form || !form->isWindow())
        return;
    xcb_connection_t *c = x11Connection();
    const auto window = xcb_window_t(form->internalWinId());
    if (!c || !window || !windowManagerRunning(c, rootOf(c, window)))
        return;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_WM_MOVERESIZE");
    event.data.data32[2] = 11; // _NET_WM_MOVERESIZE_CANCEL
    event.data.data32[4] = 1;  // asked by an application
    xcb_send_event(c, 0, rootOf(c, window),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

void KeepPositionTrue(QWidget *form)
{
    if (!form || !form->isWindow())
        return;
    WindowStates *states = WindowStates::of(form);
    if (!states)
        states = new WindowStates(form);
    states->checkPosition = true;
}

void ActivateOnShow(QWidget *form)
{
    if (!form || !form->isWindow())
        return;
    WindowStates *states = WindowStates::of(form);
    if (!states)
        states = new WindowStates(form);
    states->activateOnShow = true;
}

TopmostFunction SetTopmostFunction(TopmostFunction fn)
{
    TopmostFunction previous = std::move(replacement());
    replacement() = std::move(fn);
    return previous;
}

} // namespace windowmanager
