// A small HTTP server on 127.0.0.1 for tests, on a thread of its own so that
// it answers while the test's thread waits inside an open.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace testtools {

class HttpServer
{
public:
    enum class Mode {
        File,        // the body once, with its length
        Live,        // the body in 40 parts, one each 400 ms, with no length
        Silent,      // accepts, reads the request, never answers
        NotFound,    // answers 404
        ServerError, // answers 500
    };
    HttpServer(Mode mode, QByteArray body = {});
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // http://127.0.0.1:PORT/name
    QString url(const QString &name) const;
    // Requests seen so far.
    int requests() const { return m_requests; }

private:
    void acceptLoop();
    void serve(int fd);

    const Mode m_mode;
    const QByteArray m_body;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<std::thread> m_clients;
};

} // namespace testtools
