/*
 * Keeps one player per user and display. Start takes a lock file beside the socket, tries to hand
 * the files to a player already listening there, and only when none answers listens itself.
 * Because the lock is held across that hand-over and listen, two launches at the same moment never
 * both listen. A hand-over is a QDataStream of the magic number and the file list, answered by one
 * byte once the listener has parsed the whole request. The listener drops connections from other
 * users and requests that are oversized or carry the wrong magic, then emits Requested once per
 * accepted request.
 */
#include "singleinstance.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace singleinstance {

namespace {

// Leads every request; a listener that reads another value here aborts the connection.
constexpr quint32 kMagic = 0x5A504C31; // "ZPL1"
// A request is at most 1 MiB; a connection holding more unread bytes is aborted.
constexpr qint64 kMaxRequest = 1 << 20;
// The single reply byte sent after a request is taken; HandOver counts any other outcome as
// failure.
constexpr char kTaken = 'k';

// A folder that exists, is no link, belongs to this user and is closed to others.
bool Private(const QString &folder)
{
    struct stat st = {};
    // lstat does not follow a symbolic link, so a link to a directory fails the S_ISDIR test
    // below.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    // 077 covers every group and other permission bit; any one of them set rejects the folder.
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString DisplayKey()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        // ":0" and ":0.0" are one display.
        display.remove(QRegularExpression(QStringLiteral("\\.\\d+$")));
        display.prepend(QLatin1Char('x'));
    } else {
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
        display = display.isEmpty() ? QStringLiteral("none") : QStringLiteral("w") + display;
    }
    // Example: DISPLAY ":0.0" loses ".0", becomes "x:0", and the colon turns into "_", giving
    // "x_0".
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    // Cut to 40 characters so the socket's file name stays bounded.
    return display.left(40);
}

bool PeerIsUs(QLocalSocket *socket)
{
    struct ucred cred = {};
    socklen_t size = sizeof cred;
    // SO_PEERCRED gives the credentials of the process at the other end of the connected socket.
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == ::getuid();
}

} // namespace

QString SocketPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !Private(folder)) {
        // mkdir fails harmlessly when the folder exists; Private then decides whether whoever made
        // it left it usable.
        folder = QDir::tempPath() + QStringLiteral("/zantor-player-%1").arg(::getuid());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        if (!Private(folder))
            return {};
    }
    return folder + QStringLiteral("/zantor-player-") + DisplayKey() + QStringLiteral(".sock");
}

Instance::Instance(QString socketPath, QObject *parent)
    : QObject(parent), m_path(std::move(socketPath))
{}

Instance::~Instance() = default;

Instance::Role Instance::Start(const QStringList &files)
{
    if (m_path.isEmpty())
        return Alone;
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // 10000 ms: a lock file older than this may be taken over as stale.
    lock.setStaleLockTime(10000);
    // After 5 s without the lock another launch holds it; the files go to whichever player
    // answers, or this launch runs alone.
    if (!lock.tryLock(5000))
        return HandOver(files) ? HandedOver : Alone;
    // Even with the lock, a player that is already serving gets the files first. The lock is
    // released when Start returns, after Listen.
    if (HandOver(files))
        return HandedOver;
    return Listen() ? Serving : Alone;
}

bool Instance::HandOver(const QStringList &files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << kMagic << files;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Waits until the one reply byte arrives; a timeout means the listener did not take the
    // request.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == kTaken;
}

bool Instance::Listen()
{
    m_server = std::make_unique<QLocalServer>();
    // Limits the socket file to this user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // Nobody answered there: what is left is a crashed player's socket.
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path)) {
            m_server.reset();
            return false;
        }
    }
    // Each incoming connection is handled in Accept.
    connect(m_server.get(), &QLocalServer::newConnection, this, &Instance::Accept);
    return true;
}

void Instance::Accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Every connection, including an aborted one, deletes itself once it disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsUs(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        // Bytes may have arrived before readyRead was connected, so they are read now rather than
        // waiting for a signal that has already fired.
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

void Instance::Read(QLocalSocket *socket)
{
    if (socket->bytesAvailable() > kMaxRequest) {
        socket->abort();
        return;
    }
    // The request may come in pieces: read it once it is whole.
    const QByteArray data = socket->peek(socket->bytesAvailable());
    QDataStream in(data);
    quint32 magic = 0;
    QStringList files;
    in >> magic;
    // Fewer than four bytes leaves the status not Ok, so the code waits for more; only a whole but
    // wrong magic aborts.
    if (in.status() == QDataStream::Ok && magic != kMagic) {
        socket->abort();
        return;
    }
    in >> files;
    // An incomplete list leaves the peeked bytes unread, and the next readyRead tries again with
    // more.
    if (in.status() != QDataStream::Ok)
        return;
    // Consumes the bytes that peek left in place.
    socket->readAll();
    socket->putChar(kTaken);
    socket->flush();
    socket->disconnectFromServer();
    // Emitted only after the reply byte has been sent.
    emit Requested(files);
}

} // namespace singleinstance
