/*
 * Takes and lets go of an idle inhibit over the session bus, with at most one inhibit call on its
 * way at a time. SetInhibited records the wish in m_wanted. Take asks the screensaver service, and
 * OnTaken turns to the portal when that call fails, then stores the cookie or portal request it
 * got back. Release undoes whichever of the two is held, and OnTaken releases at once if the wish
 * changed while the answer was still on its way.
 */
#include "screensaver.h"

#include "sessionbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace screensaver {

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr uint kInhibitIdle = 8; // the portal's flag for the session going idle
} // namespace

Inhibitor::Inhibitor(QString application, QString reason, QObject *parent)
    : QObject(parent), m_application(std::move(application)), m_reason(std::move(reason))
{}

Inhibitor::~Inhibitor()
{
    // The program is ending: wait a little for the release to go out, since
    // nothing is left to send it later.
    if (m_holding)
        Release(500);
}

void Inhibitor::SetInhibited(bool on)
{
    if (on == m_wanted)
        return;
    m_wanted = on;
    if (!sessionbus::Available())
        return;
    if (on && !m_holding && !m_pending)
        Take();
    else if (!on && m_holding)
        Release();
    // A call on its way is settled when its answer comes.
}

void Inhibitor::Take()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << m_application << m_reason;
    // Set before the call goes out, so a second SetInhibited(true) in the meantime cannot send
    // another Inhibit.
    m_pending = true;
    auto *watcher = new QDBusPendingCallWatcher(sessionbus::Connection().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *w) { OnTaken(w, false); });
}

void Inhibitor::TakeThroughPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Inhibit"),
        QStringLiteral("Inhibit"));
    call << QString() << kInhibitIdle << QVariantMap{{QStringLiteral("reason"), m_reason}};
    m_pending = true;
    auto *watcher = new QDBusPendingCallWatcher(sessionbus::Connection().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *w) { OnTaken(w, true); });
}

void Inhibitor::OnTaken(QDBusPendingCallWatcher *call, bool portal)
{
    // deleteLater, not delete: this runs inside the watcher's own finished signal.
    call->deleteLater();
    m_pending = false;
    if (call->isError()) {
        // Only a failure of the screensaver service leads to the portal; a failed portal call
        // leaves nothing held.
        if (!portal)
            TakeThroughPortal();
        return;
    }
    if (portal) {
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        // The portal answers with the path of a request object; Release closes that object to end
        // the inhibit.
        m_portalRequest = reply.value().path();
    } else {
        const QDBusPendingReply<uint> reply = *call;
        m_cookie = reply.value();
    }
    m_holding = true;
    // Let go at once when playing stopped while the call was on its way.
    if (!m_wanted)
        Release();
}

void Inhibitor::Release(int timeoutMs)
{
    QDBusMessage call;
    // Which of the two is held is told by m_portalRequest alone; otherwise the cookie goes back to
    // UnInhibit.
    if (!m_portalRequest.isEmpty()) {
        call = QDBusMessage::createMethodCall(kPortal, m_portalRequest,
                                              QStringLiteral("org.freedesktop.portal.Request"),
                                              QStringLiteral("Close"));
    } else {
        call =
            QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
        call << m_cookie;
    }
    // State is cleared before sending, so nothing counts as held afterwards even if the call
    // fails.
    m_holding = false;
    m_cookie = 0;
    m_portalRequest.clear();
    // A time-out of zero or more blocks for up to that many milliseconds; the default -1 sends
    // without waiting for an answer.
    if (timeoutMs >= 0)
        sessionbus::Connection().call(call, QDBus::Block, timeoutMs);
    else
        sessionbus::Connection().asyncCall(call);
}

} // namespace screensaver
