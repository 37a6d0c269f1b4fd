/*
 * Serves fixed answers from a loopback socket. The constructor binds to port 0 so the kernel picks
 * a free port, reads that port back, then starts an accept thread. The accept thread polls every
 * 50 ms and starts one thread per connection, which runs serve and then closes the socket. Every
 * loop checks the shared m_stop flag, so the destructor only has to set it and join the threads.
 */
#include "httpserver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testtools {

namespace {

bool sendAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL stops a client that has closed from raising SIGPIPE. Partial sends loop
        // until done, and an error or a zero-byte send returns false.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Waits up to ms for fd to be readable; false on timeout.
bool readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    // Both a timeout and a poll error give false.
    return ::poll(&p, 1, ms) > 0;
}

} // namespace

HttpServer::HttpServer(Mode mode, QByteArray body) : m_mode(mode), m_body(std::move(body))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // If any step fails, the constructor returns with m_port still 0 and no accept thread, so url
    // names port 0.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), len) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return;
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

HttpServer::~HttpServer()
{
    // The accept thread is joined first, so no new client thread can be added while the client
    // list is joined below.
    m_stop = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::lock_guard<std::mutex> hold(m_lock);
    for (std::thread &t : m_clients)
        t.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QString HttpServer::url(const QString &name) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name);
}

void HttpServer::acceptLoop()
{
    while (!m_stop) {
        // The 50 ms poll lets the loop notice m_stop, since a bare accept would block.
        if (!readable(m_listener, 50))
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> hold(m_lock);
        m_clients.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void HttpServer::serve(int fd)
{
    // Read the request head.
    QByteArray request;
    // Reads only up to the blank line that ends the head; any body is ignored. A peer that closes
    // early is never counted.
    while (!m_stop && !request.contains("\r\n\r\n")) {
        if (!readable(fd, 50))
            continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        request.append(buf, n);
    }
    if (m_stop)
        return;
    // Counted only once a full head has arrived.
    ++m_requests;
    if (m_mode == Mode::Silent) {
        // Until the client gives up (or the server stops).
        while (!m_stop) {
            char c;
            if (!readable(fd, 50))
                continue;
            // recv returning 0 means the client closed. EAGAIN and EINTR just mean nothing has
            // arrived yet, so polling goes on.
            const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                return;
        }
        return;
    }
    if (m_mode == Mode::NotFound || m_mode == Mode::ServerError) {
        const QByteArray answer =
            QByteArray(m_mode == Mode::NotFound ? "HTTP/1.1 404 Not Found\r\n"
                                                : "HTTP/1.1 500 Internal Server Error\r\n") +
            "Content-Length: 0\r\nConnection: close\r\n\r\n";
        sendAll(fd, answer.constData(), size_t(answer.size()));
        return;
    }
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                      "Connection: close\r\n";
    if (m_mode == Mode::File)
        head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    head += "\r\n";
    if (!sendAll(fd, head.constData(), size_t(head.size())))
        return;
    if (m_mode == Mode::File) {
        sendAll(fd, m_body.constData(), size_t(m_body.size()));
        return;
    }
    // A 20 s stream arrives a little faster than it plays, never all at once.
    constexpr int kParts = 40;
    // Rounds up: a 1000-byte body gives parts of 25 bytes (40 sends), and 1001 bytes gives parts
    // of 26 bytes (39 sends).
    const qsizetype part = (m_body.size() + kParts - 1) / kParts;
    for (qsizetype at = 0; at < m_body.size() && !m_stop; at += part) {
        if (!sendAll(fd, m_body.constData() + at, size_t(std::min(part, m_body.size() - at))))
            return;
        // Sleeps 8 × 50 ms = 400 ms between parts, checking m_stop every 50 ms, so stopping waits
        // no more than about one sleep.
        for (int i = 0; i < 8 && !m_stop; ++i)
            ::usleep(50000);
    }
}

} // namespace testtools
