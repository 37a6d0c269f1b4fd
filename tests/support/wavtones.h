// Reading what the engine wrote through ZANTOR_AO_FILE: 16-bit PCM WAV files,
// and the strength of a tone in their samples.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace testtools {

struct Wav
{
    int rate = 0;
    std::vector<std::vector<double>> channels; // each channel's samples, -1 to 1
    std::vector<double> mono;                  // the channels averaged
};

// A WAV file's or buffer's samples; a data chunk whose size was never filled
// in runs to the end. Empty when it is no 16-bit PCM WAV.
Wav ParseWav(const QByteArray &bytes);
Wav ReadWav(const QString &path);

// Amplitude of the tone at `frequency` in samples [from, to) (Goertzel).
double ToneAmplitude(const std::vector<double> &samples, int rate, double frequency,
                     std::size_t from = 0, std::size_t to = SIZE_MAX);
// The same in the channels averaged.
double ToneAmplitude(const Wav &wav, double frequency, std::size_t from = 0,
                     std::size_t to = SIZE_MAX);

// The share of the power of samples [from, to) that the tone at `frequency`
// carries: near 1 for that tone alone. A tone beside another, or under the
// noise of samples read with their bytes swapped (which keeps a trace of the
// tone), has far less.
double ToneShare(const std::vector<double> &samples, int rate, double frequency,
                 std::size_t from = 0, std::size_t to = SIZE_MAX);
double ToneShare(const Wav &wav, double frequency, std::size_t from = 0, std::size_t to = SIZE_MAX);

} // namespace testtools
