#!/usr/bin/env bash
# Runs a command on the X server of a GNOME Wayland session of its own: mutter,
# headless, with one 1024x768 virtual monitor, on a private session bus, and
# the Xwayland it starts for X programs. The command gets that display
# (DISPLAY, XAUTHORITY) and the session's WAYLAND_DISPLAY; everything is torn
# down when it ends, and its exit code is the script's.
#
# Usage: gnomesession.sh COMMAND [ARG...]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
for tool in mutter Xwayland dbus-run-session xprop setsid; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zantor-gnome.XXXXXX")
runtime=$work/runtime
mkdir -m 700 "$runtime"
log=$work/mutter.log
# Xwayland puts its socket here; on a machine that never ran an X server the
# folder is missing.
if [ ! -d /tmp/.X11-unix ]; then
    mkdir -p /tmp/.X11-unix
    chmod 1777 /tmp/.X11-unix
fi

session=
teardown() {
    if [ -n "$session" ]; then
        # mutter, its Xwayland and the bus are one process group.
        kill -TERM -- "-$session" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 -- "-$session" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$session" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap teardown EXIT
trap 'exit 130' INT TERM

env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" \
    setsid dbus-run-session -- \
    mutter --headless --wayland --virtual-monitor 1024x768 >"$log" 2>&1 &
session=$!

# mutter names the X display in its log once Xwayland runs, and writes the
# display's cookie to the runtime folder; the session is ready when the X
# server answers with mutter as its window manager. Up to 60 s on a busy machine.
display=
ready=
for _ in $(seq 600); do
    if ! kill -0 "$session" 2>/dev/null; then
        break
    fi
    if [ -z "$display" ]; then
        display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
    fi
    auth=$(find "$runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    if [ -n "$display" ] && [ -n "$auth" ]; then
        check=$(DISPLAY=$display XAUTHORITY=$auth xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
            sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
        if [ -n "$check" ] &&
            DISPLAY=$display XAUTHORITY=$auth xprop -id "$check" _NET_WM_NAME 2>/dev/null |
            grep -q '"Mutter"'; then
            ready=1
            break
        fi
    fi
    sleep 0.1
done
if [ -z "$ready" ]; then
    echo "$0: the GNOME session did not come up; mutter's log:" >&2
    cat "$log" >&2
    exit 1
fi

status=0
# As in a desktop session, X programs also see the Wayland display's name.
wayland=$(sed -n "s/.*Using Wayland display name '\(.*\)'.*/\1/p" "$log" | head -n 1)
DISPLAY=$display XAUTHORITY=$auth WAYLAND_DISPLAY=${wayland:-wayland-0} "$@" || status=$?
exit "$status"
