"""The sound the player wrote through ZANTOR_AO_FILE, split per device.

Every open starts an engine of its own whose file output opens the path
afresh and writes a WAV header, then its samples; a plain file would keep
only the last clip.  The long run puts a FIFO at the path and holds it open
for reading and writing, so no writer waits for a reader and every device's
WAV arrives in turn in one stream.  WavSplitter cuts that stream at each
header and tells the tone of each part.
"""

import array
import fcntl
import os
import select
import struct
import sys
import threading
from dataclasses import dataclass

_RIFF = b"RIFF"


@dataclass
class Segment:
    start: float            # when its header arrived (the caller's clock)
    rate: int = 0
    channels: int = 0
    seconds: float = 0.0
    tone: float = None      # Hz, None when silent or not 16-bit PCM


def _header_at(buf, i):
    return buf[i:i + 4] == _RIFF and buf[i + 8:i + 12] == b"WAVE"


def parse_wav(data):
    """(rate, channels, bits, samples) of one WAV, whose data chunk may run to
    the end of data whatever its size field says (a writer that cannot seek
    back leaves it unset); None when the header is incomplete."""
    if len(data) < 12 or not _header_at(data, 0):
        return None
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if cid == b"fmt " and pos + 24 <= len(data):
            _, channels, rate = struct.unpack_from("<HHI", data, pos + 8)
            bits = struct.unpack_from("<H", data, pos + 22)[0]
            fmt = (rate, channels, bits)
        elif cid == b"data":
            return (*fmt, data[pos + 8:]) if fmt else None
        pos += 8 + size + (size & 1)
    return None


def tone_of(samples, rate, channels, trim=0.15):
    """The frequency of the sine in interleaved 16-bit samples, from the
    spacing of its rising zero crossings on the first channel (with a
    hysteresis of a tenth of the peak), the ends trimmed; None when there is
    no tone."""
    a = array.array("h")
    a.frombytes(samples[:len(samples) // 2 * 2])
    if sys.byteorder != "little":
        a.byteswap()
    mono = a[::channels] if channels > 1 else a
    cut = int(len(mono) * trim)
    mono = mono[cut:len(mono) - cut]
    if not mono:
        return None
    peak = max(max(mono), -min(mono))
    if peak < 300:          # about -40 dBFS: silence
        return None
    hi, lo = peak // 10, -(peak // 10)
    rises, below = [], False
    for i, v in enumerate(mono):
        if v < lo:
            below = True
        elif v > hi and below:
            rises.append(i)
            below = False
    if len(rises) < 3:
        return None
    return (len(rises) - 1) * rate / (rises[-1] - rises[0])


class WavSplitter:
    """Takes the stream in pieces; yields a Segment for each WAV in it."""

    def __init__(self):
        self.segments = []
        self._buf = bytearray()
        self._start = None
        self._scanned = 0

    def feed(self, data, now):
        self._buf += data
        if self._start is None:
            i = self._find(0)
            if i < 0:
                # Bytes before any header belong to no device: keep the tail
                # where a header may begin.
                del self._buf[:max(0, len(self._buf) - 11)]
                return
            del self._buf[:i]
            self._start, self._scanned = now, 1
        while True:
            i = self._find(self._scanned)
            if i < 0:
                self._scanned = max(1, len(self._buf) - 11)
                return
            self._finish(bytes(self._buf[:i]))
            del self._buf[:i]
            self._start, self._scanned = now, 1

    def close(self):
        if self._start is not None:
            self._finish(bytes(self._buf))
        self._buf, self._start = bytearray(), None

    def _find(self, frm):
        i = self._buf.find(_RIFF, frm)
        while i >= 0:
            if len(self._buf) < i + 12:
                return -1           # maybe a header: wait for the rest
            if _header_at(self._buf, i):
                return i
            i = self._buf.find(_RIFF, i + 1)
        return -1

    def _finish(self, wav):
        seg = Segment(self._start)
        parsed = parse_wav(wav)
        if parsed:
            seg.rate, seg.channels, bits, samples = parsed
            if seg.rate and seg.channels:
                frame = seg.channels * max(1, bits // 8)
                seg.seconds = len(samples) / frame / seg.rate
                if bits == 16:
                    seg.tone = tone_of(samples, seg.rate, seg.channels)
        self.segments.append(seg)


class FifoListener:
    """A FIFO at path, read on a thread of its own into a WavSplitter."""

    def __init__(self, path, clock):
        self.path, self.clock = path, clock
        if os.path.exists(path):
            os.unlink(path)
        os.mkfifo(path, 0o600)
        # Read and write: writers never wait for a reader, and the reader
        # sees no end of file between two devices.
        self.fd = os.open(path, os.O_RDWR)
        try:
            fcntl.fcntl(self.fd, fcntl.F_SETPIPE_SZ, 1 << 20)   # 5 s of sound
        except (OSError, AttributeError):
            pass
        self.splitter = WavSplitter()
        self.bytes = 0
        self._stop = False
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        while not self._stop:
            ready, _, _ = select.select([self.fd], [], [], 0.2)
            if ready:
                data = os.read(self.fd, 1 << 16)
                self.bytes += len(data)
                self.splitter.feed(data, self.clock())

    def stop(self):
        self._stop = True
        self._thread.join()
        os.close(self.fd)
        os.unlink(self.path)
        self.splitter.close()
        return self.splitter.segments
