import math
import struct
import unittest

from zbench.wavstream import WavSplitter, parse_wav, tone_of


def wav(hz, seconds=0.5, rate=48000, channels=2, size_field=0x7FFFF000, amplitude=12000):
    """A 16-bit WAV as the engine's file output writes it to a pipe: the data
    size left at its placeholder, since the writer cannot seek back."""
    n = int(seconds * rate)
    frames = b"".join(struct.pack("<h", int(amplitude * math.sin(2 * math.pi * hz * i / rate)))
                      * channels for i in range(n))
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * 2 * channels, 2 * channels, 16)
    return (b"RIFF" + struct.pack("<I", 0x7FFFF024) + b"WAVE" + b"fmt " + struct.pack("<I", 16)
            + fmt + b"data" + struct.pack("<I", size_field) + frames)


class Splitting(unittest.TestCase):
    def split(self, stream, piece):
        s = WavSplitter()
        for i in range(0, len(stream), piece):
            s.feed(stream[i:i + piece], now=i)
        s.close()
        return s.segments

    def test_one_segment_per_device_with_its_tone_whatever_the_pieces(self):
        stream = wav(400) + wav(750, channels=1) + wav(2850, rate=44100)
        # 7 bytes: headers cut anywhere, "RIFF" split from "WAVE".
        for piece in (7, 4096, len(stream)):
            with self.subTest(piece=piece):
                segs = self.split(stream, piece)
                self.assertEqual(len(segs), 3)
                for seg, hz in zip(segs, (400, 750, 2850)):
                    self.assertAlmostEqual(seg.tone, hz, delta=3)
                self.assertEqual([s.channels for s in segs], [2, 1, 2])
                self.assertAlmostEqual(segs[0].seconds, 0.5, places=3)
                # Each part is stamped when its header is complete.
                self.assertEqual(segs[1].start, (len(wav(400)) + 11) // piece * piece)

    def test_bytes_before_the_first_header_are_dropped(self):
        segs = self.split(b"\x00RIF" * 50 + wav(600), 100)
        self.assertEqual(len(segs), 1)
        self.assertAlmostEqual(segs[0].tone, 600, delta=3)

    def test_silence_and_a_cut_header_have_no_tone(self):
        cases = {"silence": wav(500, amplitude=0), "header only": wav(500)[:30]}
        for name, data in cases.items():
            with self.subTest(name):
                segs = self.split(data, 1000)
                self.assertEqual(len(segs), 1)
                self.assertIsNone(segs[0].tone)

    def test_parse_reads_the_format_and_the_data_to_the_end(self):
        rate, channels, bits, samples = parse_wav(wav(440, seconds=0.1))
        self.assertEqual((rate, channels, bits, len(samples)), (48000, 2, 16, 4800 * 4))
        self.assertIsNone(parse_wav(b"RIFF\0\0\0\0WAVE"))

    def test_tone_ignores_a_fade_at_the_ends(self):
        data = wav(1000, seconds=0.5, channels=1)
        _, _, _, samples = parse_wav(data)
        faded = bytearray(samples)
        faded[:2000] = bytes(2000)
        self.assertAlmostEqual(tone_of(bytes(faded), 48000, 1), 1000, delta=3)


if __name__ == "__main__":
    unittest.main()
