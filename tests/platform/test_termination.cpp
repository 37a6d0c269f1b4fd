// SIGTERM and SIGINT reach the program as one call from its event loop, and a
// watcher leaves nothing behind: handlers restored, descriptors closed.
#include "platform/desktop/termination.h"

#include <QDir>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Counts the entries in /proc/self/fd. QDir::System also counts links to pipes and sockets.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// std::raise runs the handler before it returns. So a zero count right after shows the callback
// waits for the event loop, and the count of 1 after a second raise shows the callback is not run
// twice.
TEST(Termination, EachSignalRunsTheCallbackOnceFromTheEventLoop)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        int calls = 0;
        termination::Watcher watcher([&calls] { ++calls; });
        ASSERT_TRUE(watcher.IsWatching());
        std::raise(signal);
        EXPECT_EQ(calls, 0) << "ran inside the signal handler";
        EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 2000));
        std::raise(signal); // a second signal is swallowed, not a second end
        QTest::qWait(100);
        EXPECT_EQ(calls, 1);
    }
}

// Both signals are set to be ignored first, keeping the originals in term and intr. This shows the
// watcher puts back whatever handler it found. The originals are restored at the end.
TEST(Termination, AGoneWatcherRestoresTheHandlersAndClosesItsDescriptors)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction term = {}, intr = {};
    sigaction(SIGTERM, &ignore, &term);
    sigaction(SIGINT, &ignore, &intr);
    const int before = openDescriptors();
    {
        termination::Watcher watcher([] {});
        ASSERT_TRUE(watcher.IsWatching());
        EXPECT_GT(openDescriptors(), before);
        struct sigaction now = {};
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_IGN);
    }
    EXPECT_EQ(openDescriptors(), before);
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction now = {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << signal;
    }
    sigaction(SIGTERM, &term, nullptr);
    sigaction(SIGINT, &intr, nullptr);
}

} // namespace
