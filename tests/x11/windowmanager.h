// Helpers for tests on a real X server: the X tools the tests read the
// window system with, and an openbox started for a test when no window
// manager runs.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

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

// Waits, with the event loop running, until `done` holds.
inline bool WaitFor(const std::function<bool()> &done, int ms = 3000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (done())
            return true;
        QTest::qWait(50);
    }
    return done();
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

private:
    std::unique_ptr<QProcess> m_process;
};

} // namespace x11test
