// One player per user and display: the socket's place, and a second launch
// handing its files to the first.
#include "platform/desktop/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Sets environment variables for a test and puts them back after it.
class ScopedEnv
{
public:
    // The value from before the test is saved only on the first set of a name, so later sets never
    // overwrite it.
    void set(const char *name, const QByteArray &value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name)
                                     ? std::optional<QByteArray>(qgetenv(name))
                                     : std::nullopt);
        // A null QByteArray, as QByteArray() gives, unsets the variable instead of setting it
        // empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts each saved value back, or unsets the name where it was unset before.
    ~ScopedEnv()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
            it.value() ? qputenv(it.key(), *it.value()) : qunsetenv(it.key());
    }

private:
    QMap<const char *, std::optional<QByteArray>> m_saved;
};

// WAYLAND_DISPLAY is unset, so DISPLAY alone keys the name. The screen number is dropped, so ":0"
// and ":0.0" both give x_0 and ":10.1" gives x_10. In "host/../x:3" each "/" and ":" becomes "_"
// while the dots stay, giving xhost_.._x_3, so no display can lead the path out of the folder.
TEST(SingleInstance, SocketIsPrivateToTheUserAndKeyedByDisplay)
{
    QTemporaryDir runtime; // made 0700
    ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    env.set("WAYLAND_DISPLAY", QByteArray());
    const struct
    {
        const char *display;
        const char *name;
    } cases[] = {
        {":0", "zantor-player-x_0.sock"},
        {":0.0", "zantor-player-x_0.sock"}, // the same display
        {":10.1", "zantor-player-x_10.sock"},
        {"host/../x:3", "zantor-player-xhost_.._x_3.sock"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.display);
        env.set("DISPLAY", c.display);
        EXPECT_EQ(singleinstance::SocketPath(), runtime.filePath(QString::fromLatin1(c.name)));
    }

    // A runtime folder others can read is not used: a private one in the
    // temporary folder is made instead.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    // The folder is now 0705, readable by others.
    const QString path = singleinstance::SocketPath();
    EXPECT_FALSE(path.startsWith(runtime.path()));
    EXPECT_TRUE(path.startsWith(QDir::tempPath() + QStringLiteral("/zantor-player-")));
}

// The first instance serves on a socket in a private temporary folder. The spy records each list a
// later launch hands over.
TEST(SingleInstance, SecondLaunchHandsOverItsFiles)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("player.sock"));
    singleinstance::Instance first(socket);
    ASSERT_EQ(first.Start({QStringLiteral("/a.mpg")}), singleinstance::Instance::Serving);
    QSignalSpy requested(&first, &singleinstance::Instance::Requested);

    // The names hold a space, non-ASCII text and a line break, so the handover cannot rely on
    // splitting lines. An empty list must arrive as empty too.
    const QStringList files = {QStringLiteral("/media/b 1.avi"), QStringLiteral("/媒体/c.DAT"),
                               QStringLiteral("/d\nwith a line break.mpg")};
    for (const QStringList &handed : {files, QStringList{}}) {
        // The second launch blocks on its socket; the first answers from its loop.
        auto second = std::async(std::launch::async, [&] {
            singleinstance::Instance other(socket);
            return other.Start(handed);
        });
        // The main thread keeps the event loop turning while it waits, and only then can the first
        // instance answer the blocked second one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            10000));
        EXPECT_EQ(second.get(), singleinstance::Instance::HandedOver);
        // The signal may already have come during qWaitFor, so wait is called only when nothing is
        // recorded yet.
        ASSERT_TRUE(requested.size() > 0 || requested.wait(5000));
        EXPECT_EQ(requested.takeFirst().at(0).toStringList(), handed);
    }
}

// Bound and closed without listen, the socket file stays while any connect to it is refused. Start
// must treat it as stale and serve anyway.
TEST(SingleInstance, StaleSocketIsReplacedAndGarbageRefused)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("player.sock"));
    {
        // A socket left by a player that crashed: bound, nobody listening.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socket);
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    singleinstance::Instance first(socket);
    ASSERT_EQ(first.Start({}), singleinstance::Instance::Serving);
    QSignalSpy requested(&first, &singleinstance::Instance::Requested);

    // Something that is no request: the player hangs up on it.
    const int other = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket);
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    const char garbage[] = "GET / HTTP/1.0\r\n\r\n";
    ASSERT_GT(::send(other, garbage, sizeof garbage, 0), 0);
    char answer;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::recv(other, &answer, 1, 0) == 0; }, 5000));
    ::close(other);
    // The garbage must not be taken as a request.
    EXPECT_TRUE(requested.isEmpty());
}

} // namespace
