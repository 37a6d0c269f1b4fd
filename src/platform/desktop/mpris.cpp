/*
 * Publishes the player on the session D-Bus through the MPRIS interfaces. Two adaptors attached to
 * the Service expose the root and Player interfaces; each property read calls the status callback
 * and each method call is forwarded to the matching handler, if set. Register exports the adaptors
 * at kObjectPath and claims a bus name, and the destructor undoes both. Refresh compares the
 * changing Player properties with the set last sent and emits PropertiesChanged for those that
 * differ, and SignalSeeked emits Seeked. Both do nothing until Register has succeeded.
 */
#include "mpris.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace mpris {

namespace {

// The track id reported while the track number is 0.
constexpr char kNoTrack[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

QString PlaybackName(Status::Playback playback)
{
    // Stopped breaks out to the shared return, so any value outside the enum also reads as
    // Stopped.
    switch (playback) {
    case Status::Playing:
        return QStringLiteral("Playing");
    case Status::Paused:
        return QStringLiteral("Paused");
    case Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap Metadata(const Status &s)
{
    // The track id is always present; for track 0 it is the only key.
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(Service::TrackPath(s.track))));
    if (s.track == 0)
        return m;
    // The length is sent only when positive and the title for every track; artist, album and url
    // are left out when empty, and the artist goes out as a one-element list.
    if (s.length > 0)
        m.insert(QStringLiteral("mpris:length"), qlonglong(s.length));
    m.insert(QStringLiteral("xesam:title"), s.title);
    if (!s.artist.isEmpty())
        m.insert(QStringLiteral("xesam:artist"), QStringList{s.artist});
    if (!s.album.isEmpty())
        m.insert(QStringLiteral("xesam:album"), s.album);
    if (!s.url.isEmpty())
        m.insert(QStringLiteral("xesam:url"), s.url);
    return m;
}

// The Player properties that change while the player runs, Position aside
// (listeners follow it from the rate and the Seeked signal).
QVariantMap ChangingProperties(const Status &s)
{
    return {
        {QStringLiteral("PlaybackStatus"), PlaybackName(s.playback)},
        {QStringLiteral("Metadata"), Metadata(s)},
        {QStringLiteral("Volume"), s.volume},
        {QStringLiteral("CanPlay"), s.canPlay},
        {QStringLiteral("CanPause"), s.canPause},
        {QStringLiteral("CanSeek"), s.canSeek},
        {QStringLiteral("CanGoNext"), s.canGoNext},
        {QStringLiteral("CanGoPrevious"), s.canGoPrevious},
    };
}

// QVariant cannot compare the object path inside the metadata: compare what
// it is made from.
bool Same(const QVariant &a, const QVariant &b)
{
    // Values of different types differ. Maps must have the same keys (QMap keeps them sorted, so
    // order does not matter) and are compared entry by entry; object paths are compared by their
    // path.
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.keys() != mb.keys())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it)
            if (!Same(it.value(), mb.value(it.key())))
                return false;
        return true;
    }
    if (a.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return a.value<QDBusObjectPath>() == b.value<QDBusObjectPath>();
    return a == b;
}

void Run(const std::function<void()> &f)
{
    // A call whose handler is unset does nothing.
    if (f)
        f();
}

} // namespace

class RootAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    // The Service is not owned; the adaptor is parented to object. CanQuit and CanRaise are true
    // only when the matching handler is set.
    RootAdaptor(QObject *object, Service *service) : QDBusAbstractAdaptor(object), m_s(service) {}
    bool CanQuit() const { return bool(m_s->handlers().quit); }
    bool CanRaise() const { return bool(m_s->handlers().raise); }
    bool HasTrackList() const { return false; }
    QString Identity() const { return m_s->identity().name; }
    QString DesktopEntry() const { return m_s->identity().desktopEntry; }
    QStringList SupportedUriSchemes() const { return m_s->identity().uriSchemes; }
    QStringList SupportedMimeTypes() const { return m_s->identity().mimeTypes; }

public slots:
    void Raise() { Run(m_s->handlers().raise); }
    void Quit() { Run(m_s->handlers().quit); }

private:
    Service *m_s;
};

class PlayerAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    PlayerAdaptor(QObject *object, Service *service) : QDBusAbstractAdaptor(object), m_s(service) {}
    QString PlaybackStatus() const { return PlaybackName(m_s->status().playback); }
    // Rate, MinimumRate and MaximumRate all read this getter, so the rate is fixed at 1.0.
    double Rate() const { return 1.0; }
    QVariantMap Metadata() const { return mpris::Metadata(m_s->status()); }
    double Volume() const { return m_s->status().volume; }
    void SetVolume(double volume)
    {
        // Writes are clamped into 0..1 before reaching the handler and are dropped when there is
        // none.
        if (m_s->handlers().setVolume)
            m_s->handlers().setVolume(qBound(0.0, volume, 1.0));
    }
    qlonglong Position() const { return m_s->status().position; }
    bool CanGoNext() const { return m_s->status().canGoNext; }
    bool CanGoPrevious() const { return m_s->status().canGoPrevious; }
    bool CanPlay() const { return m_s->status().canPlay; }
    bool CanPause() const { return m_s->status().canPause; }
    bool CanSeek() const { return m_s->status().canSeek; }
    bool CanControl() const { return true; }

public slots:
    void Play() { Run(m_s->handlers().play); }
    void Pause() { Run(m_s->handlers().pause); }
    void PlayPause() { Run(m_s->handlers().playPause); }
    void Stop() { Run(m_s->handlers().stop); }
    void Next() { Run(m_s->handlers().next); }
    void Previous() { Run(m_s->handlers().previous); }
    void Seek(qlonglong offset)
    {
        if (m_s->handlers().seek)
            m_s->handlers().seek(offset);
    }
    void SetPosition(const QDBusObjectPath &track, qlonglong position)
    {
        const Status s = m_s->status();
        // A call meant for a medium that is no longer playing is stale.
        if (s.track == 0 || track.path() != Service::TrackPath(s.track))
            return;
        // Negative positions, and positions beyond a known length, are dropped; with a length of 0
        // or less any non-negative position passes.
        if (position < 0 || (s.length > 0 && position > s.length))
            return;
        if (m_s->handlers().setPosition)
            m_s->handlers().setPosition(position);
    }
    void OpenUri(const QString &uri)
    {
        if (m_s->handlers().openUri)
            m_s->handlers().openUri(uri);
    }

signals:
    void Seeked(qlonglong Position);

private:
    Service *m_s;
};

Service::Service(Identity identity, Handlers handlers, std::function<Status()> status,
                 QObject *parent)
    : QObject(parent), m_identity(std::move(identity)), m_handlers(std::move(handlers)),
      m_status(std::move(status))
{
    // Both adaptors become children of this Service: ExportAdaptors in Register exports them, and
    // SignalSeeked finds the player one with findChild.
    new RootAdaptor(this, this);
    new PlayerAdaptor(this, this);
}

Service::~Service()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    bus.unregisterService(m_busName);
}

bool Service::Register(const QString &player)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object is exported before any name is claimed, so a name is never owned without the
    // object behind it.
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this,
                            QDBusConnection::ExportAdaptors))
        return false;
    const QString base = QStringLiteral("org.mpris.MediaPlayer2.") + player;
    m_busName = base;
    if (!bus.registerService(m_busName)) {
        // When the base name is taken, a second name with the process id appended is tried, e.g.
        // base + ".instance1234".
        m_busName = base + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(m_busName)) {
            // When both names fail, the object is unexported again, so a failed Register leaves
            // nothing on the bus.
            bus.unregisterObject(QString::fromLatin1(kObjectPath));
            m_busName.clear();
            return false;
        }
    }
    m_registered = true;
    // The baseline, so the first Refresh reports only later changes.
    m_lastSent = ChangingProperties(status());
    return true;
}

void Service::Refresh()
{
    if (!m_registered)
        return;
    const QVariantMap now = ChangingProperties(status());
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!Same(it.value(), m_lastSent.value(it.key())))
            changed.insert(it.key(), it.value());
    // Replaced even when nothing differs.
    m_lastSent = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface name, the changed values and an empty list of
    // invalidated properties.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void Service::SignalSeeked()
{
    if (!m_registered)
        return;
    if (auto *player = findChild<PlayerAdaptor *>())
        emit player->Seeked(status().position);
}

QString Service::TrackPath(quint64 track)
{
    // Track 0 means no medium; any other number gets its own path, e.g. 7 gives ".../track/7".
    // SetPosition compares against this same path to spot stale calls.
    if (track == 0)
        return QString::fromLatin1(kNoTrack);
    return QStringLiteral("/org/zantor/player/track/%1").arg(track);
}

} // namespace mpris

#include "mpris.moc"
