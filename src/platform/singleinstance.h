// One player per user and display: a second launch hands its files to the
// player that already runs there, over a local socket only this user reaches.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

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
    void Accept();
    void Read(QLocalSocket *socket);

    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace singleinstance
