// Helpers for tests on a real X server: the X tools the tests read the
// window system with, and an openbox started for a test when no window
// manager runs.
#pragma once

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <xcb/xcb.h>

namespace x11test {

inline QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

inline bool HaveTools(const QStringList &tools)
{
    for (const QString &t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty())
            return false;
    return true;
}

// Runs xdotool, then lets the events it made arrive.
inline void Xdo(const QStringList &args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(5000);
    QTest::qWait(100);
}

inline void PointerAt(QPoint p)
{
    Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

inline QPoint Centre(const QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

inline void ClickAt(QPoint p, int button = 1)
{
    Xdo({"mousemove", QString::number(p.x()), QString::number(p.y()), "click",
         QString::number(button)});
}

// Waits, with the event loop running, until `done` holds. The bound is only
// for a failure: under load the window manager and the X server, not only
// this process, can keep a window or a menu waiting for seconds.
inline bool WaitFor(const std::function<bool()> &done, int ms = 10000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (done())
            return true;
        QTest::qWait(50);
    }
    return done();
}

// The child of the root window that holds window `id` on the X server: its
// window manager's frame, or the top-level window itself when no manager runs.
inline qulonglong TopLevelOf(qulonglong id)
{
    for (int depth = 0; depth < 16; ++depth) {
        const QString tree = RunTool("xwininfo", {"-id", QString::number(id), "-tree"});
        const auto idAfter = [&tree](const QString &label) {
            const int at = tree.indexOf(label);
            bool ok = false;
            const qulonglong v =
                at < 0
                    ? 0
                    : tree.mid(at + label.size()).trimmed().section(' ', 0, 0).toULongLong(&ok, 16);
            return ok ? v : 0;
        };
        const qulonglong parent = idAfter(QStringLiteral("Parent window id: 0x"));
        if (parent == 0 || parent == idAfter(QStringLiteral("Root window id: 0x")))
            return id;
        id = parent;
    }
    return id;
}

// Clicks at `p` once the X server shows `w`'s window there, and says whether
// it did: a dialog that has just closed can leave its manager's frame over
// the spot for a moment under load, and that frame would take the click.
inline bool ClickOn(const QWidget *w, QPoint p, int button = 1)
{
    const QString x = QString::number(p.x()), y = QString::number(p.y());
    const qulonglong top = TopLevelOf(w->window()->winId());
    const bool there = WaitFor([&] {
        const QString out = RunTool("xdotool", {"mousemove", x, y, "getmouselocation", "--shell"});
        const int at = out.indexOf(QStringLiteral("WINDOW="));
        return at >= 0 &&
               TopLevelOf(out.mid(at + 7).section('\n', 0, 0).trimmed().toULongLong()) == top;
    });
    ClickAt(p, button);
    return there;
}

// Where the X server has a window, whatever the toolkit believes.
inline QRect ServerGeometry(const QString &windowId)
{
    const QString info = RunTool("xwininfo", {"-id", windowId});
    const auto field = [&info](const QString &name) {
        const int at = info.indexOf(name + ':');
        return at < 0 ? -1 : info.mid(at + name.size() + 1).section('\n', 0, 0).trimmed().toInt();
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height")};
}

inline QRect ServerGeometry(const QWidget *w)
{
    return ServerGeometry(QString::number(w->winId()));
}

// True in a Wayland session, whose X server (Xwayland) keeps each top-level
// window's pixels apart for the compositor: its root window holds no picture.
inline bool WaylandSession()
{
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// The pixels of part of a window as the X server holds them (with its child
// windows), or a null image when it cannot tell.
inline QImage WindowPixels(qulonglong window, const QRect &part)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return {};
    auto *reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window), qint16(part.x()),
                      qint16(part.y()), quint16(part.width()), quint16(part.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    QImage image;
    if (reply->depth >= 24 && xcb_get_image_data_length(reply) >= part.width() * part.height() * 4)
        image = QImage(xcb_get_image_data(reply), part.width(), part.height(), part.width() * 4,
                       QImage::Format_RGB32)
                    .copy();
    std::free(reply);
    return image;
}

// What the screen shows in `r` (screen coordinates). On a plain X server the
// root window's pixels; in a Wayland session the shown windows the manager
// lists, painted bottom first over black, as the compositor puts them together.
inline QImage ScreenImage(const QRect &r)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!WaylandSession())
        return screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    QImage out(r.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    const QStringList ids = RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"})
                                .section('#', 1)
                                .split(',', Qt::SkipEmptyParts); // bottom first
    for (const QString &id : ids) {
        bool ok = false;
        const qulonglong window = id.trimmed().toULongLong(&ok, 16);
        if (!ok || !RunTool("xwininfo", {"-id", QString::number(window)}).contains("IsViewable"))
            continue;
        const QRect at = ServerGeometry(QString::number(window));
        const QRect part = at.intersected(r);
        if (part.isEmpty())
            continue;
        const QPoint from = part.topLeft() - at.topLeft();
        painter.drawImage(part.topLeft() - r.topLeft(),
                          WindowPixels(window, QRect(from, part.size())));
    }
    return out;
}

// True when the window manager has made `w` its active window
// (_NET_ACTIVE_WINDOW): the one its key bindings, such as Alt+F4, act on. The
// toolkit may call a window active before the manager has got that far.
inline bool ManagerActive(const QWidget *w)
{
    const QString out = RunTool("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
    const int at = out.indexOf('#');
    bool ok = false;
    const QString hex = at < 0 ? QString() : out.mid(at + 1).trimmed().remove("0x");
    const qulonglong id = hex.toULongLong(&ok, 16);
    return ok && id == w->winId();
}

// True when the X server holds `w` in the topmost band: its _NET_WM_STATE
// names _NET_WM_STATE_ABOVE (set by the window manager, or with none running
// by the program itself), whatever stacking a manager then draws.
inline bool InTopmostBand(const QWidget *w)
{
    const QString out = RunTool("xprop", {"-id", QString::number(w->winId()), "_NET_WM_STATE"});
    for (const QString &state : out.section('=', 1).split(','))
        if (state.trimmed() == QLatin1String("_NET_WM_STATE_ABOVE"))
            return true;
    return false;
}

// Alt+F4 on the active window `w`, as the window manager takes it. In a
// Wayland session the compositor reads the keyboard itself and never sees
// keys made through the X server, so the close it would then ask for is asked
// for directly (_NET_CLOSE_WINDOW to the root).
inline void CloseByManager(const QWidget *w)
{
    if (!WaylandSession()) {
        Xdo({"key", "alt+F4"});
        return;
    }
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const QByteArray name("_NET_CLOSE_WINDOW");
    auto *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(name.size()), name.data()), nullptr);
    if (!reply)
        return;
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(w->winId());
    event.type = reply->atom;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2; // asked for by the user
    std::free(reply);
    xcb_send_event(c, 0, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

// Press at `from`, pass through each point, release at the last.
inline void Drag(QPoint from, std::initializer_list<QPoint> through)
{
    PointerAt(from);
    Xdo({"mousedown", "1"});
    for (QPoint p : through)
        PointerAt(p);
    Xdo({"mouseup", "1"});
}

// Clicks the item at `path` in the open pop-up menu, opening each submenu on
// the way. False when an item is missing or disabled.
inline bool Choose(const QStringList &path)
{
    for (const QString &text : path) {
        QMenu *menu = nullptr;
        if (!WaitFor([&] {
                menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                return menu && menu->isVisible();
            }))
            return false;
        QAction *item = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == text && a->isVisible())
                item = a;
        if (!item || !item->isEnabled())
            return false;
        ClickAt(menu->mapToGlobal(menu->actionGeometry(item).center()));
        if (item->menu() &&
            !WaitFor([&] { return QApplication::activePopupWidget() == item->menu(); }))
            return false;
    }
    return true;
}

inline QString CheckWindow(const QStringList &where)
{
    const QString out = RunTool("xprop", where + QStringList{"_NET_SUPPORTING_WM_CHECK"});
    const int at = out.indexOf('#');
    return at < 0 ? QString() : out.mid(at + 1).trimmed();
}

// A manager that follows the desktop conventions names a check window on the
// root that names itself; a stale name left by one that has gone does not.
inline bool WindowManagerRunning()
{
    const QString id = CheckWindow({"-root"});
    return !id.isEmpty() && CheckWindow({"-id", id}) == id;
}

// True when the X server shows `upper` above `lower` (two shown top-level
// windows): in the window manager's stacking, or with no manager in the
// order of the root's children.
inline bool StackedAbove(const QWidget *upper, const QWidget *lower)
{
    const QString u = "0x" + QString::number(upper->winId(), 16);
    const QString l = "0x" + QString::number(lower->winId(), 16);
    if (WindowManagerRunning()) {
        QStringList ids = RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"})
                              .section('#', 1)
                              .split(',', Qt::SkipEmptyParts);
        for (QString &id : ids)
            id = id.trimmed();
        const int iu = ids.indexOf(u), il = ids.indexOf(l); // bottom first
        return iu >= 0 && il >= 0 && iu > il;
    }
    const QString tree = RunTool("xwininfo", {"-root", "-children"}); // top first
    const int iu = tree.indexOf(u + ' '), il = tree.indexOf(l + ' ');
    return iu >= 0 && il >= 0 && iu < il;
}

// Starts openbox unless a window manager runs already; stops it when done.
class Openbox
{
public:
    // False when no manager runs and openbox could not be started.
    bool Start()
    {
        if (WindowManagerRunning())
            return true;
        if (!HaveTools({"openbox"}))
            return false;
        // A manager that ran before leaves its work area on the root; openbox
        // sets it last when it starts.
        RunTool("xprop", {"-root", "-remove", "_NET_WORKAREA"});
        m_process = std::make_unique<QProcess>();
        m_process->start("openbox", {"--sm-disable"});
        const bool up = WaitFor(
            [] {
                return WindowManagerRunning() &&
                       RunTool("xprop", {"-root", "_NET_WORKAREA"}).contains('=');
            },
            5000);
        // Even then a window mapped at once was now and then never taken in.
        QTest::qWait(500);
        return up;
    }
    ~Openbox()
    {
        if (m_process) {
            m_process->terminate();
            m_process->waitForFinished(3000);
        }
    }
    // The openbox this test started; 0 when one ran already.
    qint64 Pid() const { return m_process ? m_process->processId() : 0; }

private:
    std::unique_ptr<QProcess> m_process;
};

// Makes a window manager slow while it lives: stopped for 10 ms of every 13,
// so that what it does in steps (taking a window in, placing its frame) is
// spread out, as on a busy machine.
class Slowed
{
public:
    explicit Slowed(qint64 pid) : m_pid(pid)
    {
        if (!pid)
            return;
        m_loop.start("sh", {"-c",
                            "while kill -STOP $0; do sleep 0.01; kill -CONT $0; "
                            "sleep 0.003; done",
                            QString::number(pid)});
        m_loop.waitForStarted(3000);
    }
    ~Slowed()
    {
        if (!m_pid)
            return;
        m_loop.kill();
        m_loop.waitForFinished(3000);
        QProcess::execute("kill", {"-CONT", QString::number(m_pid)});
    }
    Slowed(const Slowed &) = delete;
    Slowed &operator=(const Slowed &) = delete;

private:
    qint64 m_pid;
    QProcess m_loop;
};

} // namespace x11test
