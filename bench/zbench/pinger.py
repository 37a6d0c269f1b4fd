"""How long a window's event loop goes unanswered."""

import ctypes
import threading
import time

from .xclient import X


class Pinger(threading.Thread):
    """Measures how long a window's event loop goes unanswered.

    Sends _NET_WM_PING (the window manager's "are you alive" message, which Qt
    answers from its event loop) to the top-level window with the given title
    every few milliseconds, one at a time, on a connection of its own, and
    keeps the longest wait for an answer: the longest stall of that loop."""

    def __init__(self, display, title):
        super().__init__(daemon=True)
        self.x = X(display)
        self.title = title
        self.longest = None
        self.answers = 0
        self.waits = []     # (sent, answered) on the monotonic clock
        self._done = threading.Event()
        lib, dpy = self.x.lib, self.x.dpy
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        lib.XPending.argtypes = [ctypes.c_void_p]
        lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        self.protocols = lib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        self.ping = lib.XInternAtom(dpy, b"_NET_WM_PING", 0)
        # The answer goes to the root window (Qt: StructureNotify | SubstructureRedirect).
        lib.XSelectInput(dpy, self.x.root, (1 << 17) | (1 << 19))

    def stop(self):
        self._done.set()
        self.join(10)

    def run(self):
        lib, dpy = self.x.lib, self.x.dpy
        win, serial = None, 0
        while not self._done.is_set():
            if win is None:
                win = next((w[0] for w in self.x.toplevels()
                            if w[1] == self.title or w[1].startswith(self.title + " ")), None)
                if win is None:
                    time.sleep(0.005)
                    continue
            serial += 1
            ev = (ctypes.c_long * 24)()
            ev[0] = 33                      # ClientMessage
            ev[4] = win
            ev[5] = self.protocols
            ev[6] = 32                      # format
            ev[7], ev[8], ev[9] = self.ping, serial, win
            t0 = time.monotonic()
            lib.XSendEvent(dpy, win, 0, 0, ctypes.byref(ev))
            lib.XFlush(dpy)
            answered = False
            while not answered and not self._done.is_set():
                while lib.XPending(dpy):
                    got = (ctypes.c_long * 24)()
                    lib.XNextEvent(dpy, ctypes.byref(got))
                    if (got[0] & 0xffffffff) == 33 and got[5] == self.protocols and \
                            got[7] == self.ping and got[8] == serial:
                        answered = True
                if not answered:
                    time.sleep(0.001)
            if answered:
                t1 = time.monotonic()
                self.waits.append((t0, t1))
                wait = (t1 - t0) * 1000
                self.longest = wait if self.longest is None else max(self.longest, wait)
                self.answers += 1
            time.sleep(0.005)

