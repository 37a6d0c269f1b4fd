/*
 * Reads 16-bit PCM WAV data into per-channel and averaged samples and measures how strong one
 * frequency is in them. ParseWav walks the RIFF chunks, taking channel count, rate and bit depth
 * from fmt and converting the data chunk; ReadWav only loads a file into it. ToneAmplitude runs a
 * Goertzel filter over a range of samples, and ToneShare compares that tone's power with the
 * range's total power.
 */
#include "wavtones.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace testtools {

namespace {
std::uint32_t le32(const char *p)
{
    std::uint32_t v;
    // Copies four bytes into an integer in host byte order, avoiding an unaligned read.
    std::memcpy(&v, p, 4);
    return v;
}
} // namespace

Wav ParseWav(const QByteArray &all)
{
    Wav wav;
    if (!all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return wav;
    int channels = 0, bits = 0;
    // Chunks start after the 12-byte RIFF header; each has a 4-byte id and a 4-byte size before
    // its body.
    for (qsizetype at = 12; at + 8 <= all.size();) {
        const QByteArray id = all.mid(at, 4);
        const std::uint32_t size = le32(all.constData() + at + 4);
        const qsizetype body = at + 8;
        // In fmt, the channel count is at offset 2, the sample rate at 4 and the bits per sample
        // at 14.
        if (id == "fmt " && body + 16 <= all.size()) {
            channels = static_cast<unsigned char>(all[body + 2]);
            wav.rate = int(le32(all.constData() + body + 4));
            bits = static_cast<unsigned char>(all[body + 14]);
        } else if (id == "data") {
            // A data chunk reached before a usable fmt chunk, or one whose depth is not 16, gives
            // an empty Wav.
            if (channels < 1 || bits != 16)
                return Wav{};
            const qsizetype end = (size == 0 || body + qsizetype(size) > all.size())
                                      ? all.size()
                                      : body + qsizetype(size);
            const qsizetype frame = 2 * channels;
            wav.channels.resize(channels);
            // Only whole frames are read, so a trailing partial frame is dropped.
            for (qsizetype i = body; i + frame <= end; i += frame) {
                double sum = 0;
                for (int c = 0; c < channels; ++c) {
                    std::int16_t v;
                    std::memcpy(&v, all.constData() + i + 2 * c, 2);
                    wav.channels[c].push_back(v / 32768.0);
                    sum += v / 32768.0;
                }
                wav.mono.push_back(sum / channels);
            }
            return wav;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one more byte; a size of
        // 3 moves 12 bytes on.
        at = body + qsizetype(size) + (size & 1);
    }
    return wav;
}

Wav ReadWav(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? ParseWav(f.readAll()) : Wav{};
}

double ToneAmplitude(const Wav &wav, double frequency, std::size_t from, std::size_t to)
{
    return ToneAmplitude(wav.mono, wav.rate, frequency, from, to);
}

double ToneAmplitude(const std::vector<double> &samples, int rate, double frequency,
                     std::size_t from, std::size_t to)
{
    to = std::min(to, samples.size());
    if (from >= to || rate <= 0)
        return 0;
    // Radians per sample; 1000 Hz at 44100 Hz gives about 0.1425.
    const double w = 2 * M_PI * frequency / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // power is the squared magnitude of the filter's bin, and 2 * sqrt / N turns it into a peak
    // amplitude; the clamp keeps rounding below zero away from sqrt.
    return 2 * std::sqrt(std::max(power, 0.0)) / double(to - from);
}

double ToneShare(const std::vector<double> &samples, int rate, double frequency, std::size_t from,
                 std::size_t to)
{
    to = std::min(to, samples.size());
    if (from >= to)
        return 0;
    double power = 0;
    for (std::size_t i = from; i < to; ++i)
        power += samples[i] * samples[i];
    power /= double(to - from);
    const double a = ToneAmplitude(samples, rate, frequency, from, to);
    // A sine of amplitude a has a mean power of a²/2, so a lone sine of 0.5 gives 0.125 / 0.125 =
    // 1. A silent range gives 0.
    return power > 0 ? a * a / 2 / power : 0;
}

double ToneShare(const Wav &wav, double frequency, std::size_t from, std::size_t to)
{
    return ToneShare(wav.mono, wav.rate, frequency, from, to);
}

} // namespace testtools
