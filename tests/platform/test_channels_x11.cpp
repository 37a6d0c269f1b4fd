// Audio channels switched by command strings, measured on what the engine
// writes: a stereo clip, and an audio CD, with a different tone on each side
// are played into a WAV file and the energy of each tone is read on each
// output channel.
#include "platform/drives/audiodisc.h"
#include "platform/mci/mci.h"
#include "support/wavtones.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kLeftTone = 440, kRightTone = 1000;

using testtools::Wav;

class ChannelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        clip = dir.filePath("tones.wav");
        // 440 Hz on the left, 1000 Hz on the right, amplitude 1/8 each.
        const int made = QProcess::execute(
            "ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-filter_complex",
                       "sine=frequency=440:duration=1:sample_rate=48000[l];"
                       "sine=frequency=1000:duration=1:sample_rate=48000[r];"
                       "[l][r]join=inputs=2:channel_layout=stereo",
                       clip});
        ASSERT_EQ(made, 0) << "ffmpeg could not make the clip";
    }

    void TearDown() override
    {
        qunsetenv("ZANTOR_AO_FILE");
        mci::setChannelsForNewDevices({});
    }

    // Opens the clip (or with `cdAudio`, the disc in d:) with its sound going
    // to out, runs whileOpen (given the device), plays it to the end and
    // closes it.
    Wav playInto(const QString &out, const std::function<void(MCIDEVICEID)> &whileOpen = {},
                 bool cdAudio = false)
    {
        qputenv("ZANTOR_AO_FILE", QFile::encodeName(out));
        const QByteArray name = QFile::encodeName(clip);
        MCI_OPEN_PARMS open;
        open.lpstrElementName = name.constData();
        open.lpstrDeviceType = "CDAudio";
        EXPECT_EQ(mciSendCommand(0, MCI_OPEN,
                                 MCI_WAIT | (cdAudio ? MCI_OPEN_TYPE : MCI_OPEN_ELEMENT), &open),
                  0u);
        if (!open.wDeviceID)
            return {};
        if (whileOpen)
            whileOpen(open.wDeviceID);
        MCI_STATUS_PARMS mode;
        mode.dwItem = MCI_STATUS_MODE;
        MCI_PLAY_PARMS play;
        EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_PLAY, 0, &play), 0u);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, &mode);
                return mode.dwReturn == MCI_MODE_STOP;
            },
            15000));
        MCI_GENERIC_PARMS close;
        EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_CLOSE, MCI_WAIT, &close), 0u);
        return testtools::ReadWav(out);
    }

    static void send(const std::vector<const char *> &strings)
    {
        for (const char *s : strings)
            EXPECT_EQ(mciSendString(s), 0u) << s;
    }

    // Each output carries the expected tone (0: none) and not the other.
    static void expectTones(const Wav &wav, double onLeft, double onRight)
    {
        ASSERT_GT(wav.rate, 0);
        ASSERT_EQ(wav.channels.size(), 2u) << "not a stereo WAV";
        // Measured away from the clip's edges.
        const size_t samples = wav.channels[0].size();
        ASSERT_GT(samples, size_t(wav.rate) * 3 / 4);
        const size_t from = wav.rate / 4, to = samples - wav.rate / 10;
        const double expected[] = {onLeft, onRight};
        for (int side = 0; side < 2; ++side) {
            for (double tone : {kLeftTone, kRightTone}) {
                const double a =
                    testtools::ToneAmplitude(wav.channels[side], wav.rate, tone, from, to);
                if (tone == expected[side])
                    EXPECT_GT(a, 0.08) << "side " << side << " tone " << tone;
                else
                    EXPECT_LT(a, 0.005) << "side " << side << " tone " << tone;
            }
        }
    }

    QString output() { return dir.filePath(QString("out%1.wav").arg(outputs++)); }

    QTemporaryDir dir;
    QString clip;
    int outputs = 0;
};

const std::vector<const char *> kLeftOnly = {"set all  audio all off", "set all audio left on"};
const std::vector<const char *> kRightOnly = {"set all  audio all off", "set all audio right on"};
const std::vector<const char *> kBoth = {"set all audio all on"};

TEST_F(ChannelsTest, TheChannelLeftOnIsHeardOnBothOutputsAndTheOtherNowhere)
{
    const struct
    {
        const char *name;
        std::vector<const char *> before, during; // sent with no device open, then to it
        // Tones expected on the left and the right output (0: none).
        double onLeft, onRight;
    } cases[] = {
        // What the channel key sends.
        {"left only", {}, kLeftOnly, kLeftTone, kLeftTone},
        {"right only", {}, kRightOnly, kRightTone, kRightTone},
        {"both again", kLeftOnly, kBoth, kLeftTone, kRightTone},
        // Chosen while nothing was open: the device opened next starts with it.
        {"left chosen before the open", kLeftOnly, {}, kLeftTone, kLeftTone},
        {"off then on",
         {},
         {"set all audio all off", "set all  audio all on"},
         kLeftTone,
         kRightTone},
        {"none", {}, {"set all audio left off", "set all audio right off"}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mci::setChannelsForNewDevices({});
        send(c.before);
        expectTones(playInto(output(), [&](MCIDEVICEID) { send(c.during); }), c.onLeft, c.onRight);
    }
}

TEST_F(ChannelsTest, TheChoiceHoldsForEachFileOpenedAfterItUntilChanged)
{
    {
        SCOPED_TRACE("left chosen while the first file plays");
        expectTones(playInto(output(), [](MCIDEVICEID) { send(kLeftOnly); }), kLeftTone, kLeftTone);
    }
    {
        SCOPED_TRACE("the next file, a new device");
        expectTones(playInto(output()), kLeftTone, kLeftTone);
    }
    {
        SCOPED_TRACE("a string for one device changes that device only");
        expectTones(playInto(output(),
                             [](MCIDEVICEID id) {
                                 const std::string one =
                                     "set " + std::to_string(id) + " audio all on";
                                 EXPECT_EQ(mciSendString(one.c_str()), 0u);
                             }),
                    kLeftTone, kRightTone);
        expectTones(playInto(output()), kLeftTone, kLeftTone);
    }
    {
        SCOPED_TRACE("both chosen between files");
        send(kBoth);
        expectTones(playInto(output()), kLeftTone, kRightTone);
    }
}

// An audio CD image of one 1.2 s track with the left tone on the left and
// the right tone on the right (CD samples: 16-bit little-endian stereo at
// 44.1 kHz); returns its cue sheet.
QString makeStereoDisc(const QString &dir)
{
    constexpr int kFrames = 90 * 588; // 90 sectors of 588 stereo samples
    QByteArray bin(kFrames * 4, '\0');
    auto *out = reinterpret_cast<uchar *>(bin.data());
    for (int i = 0; i < kFrames; ++i) {
        const double t = double(i) / 44100;
        qToLittleEndian(qint16(std::lround(4096 * std::sin(2 * M_PI * kLeftTone * t))),
                        out + 4 * i);
        qToLittleEndian(qint16(std::lround(4096 * std::sin(2 * M_PI * kRightTone * t))),
                        out + 4 * i + 2);
    }
    QFile data(dir + QStringLiteral("/stereo.bin"));
    QFile cue(dir + QStringLiteral("/stereo.cue"));
    if (!data.open(QIODevice::WriteOnly) || data.write(bin) != bin.size() ||
        !cue.open(QIODevice::WriteOnly))
        return {};
    cue.write("FILE \"stereo.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    return cue.fileName();
}

// The CD audio device plays through the engine too: the channels chosen
// before it opened are the ones heard.
TEST_F(ChannelsTest, AnAudioCdOpensWithTheChannelsChosen)
{
    const QString cue = makeStereoDisc(dir.path());
    ASSERT_FALSE(cue.isEmpty());
    drives::ScopedTable table({{'d', {drives::dtCdRom, cue}}});
    const struct
    {
        const char *name;
        std::vector<const char *> before;
        double onLeft, onRight;
    } cases[] = {
        {"both", kBoth, kLeftTone, kRightTone},
        {"left only", kLeftOnly, kLeftTone, kLeftTone},
        {"right only", kRightOnly, kRightTone, kRightTone},
        {"none", {"set all audio all off"}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mci::setChannelsForNewDevices({});
        send(c.before);
        expectTones(playInto(output(), {}, true), c.onLeft, c.onRight);
    }
}

} // namespace
