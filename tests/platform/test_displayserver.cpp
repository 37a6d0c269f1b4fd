// Which windowing system the program asks Qt for.
#include "platform/displayserver.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

TEST(Session, WaylandSessionsRunThroughXWayland)
{
    const char *names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};
    // All four variables are saved first and put back at the end, so the cases don't leak into
    // other tests.
    QByteArray saved[4];
    for (int i = 0; i < 4; ++i)
        saved[i] = qgetenv(names[i]);
    const struct
    {
        const char *platform, *display, *wayland, *session;
        const char *expected; // QT_QPA_PLATFORM afterwards
    } cases[] = {
        {"", ":0", "wayland-0", "wayland", "xcb"},
        {"", ":0", "", "wayland", "xcb"},
        {"", ":0", "wayland-0", "", "xcb"},
        {"wayland", ":0", "wayland-0", "wayland", "wayland"}, // the user's choice stands
        {"", "", "wayland-0", "wayland", ""},                 // no XWayland to run on
        {"", ":0", "", "x11", ""},                            // X11: Qt picks as it would
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.platform << "|" << c.display << "|" << c.wayland << "|" << c.session);
        const char *values[] = {c.platform, c.display, c.wayland, c.session};
        for (int i = 0; i < 4; ++i)
            *values[i] ? qputenv(names[i], values[i]) : qunsetenv(names[i]);
        displayserver::PreferX11();
        // X11 is forced only when no platform was chosen, DISPLAY is set, and WAYLAND_DISPLAY or
        // XDG_SESSION_TYPE marks a Wayland session.
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected));
    }
    for (int i = 0; i < 4; ++i)
        saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
}

} // namespace
