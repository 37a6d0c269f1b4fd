"""A tiny Xlib client through ctypes: pixels, the window tree, pointer input."""

import ctypes
import ctypes.util

from .config import SCREEN_H, SCREEN_W


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


ERRFUNC = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class X:
    """A tiny Xlib client: reads pixels and the window tree, nothing else."""

    def __init__(self, display):
        lib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib = lib
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        lib.XQueryTree.restype = ctypes.c_int
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                             ctypes.POINTER(XWindowAttributes)]
        lib.XGetWindowAttributes.restype = ctypes.c_int
        lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                              ctypes.c_int, ctypes.c_int,
                                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_ulong)]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_long, ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                           ctypes.POINTER(ctypes.c_void_p)]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
        self._handler = ERRFUNC(lambda d, e: 0)   # windows vanish while we look
        lib.XSetErrorHandler(self._handler)
        self.dpy = lib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = lib.XDefaultRootWindow(self.dpy)
        self.net_wm_name = lib.XInternAtom(self.dpy, b"_NET_WM_NAME", 0)

    def grab(self, x, y, w, h):
        """Raw BGRX bytes of a screen rectangle (clipped to the screen)."""
        x = max(0, min(x, SCREEN_W - 1)); y = max(0, min(y, SCREEN_H - 1))
        w = max(1, min(w, SCREEN_W - x)); h = max(1, min(h, SCREEN_H - y))
        img = self.lib.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return b""
        im = img.contents
        data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        self.lib.XDestroyImage(img)
        return data

    def children(self, win):
        r = ctypes.c_ulong(); p = ctypes.c_ulong()
        ch = ctypes.POINTER(ctypes.c_ulong)(); n = ctypes.c_uint()
        if not self.lib.XQueryTree(self.dpy, win, ctypes.byref(r), ctypes.byref(p),
                                   ctypes.byref(ch), ctypes.byref(n)):
            return []
        out = [ch[i] for i in range(n.value)]
        if ch:
            self.lib.XFree(ch)
        return out

    def geometry(self, win):
        """(viewable, x, y, w, h) in root coordinates, or None."""
        a = XWindowAttributes()
        if not self.lib.XGetWindowAttributes(self.dpy, win, ctypes.byref(a)):
            return None
        x = ctypes.c_int(); y = ctypes.c_int(); c = ctypes.c_ulong()
        self.lib.XTranslateCoordinates(self.dpy, win, self.root, 0, 0,
                                       ctypes.byref(x), ctypes.byref(y), ctypes.byref(c))
        return (a.map_state == 2, x.value, y.value, a.width, a.height)

    def name(self, win):
        for atom in (self.net_wm_name, 39):   # _NET_WM_NAME (UTF-8), then WM_NAME
            t = ctypes.c_ulong(); f = ctypes.c_int(); n = ctypes.c_ulong(); after = ctypes.c_ulong()
            prop = ctypes.c_void_p()
            ok = self.lib.XGetWindowProperty(self.dpy, win, atom, 0, 256, 0, 0, ctypes.byref(t),
                                             ctypes.byref(f), ctypes.byref(n), ctypes.byref(after),
                                             ctypes.byref(prop))
            if ok == 0 and prop.value:
                s = ctypes.string_at(prop.value, n.value)
                self.lib.XFree(prop)
                if s:
                    return s.decode("utf-8", "replace")
        return ""

    def wm_class(self, win):
        t = ctypes.c_ulong(); f = ctypes.c_int(); n = ctypes.c_ulong(); after = ctypes.c_ulong()
        prop = ctypes.c_void_p()
        if self.lib.XGetWindowProperty(self.dpy, win, 67, 0, 64, 0, 0, ctypes.byref(t), ctypes.byref(f),
                                       ctypes.byref(n), ctypes.byref(after), ctypes.byref(prop)) != 0:
            return []
        if not prop.value:
            return []
        s = ctypes.string_at(prop.value, n.value)
        self.lib.XFree(prop)
        return s.decode("utf-8", "replace").split("\0")

    def move_resize(self, win, x, y, w, h):
        self.lib.XMoveResizeWindow(self.dpy, win, x, y, w, h)
        self.lib.XSync(self.dpy, 0)

    def toplevels(self):
        """Viewable top-level windows: list of (id, name, x, y, w, h)."""
        out = []
        for w in self.children(self.root):
            g = self.geometry(w)
            if g and g[0]:
                out.append((w, self.name(w)) + g[1:])
        return out

    # Pointer input through the XTEST extension, which is what xdotool uses
    # too, but without starting a process: the release that starts a seek
    # goes out within microseconds of the clock being read.
    def _xtst(self):
        if not hasattr(self, "tst"):
            t = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
            t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.c_int, ctypes.c_ulong]
            t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                               ctypes.c_ulong]
            self.lib.XFlush.argtypes = [ctypes.c_void_p]
            self.tst = t
        return self.tst

    def pointer(self, x, y, flush=True):
        self._xtst().XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        if flush:
            self.lib.XFlush(self.dpy)

    def button(self, down, flush=True):
        self._xtst().XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        if flush:
            self.lib.XFlush(self.dpy)
