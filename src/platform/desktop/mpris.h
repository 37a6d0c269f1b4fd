// The player on the session bus as an MPRIS 2 media player, the interface
// through which the desktop's media keys and sound applet drive players.
// What each call does, and what the player shows, come from its owner.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace mpris {

inline constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
inline constexpr char kRootInterface[] = "org.mpris.MediaPlayer2";
inline constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

// What the player shows of itself. Times are in microseconds.
struct Status
{
    enum Playback { Stopped, Playing, Paused };
    Playback playback = Stopped;
    qint64 position = 0;
    qint64 length = 0;
    // The medium: a number that changes with each new one (0: none), its
    // title and its address.
    quint64 track = 0;
    QString title;
    QString url;
    QString artist, album; // empty when unknown
    double volume = 0;     // 0 to 1
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
};

// What the calls do. Seek takes an offset; SetPosition a position in the
// medium that Status named (calls naming another medium are dropped).
struct Handlers
{
    std::function<void()> play, pause, playPause, stop, next, previous, raise, quit;
    std::function<void(qint64 offset)> seek;
    std::function<void(qint64 position)> setPosition;
    std::function<void(const QString &uri)> openUri;
    std::function<void(double volume)> setVolume;
};

struct Identity
{
    QString name;         // "Identity"
    QString desktopEntry; // the desktop entry's name without ".desktop"
    QStringList mimeTypes;
    QStringList uriSchemes;
};

class Service final : public QObject
{
    Q_OBJECT
public:
    Service(Identity identity, Handlers handlers, std::function<Status()> status,
            QObject *parent = nullptr);
    ~Service() override;

    // Takes the name org.mpris.MediaPlayer2.<player> on the session bus, or
    // org.mpris.MediaPlayer2.<player>.instance<pid> when another player of
    // ours holds it. False when there is no session bus.
    bool Register(const QString &player);
    QString BusName() const { return m_busName; }

    // Reads the status afresh and signals the properties that changed.
    void Refresh();
    // Tells listeners that the position jumped (a seek).
    void SignalSeeked();

    // The object path naming a medium.
    static QString TrackPath(quint64 track);

    // For the adaptors.
    const Identity &identity() const { return m_identity; }
    const Handlers &handlers() const { return m_handlers; }
    Status status() const { return m_status ? m_status() : Status{}; }

private:
    Identity m_identity;
    Handlers m_handlers;
    std::function<Status()> m_status;
    QString m_busName;
    QVariantMap m_lastSent;
    bool m_registered = false;
};

} // namespace mpris
