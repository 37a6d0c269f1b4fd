// A second connection to the test's private session bus, calling the player
// the way another program does. Calls are asynchronous while the loop runs,
// since the player answers on this same thread.
#pragma once

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

// The player's signals as a listener receives them.
class SignalLog : public QObject
{
    Q_OBJECT
public:
    // Connects with an empty service name, so signals from any sender at the player's path arrive.
    // Returns false if either connection fails. The slots fire only while the event loop runs, for
    // example inside QTest::qWaitFor.
    bool Listen(QDBusConnection &bus)
    {
        const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
        return bus.connect(QString(), path, QStringLiteral("org.mpris.MediaPlayer2.Player"),
                           QStringLiteral("Seeked"), this, SLOT(OnSeeked(qlonglong))) &&
               bus.connect(QString(), path, QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), this,
                           SLOT(OnChanged(QString, QVariantMap, QStringList)));
    }
    int seeked = 0;
    // The changed map of each PropertiesChanged, in arrival order; the invalidated names are
    // dropped.
    QList<QVariantMap> changes;

public slots:
    void OnSeeked(qlonglong) { ++seeked; }
    void OnChanged(const QString &, const QVariantMap &changed, const QStringList &)
    {
        changes << changed;
    }
};

class BusClient
{
public:
    // A named connection, separate from the process's default session connection. Its name is
    // fixed, so two live clients end up on one connection.
    explicit BusClient(QString service = QStringLiteral("org.mpris.MediaPlayer2.zantor"))
        : m_service(std::move(service)),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("test-client")))
    {}
    // Closes the named connection, so any other client using the same name loses it too.
    ~BusClient() { QDBusConnection::disconnectFromBus(QStringLiteral("test-client")); }

    // Only checks that the address variable is set; it does not test whether the bus answers.
    static bool BusThere() { return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"); }

    QDBusConnection &bus() { return m_bus; }

    // Waits up to 5 s while processing events. A timeout or an error reply only adds a non-fatal
    // failure, and the reply is returned either way, so callers must tolerate an error or empty
    // message.
    QDBusMessage call(const QString &interface, const QString &method,
                      const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            m_service, QStringLiteral("/org/mpris/MediaPlayer2"), interface, method);
        m.setArguments(args);
        QDBusPendingCall pending = m_bus.asyncCall(m);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000))
            << method.toStdString();
        const QDBusMessage reply = pending.reply();
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply;
    }
    QDBusMessage player(const QString &method, const QVariantList &args = {})
    {
        return call(QStringLiteral("org.mpris.MediaPlayer2.Player"), method, args);
    }

    // Properties.Get wraps the value in a variant. An error reply has no argument 0, so an invalid
    // QVariant comes back.
    QVariant get(const QString &interface, const QString &property)
    {
        const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, property});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QVariant get(const QString &property)
    {
        return get(QStringLiteral("org.mpris.MediaPlayer2.Player"), property);
    }
    QVariantMap metadata()
    {
        // A dictionary arrives still marshalled as a QDBusArgument, and qdbus_cast turns it into
        // the map.
        return qdbus_cast<QVariantMap>(get(QStringLiteral("Metadata")).value<QDBusArgument>());
    }

private:
    QString m_service;
    QDBusConnection m_bus;
};
