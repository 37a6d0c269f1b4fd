/*
 * Decides at start-up whether this launch hands its files to a running player or becomes that
 * player, over a Unix stream socket in a folder only this user reaches. Start holds a lock file
 * beside the socket, tries HandOver, and calls Listen only when nobody takes the files. The
 * serving side keeps each accepted peer's bytes in m_peers until a whole request parses. It then
 * answers with one byte, closes the connection and emits Requested. A request is a magic number
 * followed by a QStringList, both written with QDataStream.
 */
#include "singleinstance.h"

#include <QDataStream>
#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Plain local sockets rather than Qt's network module: loading that module
// and what it pulls in would add to every start-up.
namespace singleinstance {

namespace {

constexpr quint32 kMagic = 0x5A504C31; // "ZPL1"
constexpr qsizetype kMaxRequest = 1 << 20;
constexpr char kTaken = 'k';

// A folder that exists, is no link, belongs to this user and is closed to others.
bool Private(const QString &folder)
{
    struct stat st = {};
    // lstat, so a symbolic link is rejected rather than followed; a mode with no bits in 077 means
    // no group or other permissions.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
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
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    // Capping the key at 40 characters bounds the file name; Address still refuses a path that
    // does not fit.
    return display.left(40);
}

bool Address(const QString &path, sockaddr_un *addr)
{
    const QByteArray name = QFile::encodeName(path);
    *addr = {};
    addr->sun_family = AF_UNIX;
    // The path must be shorter than sun_path, so the zeroed last byte ends it.
    if (name.isEmpty() || size_t(name.size()) >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, name.constData(), size_t(name.size()));
    return true;
}

bool PeerIsUs(int fd)
{
    struct ucred cred = {};
    socklen_t size = sizeof cred;
    // SO_PEERCRED gives the connecting process's user; only the same user is served.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
}

// Waits until fd is ready for `events`; false on a time-out or an error.
bool Wait(int fd, short events, int timeoutMs)
{
    pollfd p = {fd, events, 0};
    int r;
    do
        r = ::poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & events);
}

struct Fd
{
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QString SocketPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !Private(folder)) {
        // mkdir's result is not checked: an existing folder passes if Private approves it, while
        // one owned by another user, open to others or a link makes the path empty.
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

Instance::~Instance()
{
    for (auto &[fd, peer] : m_peers)
        ::close(fd);
    // The notifier goes before its descriptor is closed; the socket file is removed only when this
    // instance listened on it.
    m_accept.reset();
    if (m_listening >= 0) {
        ::close(m_listening);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

Instance::Role Instance::Start(const QStringList &files)
{
    if (m_path.isEmpty())
        return Alone;
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return HandOver(files) ? HandedOver : Alone;
    // Even with the lock, a player may already be serving, so it is asked first; the lock stays
    // held until return, so no other launch can bind in between.
    if (HandOver(files))
        return HandedOver;
    return Listen() ? Serving : Alone;
}

bool Instance::HandOver(const QStringList &files, int timeoutMs)
{
    sockaddr_un addr;
    if (!Address(m_path, &addr))
        return false;
    const Fd s{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (s.fd < 0)
        return false;
    // Nobody there (no socket, or one nobody listens on) fails at once; a
    // player whose queue of connections is full is tried again.
    for (int waited = 0; ::connect(s.fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0;
         waited += 20) {
        if (errno != EAGAIN || waited >= timeoutMs)
            return false;
        ::usleep(20000);
    }
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << kMagic << files;
    }
    // The time-out applies to each wait for room to write, not to the whole send.
    for (qsizetype sent = 0; sent < request.size();) {
        if (!Wait(s.fd, POLLOUT, timeoutMs))
            return false;
        const ssize_t n =
            ::send(s.fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        sent += n > 0 ? n : 0;
    }
    char answer = 0;
    // The player writes kTaken only after parsing the whole request, so this byte proves the files
    // arrived.
    return Wait(s.fd, POLLIN, timeoutMs) && ::recv(s.fd, &answer, 1, 0) == 1 && answer == kTaken;
}

bool Instance::Listen()
{
    sockaddr_un addr;
    if (m_listening >= 0 || !Address(m_path, &addr))
        return m_listening >= 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    auto bound = [&] { return ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0; };
    // Nobody answered there: what is left is a crashed player's socket.
    if (!bound() && !(errno == EADDRINUSE && ::unlink(addr.sun_path) == 0 && bound())) {
        ::close(fd);
        return false;
    }
    if (::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(addr.sun_path);
        return false;
    }
    m_listening = fd;
    m_accept = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_accept.get(), &QSocketNotifier::activated, this, &Instance::Accept);
    return true;
}

void Instance::Accept()
{
    for (;;) {
        // Loops until the non-blocking accept4 fails, taking every connection queued since the
        // notifier fired; connections from another user are closed unanswered.
        const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (!PeerIsUs(fd)) {
            ::close(fd);
            continue;
        }
        Peer &peer = m_peers[fd];
        peer.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(peer.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
    }
}

void Instance::Drop(int fd)
{
    const auto it = m_peers.find(fd);
    if (it == m_peers.end())
        return;
    // Deleting the notifier from inside its own signal is not allowed.
    it->second.notifier->setEnabled(false);
    // Ownership leaves the unique_ptr, so erasing the entry does not delete the notifier.
    it->second.notifier.release()->deleteLater();
    m_peers.erase(it);
    ::close(fd);
}

void Instance::Read(int fd)
{
    const auto it = m_peers.find(fd);
    if (it == m_peers.end())
        return;
    Peer &peer = it->second;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // EAGAIN and EINTR mean no data yet; 0 means the peer closed.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        Drop(fd);
        return;
    }
    if (n > 0)
        peer.data.append(buffer, n);
    // A request over 1 MiB is refused by dropping the connection.
    if (peer.data.size() > kMaxRequest) {
        Drop(fd);
        return;
    }
    // The request may come in pieces: read it once it is whole.
    QDataStream in(peer.data);
    quint32 magic = 0;
    QStringList files;
    in >> magic;
    // A complete magic number that does not match drops the peer; too few bytes leave the status
    // not Ok, the file list read fails too, and the function waits for more.
    if (in.status() == QDataStream::Ok && magic != kMagic) {
        Drop(fd);
        return;
    }
    in >> files;
    if (in.status() != QDataStream::Ok)
        return;
    ::send(fd, &kTaken, 1, MSG_NOSIGNAL);
    // The connection is dropped before the signal, so the slot runs with this peer already gone.
    Drop(fd);
    emit Requested(files);
}

} // namespace singleinstance
