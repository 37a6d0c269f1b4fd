// A sound server of the test's own: a user-level PulseAudio with one null
// sink, started in a private runtime folder and ended with the fixture, and
// a recording of everything the sink plays (parec on its monitor), as a
// desktop's speakers would hear it.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace testtools {

class SoundServer
{
public:
    static constexpr int kRate = 44100; // the sink's and the recording's, stereo s16

    SoundServer() = default;
    ~SoundServer(); // ends the recording, then the server
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // Starts the server and the recording; false, with a test failure, when
    // either does not come up.
    bool Start();
    // What a player is to be started with to play through this server.
    void AddTo(QProcessEnvironment &env) const;
    // The recording so far, both channels averaged, -1 to 1.
    const std::vector<double> &Recorded();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_recorder;
    std::vector<double> m_samples;
};

// The longest stretch, in ms, inside the sound of samples (from its first to
// its last sample louder than threshold) where none is louder than threshold.
double LongestSilenceMs(const std::vector<double> &samples, int rate, double threshold = 0.01);
// Milliseconds of samples from the first one louder than threshold to the
// end; 0 when none is.
double SoundMs(const std::vector<double> &samples, int rate, double threshold = 0.01);

} // namespace testtools
