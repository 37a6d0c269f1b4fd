// The picture side of the engine device: the window the engine draws into,
// where it is placed (MCI_WINDOW, MCI_PUT, MCI_WHERE) and when it is shown.
#include "enginedevice.h"

#include "enginelibrary.h"
#include "enginenames.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace mci {

namespace {

// The window the engine draws into. Mouse input on the picture belongs to the
// window it is placed in (a right click there opens that window's menu, a
// double click there turns full screen on or off).
class HostWindow final : public QWindow
{
protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // The toolkit makes no double click of this window's presses, so the
        // second of two quick presses goes on as the double click it is, in
        // its place, as the toolkit's own windows get it.
        const QStyleHints *hints = QGuiApplication::styleHints();
        const bool second =
            m_pressed && e->button() == m_button &&
            e->timestamp() - m_pressedAt < quint64(hints->mouseDoubleClickInterval()) &&
            (e->globalPosition() - m_pressedWhere).manhattanLength() <=
                hints->mouseDoubleClickDistance();
        if (second) {
            m_pressed = false;
            forward(e, QEvent::MouseButtonDblClick);
            return;
        }
        m_pressed = true;
        m_button = e->button();
        m_pressedAt = e->timestamp();
        m_pressedWhere = e->globalPosition();
        forward(e, e->type());
    }
    void mouseReleaseEvent(QMouseEvent *e) override { forward(e, e->type()); }
    void mouseDoubleClickEvent(QMouseEvent *) override {} // made by the press above
    void mouseMoveEvent(QMouseEvent *e) override { forward(e, e->type()); }

private:
    void forward(QMouseEvent *e, QEvent::Type type)
    {
        QWindow *target = parent();
        if (!target)
            return;
        // In the parent's coordinates: a widget there is found by the
        // event's window (scene) position.
        const QPointF at = e->position() + QPointF(position());
        QMouseEvent copy(type, at, at, e->globalPosition(), e->button(), e->buttons(),
                         e->modifiers());
        copy.setTimestamp(e->timestamp());
        QCoreApplication::sendEvent(target, &copy);
    }

    bool m_pressed = false;
    Qt::MouseButton m_button = Qt::NoButton;
    quint64 m_pressedAt = 0;
    QPointF m_pressedWhere;
};

// One of this program's own windows, found by its native handle.
QWindow *ownWindow(MciWindowHandle handle)
{
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && MciWindowHandle(w->winId()) == handle)
            return w;
    return nullptr;
}

} // namespace

void EngineDevice::createHost()
{
    // The engine draws into a window of ours, which MCI_WINDOW later places
    // inside the window the caller names; clicks on it go to that window.
    m_host = new HostWindow;
    m_host->setFlags(Qt::Window);
    m_host->setTitle(QGuiApplication::applicationDisplayName());
    m_host->resize(352, 288);
    std::int64_t wid = std::int64_t(m_host->winId());
    watchHostChildren();
    m_lib->set_option(m_mpv, engine::kWid, MPV_FORMAT_INT64, &wid);
}

MCIERROR EngineDevice::window(std::uint32_t flags, MCI_ANIM_WINDOW_PARMS *p)
{
    if (!(flags & MCI_ANIM_WINDOW_HWND))
        return 0;
    if (!m_hasVideo || !m_host)
        return MCIERR_NONAPPLICABLE_FUNCTION;
    if (p->hWnd == 0) {
        // Back to the device's own window.
        m_host->setParent(nullptr);
        m_foreignParent.reset();
        m_parented = false;
        m_placementPending = false;
        if (m_state != State::Playing) {
            m_host->hide();
            m_showWanted = false;
        }
        return 0;
    }
    QWindow *parent = ownWindow(p->hWnd);
    std::unique_ptr<QWindow> foreign;
    if (!parent) {
        foreign.reset(QWindow::fromWinId(WId(p->hWnd)));
        if (!foreign)
            return MCIERR_INVALID_DEVICE_NAME;
        parent = foreign.get();
    }
    m_host->hide();
    m_showWanted = false;
    m_host->setParent(parent);
    m_foreignParent = std::move(foreign);
    m_parented = true;
    if (!m_destinationSet)
        m_placement = QRect(QPoint(0, 0), m_videoSize);
    schedulePlacement(); // shown by a following MCI_PUT, or when the loop runs
    return 0;
}

namespace {

// Sends the window requests made so far to the X server now, rather than when
// the event loop next runs: the engine draws on its own connection and should
// find the picture window already at its new size.
void flushWindowRequests()
{
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        xcb_flush(x11->connection());
}

} // namespace

void EngineDevice::showHost()
{
    // Mapped before the engine has made and mapped its output window inside
    // it, the host would show black: the engine then leaves that window
    // unmapped. So the host appears once the output window is mapped.
    m_showWanted = true;
    if (m_outputMapped && m_host)
        m_host->show();
}

void EngineDevice::onOutputMapped()
{
    if (m_outputMapped)
        return;
    m_outputMapped = true;
    if (m_showWanted && m_host && !m_host->isVisible()) {
        m_host->show();
        flushWindowRequests();
    }
}

void EngineDevice::dropPicture()
{
    // The engine takes its output window down with the video; the host
    // would go on showing the last frame drawn in it over whatever the
    // window it is placed in shows. A picture that comes later (a video
    // cued after) is shown again once the engine has mapped its window.
    if (m_host)
        m_host->hide();
    m_showWanted = false;
    m_outputMapped = false;
}

bool EngineDevice::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (!m_host || type != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
        break;
    default:
        return false;
    }
    // These all start with the window told and the window concerned.
    const auto *notify = static_cast<const xcb_map_notify_event_t *>(message);
    const auto host = xcb_window_t(m_host->winId());
    if (notify->event != host || notify->window == host)
        return false;
    // A child of the host mapped: the engine's output window is in place.
    if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !m_outputMapped)
        QMetaObject::invokeMethod(this, &EngineDevice::onOutputMapped, Qt::QueuedConnection);
    // News of the engine's window, there only because the host watches its
    // children: Qt would take it for the host's own (a child's configure
    // would move the host to 0, 0 in Qt's eyes, and clicks land off by the
    // host's offset).
    return true;
}

void EngineDevice::watchHostChildren()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        m_outputMapped = true; // no X: nothing to wait for
        return;
    }
    xcb_connection_t *c = x11->connection();
    const auto window = xcb_window_t(m_host->winId());
    xcb_get_window_attributes_reply_t *attrs =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attrs) {
        m_outputMapped = true; // cannot watch: show when asked
        return;
    }
    const std::uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::free(attrs);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

void EngineDevice::schedulePlacement()
{
    if (m_placementPending)
        return;
    m_placementPending = true;
    QMetaObject::invokeMethod(this, &EngineDevice::applyPlacement, Qt::QueuedConnection);
}

void EngineDevice::applyPlacement()
{
    if (!m_placementPending || !m_host)
        return;
    m_placementPending = false;
    m_host->setGeometry(m_placement);
    if (m_parented)
        showHost();
    flushWindowRequests();
}

MCIERROR EngineDevice::put(std::uint32_t flags, MCI_ANIM_RECT_PARMS *p)
{
    if (!m_hasVideo || !m_host)
        return MCIERR_NONAPPLICABLE_FUNCTION;
    if (!(flags & MCI_ANIM_RECT))
        return MCIERR_MISSING_PARAMETER;
    if (flags & MCI_ANIM_PUT_DESTINATION) {
        // right and bottom carry the width and height.
        const QRect r(p->rc.left, p->rc.top, std::max(1, p->rc.right), std::max(1, p->rc.bottom));
        m_placement = r;
        m_destinationSet = true;
        if (m_parented && m_placementPending)
            applyPlacement(); // the host appears at once, at its final place
        else {
            m_host->setGeometry(r);
            flushWindowRequests();
        }
    }
    return 0;
}

MCIERROR EngineDevice::where(std::uint32_t flags, MCI_ANIM_RECT_PARMS *p) const
{
    if (!m_hasVideo || !m_host)
        return MCIERR_NONAPPLICABLE_FUNCTION;
    QRect r;
    if (flags & MCI_ANIM_WHERE_SOURCE)
        r = QRect(QPoint(0, 0), m_videoSize);
    else if (flags & MCI_ANIM_WHERE_DESTINATION)
        r = m_placementPending               ? m_placement
            : m_destinationSet || m_parented ? m_host->geometry()
                                             : QRect(QPoint(0, 0), m_videoSize);
    else
        return MCIERR_MISSING_PARAMETER;
    p->rc = {r.x(), r.y(), r.width(), r.height()};
    return 0;
}

} // namespace mci
