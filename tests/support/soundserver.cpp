/*
 * Runs a private PulseAudio server for a test and records what its null sink plays. Start checks
 * that the tools exist, then launches the server with its home, runtime and state paths inside a
 * temporary folder. It polls pactl until the server answers, then starts parec on the sink's
 * monitor, writing raw stereo 16-bit frames into a file in that folder. Recorded reads only the
 * bytes added since its last call and turns each frame into one averaged sample, so the vector
 * grows as the recording does. LongestSilenceMs and SoundMs measure gaps and the length of sound
 * in such vectors.
 */
#include "soundserver.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace testtools {

namespace {

constexpr char kSink[] = "zantortest";

QString socketOf(const QTemporaryDir &dir)
{
    // Server and clients must name the same socket; both the module argument and AddTo build it
    // through here.
    return dir.filePath(QStringLiteral("native"));
}

} // namespace

SoundServer::~SoundServer()
{
    // The recorder is ended first, so it stops before the server it records from goes away.
    for (QProcess *p : {&m_recorder, &m_server}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        // It gets five seconds to exit after terminate, then is killed and given two more.
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
}

bool SoundServer::Start()
{
    // Each missing tool adds a test failure and returns false, leaving it to the caller to stop
    // the test.
    for (const char *tool : {"pulseaudio", "parec", "pactl"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            ADD_FAILURE() << tool << " is not installed (Debian: pulseaudio, pulseaudio-utils)";
            return false;
        }
    if (!m_dir.isValid())
        return false;
    // Everything the server keeps goes in the folder: no user's server or
    // settings are touched.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        env.insert(QString::fromLatin1(name), m_dir.path());
    // With the session bus address gone, the server has no session bus address to reach from its
    // environment.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_server.setProcessEnvironment(env);
    // Output and errors are merged, so a server that never answers can be reported below with
    // everything it printed.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // -n loads no default configuration, so only the two listed modules run. The flags keep it in
    // the foreground with no idle exit, no pid file and no shared memory. The sink runs at kRate
    // in stereo, and the socket takes clients without authentication.
    m_server.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=%1 rate=%2 channels=2")
             .arg(QLatin1String(kSink))
             .arg(kRate),
         QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socketOf(m_dir)});
    if (!m_server.waitForStarted(5000)) {
        ADD_FAILURE() << "pulseaudio did not start";
        return false;
    }
    QProcessEnvironment client = env;
    AddTo(client);
    // A started process is not yet a ready server, so pactl info is retried for up to ten seconds;
    // each try also fails at once if the server has already exited.
    const bool up = QTest::qWaitFor(
        [&] {
            QProcess info;
            info.setProcessEnvironment(client);
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            return m_server.state() == QProcess::Running && info.waitForFinished(3000) &&
                   info.exitCode() == 0;
        },
        10000);
    if (!up) {
        ADD_FAILURE() << "pulseaudio did not answer: " << m_server.readAll().constData();
        return false;
    }
    // Into a file, so that the recording never waits for the test to read it.
    m_recorder.setProcessEnvironment(client);
    // Recorded reads this same file name.
    m_recorder.setStandardOutputFile(m_dir.filePath(QStringLiteral("heard.raw")));
    m_recorder.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=%1.monitor").arg(QLatin1String(kSink)),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                      QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
    if (!m_recorder.waitForStarted(5000)) {
        ADD_FAILURE() << "parec did not start";
        return false;
    }
    // The monitor sends silence while nothing plays: the recording runs.
    if (!QTest::qWaitFor([&] { return !Recorded().empty(); }, 10000)) {
        ADD_FAILURE() << "parec recorded nothing: "
                      << m_recorder.readAllStandardError().constData();
        return false;
    }
    return true;
}

void SoundServer::AddTo(QProcessEnvironment &env) const
{
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socketOf(m_dir));
    env.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("pulse"));
}

const std::vector<double> &SoundServer::Recorded()
{
    QFile file(m_dir.filePath(QStringLiteral("heard.raw")));
    // Each stereo 16-bit frame is 4 bytes, so the seek skips every frame already converted; for
    // example, 1000 samples seek to byte 4000. If the file cannot be opened or is shorter than
    // that, the samples so far come back unchanged.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(m_samples.size()) * 4))
        return m_samples;
    const QByteArray bytes = file.readAll();
    // A partial frame at the end is not converted. The next call seeks by whole frames only, so it
    // reads that frame once it is complete.
    const qsizetype frames = bytes.size() / 4;
    for (qsizetype i = 0; i < frames; ++i) {
        std::int16_t lr[2];
        std::memcpy(lr, bytes.constData() + i * 4, 4);
        // Left plus right is halved, then divided by 32768 to fall within -1 to 1; for example,
        // 16384 and 0 give 0.25.
        m_samples.push_back((double(lr[0]) + double(lr[1])) / 2.0 / 32768.0);
    }
    return m_samples;
}

double LongestSilenceMs(const std::vector<double> &samples, int rate, double threshold)
{
    // first starts past the end and last at 0, so with no loud sample the second loop runs zero
    // times and the result is 0.
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > threshold) {
            first = std::min(first, i);
            last = i;
        }
    std::size_t longest = 0, run = 0;
    // Only quiet runs strictly between the first and last loud samples count, so silence before
    // and after the sound is ignored. At 44100 Hz, a run of 441 quiet samples is 10 ms.
    for (std::size_t i = first; i < last; ++i) {
        run = std::abs(samples[i]) > threshold ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest * 1000.0 / rate;
}

double SoundMs(const std::vector<double> &samples, int rate, double threshold)
{
    // Counts from the first loud sample to the end, trailing silence included. With 88200 samples
    // at 44100 Hz and the first loud one at index 44100, the result is 1000 ms.
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > threshold)
            return (samples.size() - i) * 1000.0 / rate;
    return 0;
}

} // namespace testtools
