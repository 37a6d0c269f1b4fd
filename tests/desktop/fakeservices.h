// Stand-ins for the desktop's screensaver service and its portal, registered
// on the test's private bus; they note every call they get.
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Exports the slots before claiming the name, so a caller that sees the name also finds the
    // object. Returns false if either step fails, for example when the name is already owned.
    bool Register(QDBusConnection &bus)
    {
        return bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    QStringList calls; // "Inhibit app reason" -> cookie, "UnInhibit cookie"
    // Inhibit pre-increments, so the first cookie handed out is 42 and each later one is one more.
    uint next = 41;

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1 %2").arg(application, reason);
        return ++next;
    }
    // Logs the cookie as given, without checking it against the cookies handed out.
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

// The portal's request object: closing it ends the inhibit.
class FakeRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    // Logs into the portal's list, so the pointer must outlive this object.
    explicit FakeRequest(QStringList *calls) : m_calls(calls) {}
public slots:
    void Close() { *m_calls << QStringLiteral("Close"); }

private:
    QStringList *m_calls;
};

class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    // Exports the portal object, then the single request object at its fixed path, then claims the
    // name. Returns false at the first step that fails.
    bool Register(QDBusConnection &bus)
    {
        m_bus = &bus;
        return bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop/request/1"),
                                  &m_request, QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    QStringList calls;

public slots:
    // The window argument is ignored. Every call returns the same request path, so all inhibits
    // share one request, and each Close on it logs one line.
    QDBusObjectPath Inhibit(const QString &, uint flags, const QVariantMap &options)
    {
        calls << QStringLiteral("Inhibit %1 %2")
                     .arg(flags)
                     .arg(options.value(QStringLiteral("reason")).toString());
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1"));
    }

private:
    QDBusConnection *m_bus = nullptr;
    // Declared after calls, so the pointer it receives refers to an already constructed list.
    FakeRequest m_request{&calls};
};
