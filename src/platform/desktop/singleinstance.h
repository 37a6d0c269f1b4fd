// One player per user and display: a second launch hands its files to the
// player that already runs there, over a local socket only this user reaches.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <QByteArray>

#include <map>
#include <memory>

class QSocketNotifier;

namespace singleinstance {

// The socket of this user's player on this display, in the user's runtime
// folder (or a private folder under the temporary folder when there is none).
// Empty when no folder that only this user can reach is to be had: every
// launch then runs on its own.
QString SocketPath();

class Instance final : public QObject
{
    Q_OBJECT
public:
    enum Role {
        HandedOver, // a running player took the files: this launch is done
        Serving,    // this launch is the player; later launches come to it
        Alone,      // neither: it runs on its own
    };

    explicit Instance(QString socketPath, QObject *parent = nullptr);
    ~Instance() override;

    // Hands the files (absolute paths; none: "show yourself") to the player
    // listening at the socket, or becomes that player. Two launches at once
    // settle it under a lock: one serves, the other hands over.
    Role Start(const QStringList &files);

    // Sends the files to the player at the socket; true once it took them.
    bool HandOver(const QStringList &files, int timeoutMs = 3000);
    // Listens at the socket, replacing a socket nobody answers on.
    bool Listen();

signals:
    // A later launch's files (none: it only asks to be shown).
    void Requested(const QStringList &files);

private:
    // A later launch's connection, read until its request is whole.
    struct Peer
    {
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray data;
    };
    void Accept();
    void Read(int fd);
    void Drop(int fd);

    QString m_path;
    int m_listening = -1;
    std::unique_ptr<QSocketNotifier> m_accept;
    std::map<int, Peer> m_peers;
};

} // namespace singleinstance
