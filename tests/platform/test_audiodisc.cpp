// Audio discs in the drive layer: the test audio CD image (three 3 s tracks of
// 440, 660 and 880 Hz with CD-Text) as drive d:, its tracks as "TrackNN.cda"
// files read as WAV, and the WAV reader over a disc that fails to read.
#include "platform/drives/audiodisc.h"
#include "platform/drives/cdioaudio.h"
#include "support/discimages.h"
#include "support/media.h"
#include "support/wavtones.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr std::int32_t kTrackSectors = 3 * drives::kSectorsPerSecond;

drives::Table audioCdAsD()
{
    return {{'d', {drives::dtCdRom, testmedia::path("audiocd.cue")}}};
}

TEST(AudioDisc, TheTracksShowInTheRootAndReadAsWaveFilesOfTheirTone)
{
    drives::ScopedTable table(audioCdAsD());
    EXPECT_EQ(drives::ListFiles(QStringLiteral("d:\\"), QStringLiteral("*.CDA")),
              (QStringList{"Track01.cda", "Track02.cda", "Track03.cda"}));
    EXPECT_TRUE(drives::DirectoryExists(QStringLiteral("d:\\")));
    EXPECT_TRUE(drives::FileExists(QStringLiteral("d:/TRACK02.CDA")));
    EXPECT_FALSE(drives::FileExists(QStringLiteral("d:\\Track04.cda")));
    EXPECT_FALSE(drives::DirectoryExists(QStringLiteral("d:\\MPEGAV")));

    const double tones[] = {440, 660, 880};
    for (int t = 1; t <= 3; ++t) {
        SCOPED_TRACE(t);
        drives::Source source = drives::OpenSource(QStringLiteral("d:\\") + drives::CdaName(t));
        ASSERT_TRUE(source.reader);
        EXPECT_EQ(source.reader->Size(), drives::kWaveHeaderBytes + std::int64_t(kTrackSectors) *
                                                                        drives::kAudioSectorBytes);
        // Odd-sized reads cross the header and the sector bounds.
        const QByteArray wave = testtools::ReadToEnd(*source.reader, 1000);
        const testtools::Wav wav = testtools::ParseWav(wave);
        ASSERT_EQ(wav.rate, 44100);
        ASSERT_EQ(wav.mono.size(), std::size_t(3 * 44100));
        for (double tone : tones) {
            const double a = testtools::ToneAmplitude(wav, tone);
            if (tone == tones[t - 1])
                EXPECT_GT(a, 0.05) << tone;
            else
                EXPECT_LT(a, 0.005) << tone;
        }
        // The samples are the image's own bytes for that track.
        QFile bin(testmedia::path("audiocd.bin"));
        ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
        const QByteArray image = bin.readAll();
        EXPECT_EQ(wave.mid(drives::kWaveHeaderBytes),
                  image.mid(qsizetype(t - 1) * kTrackSectors * drives::kAudioSectorBytes,
                            qsizetype(kTrackSectors) * drives::kAudioSectorBytes));
        // A seek back reads the same bytes again.
        ASSERT_TRUE(source.reader->Seek(drives::kWaveHeaderBytes + 5000));
        QByteArray again(3000, '\0');
        EXPECT_EQ(source.reader->Read(again.data(), again.size()), 3000);
        EXPECT_EQ(again, wave.mid(drives::kWaveHeaderBytes + 5000, 3000));
    }
}

TEST(AudioDisc, TheTableOfContentsCarriesTheCdTextAndGivesTheVolumeItsSerial)
{
    drives::ScopedTable table(audioCdAsD());
    const auto disc = drives::DriveAudioDisc('D');
    ASSERT_TRUE(disc);
    const drives::AudioToc &toc = disc->Toc();
    EXPECT_EQ(toc.title, QStringLiteral("Test Tones"));
    EXPECT_EQ(toc.performer, QStringLiteral("Zantor Test Band"));
    ASSERT_EQ(toc.tracks.size(), 3u);
    const char *titles[] = {"Low Tone", "Middle Tone", "High Tone"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toc.tracks[i].number, i + 1);
        EXPECT_EQ(toc.tracks[i].start, i * kTrackSectors);
        EXPECT_EQ(toc.tracks[i].sectors, kTrackSectors);
        EXPECT_TRUE(toc.tracks[i].audio);
        EXPECT_EQ(toc.tracks[i].title, QLatin1String(titles[i]));
    }
    EXPECT_EQ(toc.tracks[1].performer, QStringLiteral("Guest Player"));

    // An audio CD has no file system, yet the disc monitor must see it.
    drives::VolumeInfo info;
    ASSERT_TRUE(drives::GetVolumeInformation(QStringLiteral("d:\\"), info));
    EXPECT_EQ(info.serial, drives::TocSerial(toc));
    EXPECT_NE(info.serial, 0u);
    // Another disc (one track shorter) is told apart.
    drives::AudioToc other = toc;
    other.tracks.pop_back();
    EXPECT_NE(drives::TocSerial(other), info.serial);

    // A Super Video CD image (data tracks only) and an empty drive have none.
    table.SetBacking('d', {drives::dtCdRom, testmedia::path("svcd.cue")});
    EXPECT_TRUE(drives::DirectoryExists(QStringLiteral("d:\\MPEG2")));
    EXPECT_FALSE(drives::DriveAudioDisc('d'));
    EXPECT_TRUE(drives::ListFiles(QStringLiteral("d:\\"), QStringLiteral("*.CDA")).isEmpty());
    table.SetBacking('d', {drives::dtCdRom, QString()});
    EXPECT_FALSE(drives::DriveAudioDisc('d'));
}

// A video CD with an audio track after its video: both show, and the volume
// is the video CD's.
TEST(AudioDisc, AMixedDiscShowsItsVideoFoldersAndItsAudioTrack)
{
    if (const QString missing = testtools::Missing({"ffmpeg", "vcdimager"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(testtools::MakeVideoCd(dir.path(), 1, 2));
    QFile bin(dir.filePath(QStringLiteral("disc.bin")));
    ASSERT_TRUE(bin.open(QIODevice::Append));
    const std::int64_t start = bin.size() / drives::kAudioSectorBytes;
    QFile audio(testmedia::path("audiocd.bin"));
    ASSERT_TRUE(audio.open(QIODevice::ReadOnly));
    bin.write(audio.read(qint64(kTrackSectors) * drives::kAudioSectorBytes));
    bin.close();
    QFile cue(dir.filePath(QStringLiteral("disc.cue")));
    ASSERT_TRUE(cue.open(QIODevice::Append | QIODevice::Text));
    cue.write(QStringLiteral("  TRACK 03 AUDIO\n    INDEX 01 %1:%2:%3\n")
                  .arg(start / 4500, 2, 10, QLatin1Char('0'))
                  .arg(start / 75 % 60, 2, 10, QLatin1Char('0'))
                  .arg(start % 75, 2, 10, QLatin1Char('0'))
                  .toLatin1());
    cue.close();

    drives::ScopedTable table({{'d', {drives::dtCdRom, cue.fileName()}}});
    EXPECT_TRUE(drives::DirectoryExists(QStringLiteral("d:\\MPEGAV")));
    EXPECT_EQ(drives::ListFiles(QStringLiteral("d:\\"), QStringLiteral("*.CDA")),
              QStringList{QStringLiteral("Track03.cda")});
    drives::VolumeInfo info;
    ASSERT_TRUE(drives::GetVolumeInformation(QStringLiteral("d:\\"), info));
    EXPECT_NE(info.label, QByteArray("Audio CD"));
    drives::Source source = drives::OpenSource(QStringLiteral("d:\\Track03.cda"));
    ASSERT_TRUE(source.reader);
    const testtools::Wav wav = testtools::ParseWav(testtools::ReadToEnd(*source.reader, 65536));
    EXPECT_GT(testtools::ToneAmplitude(wav, 440), 0.05);
    EXPECT_GT(testtools::ToneShare(wav, 440), 0.9) << "not the track's clean tone";
    EXPECT_FALSE(drives::OpenSource(QStringLiteral("d:\\Track02.cda")).reader)
        << "the video track is no audio track";
}

// Each track runs to the next, the last to the lead-out; on a disc of two
// sessions the first session's last track ends at that session's lead-out,
// 11,400 sectors before the second session's first track.
TEST(AudioDisc, TrackLengthsEndAtTheNextTrackOrTheirSessionsLeadOut)
{
    using drives::detail::TocEntry;
    const struct
    {
        const char *what;
        std::vector<TocEntry> entries;
        std::int32_t leadout, lastSession;
        std::vector<std::int32_t> sectors; // empty: no table
    } cases[] = {
        {"one session of audio", {{1, 0, true}, {2, 1000, true}}, 3000, 0, {1000, 2000}},
        {"an Enhanced CD",
         {{1, 0, true}, {2, 1000, true}, {3, 3000 + 11400, false}},
         20000,
         3000 + 11400,
         {1000, 2000, 20000 - 14400}},
        {"a data track first, in one session",
         {{1, 0, false}, {2, 5000, true}},
         8000,
         0,
         {5000, 3000}},
        {"a session start the table does not reach", {{1, 0, true}}, 3000, 5000, {3000}},
        {"tracks out of order", {{1, 0, true}, {2, 3000, true}, {3, 2000, true}}, 9000, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto tracks = drives::detail::TrackSpans(c.entries, c.leadout, c.lastSession);
        ASSERT_EQ(tracks.size(), c.sectors.size());
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            EXPECT_EQ(tracks[i].number, c.entries[i].number);
            EXPECT_EQ(tracks[i].start, c.entries[i].start);
            EXPECT_EQ(tracks[i].sectors, c.sectors[i]) << "track " << i + 1;
            EXPECT_EQ(tracks[i].audio, c.entries[i].audio);
        }
    }
}

TEST(AudioDisc, TrackFileNames)
{
    const struct
    {
        const char *name;
        int track;
    } cases[] = {{"Track01.cda", 1}, {"track7.CDA", 7},   {"TRACK99.cda", 99}, {"Track100.cda", 0},
                 {"Track01.wav", 0}, {"xTrack01.cda", 0}, {"Track.cda", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(drives::CdaTrack(QLatin1String(c.name)), c.track) << c.name;
    EXPECT_EQ(drives::CdaName(3), QStringLiteral("Track03.cda"));
    EXPECT_EQ(drives::CdaName(12), QStringLiteral("Track12.cda"));
}

// A disc of one data track and one audio track whose sector 20 cannot be read,
// and which records every read.
struct FlakyDisc
{
    std::vector<std::pair<std::int32_t, unsigned>> reads;
    std::shared_ptr<drives::AudioDisc> make()
    {
        drives::AudioToc toc;
        toc.tracks = {{1, 0, 10, false, {}, {}}, {2, 10, 90, true, {}, {}}};
        return std::make_shared<drives::AudioDisc>(
            toc, [this](std::int32_t first, unsigned count, unsigned char *out) {
                reads.emplace_back(first, count);
                if (first <= 20 && first + std::int32_t(count) > 20)
                    return false;
                for (unsigned i = 0; i < count * drives::kAudioSectorBytes; ++i)
                    out[i] = 0x11;
                return true;
            });
    }
};

TEST(AudioDisc, TheWaveReaderReadsAFewSectorsAtATimeAndPlaysWhatFailsAsSilence)
{
    FlakyDisc flaky;
    const auto reader = drives::AudioWaveReader(flaky.make(), 0, 100);
    const QByteArray wave = testtools::ReadToEnd(*reader, 4096);
    ASSERT_EQ(wave.size(), drives::kWaveHeaderBytes + 100 * drives::kAudioSectorBytes);
    const auto sector = [&](int s) {
        return wave.mid(drives::kWaveHeaderBytes + s * drives::kAudioSectorBytes,
                        drives::kAudioSectorBytes);
    };
    const QByteArray silence(drives::kAudioSectorBytes, '\0');
    const QByteArray sound(drives::kAudioSectorBytes, '\x11');
    for (int s = 0; s < 100; ++s) {
        // The data track and the bad sector are silent; the rest is read.
        EXPECT_EQ(sector(s), s < 10 || s == 20 ? silence : sound) << s;
    }
    std::set<std::int32_t> asked;
    for (const auto &[first, count] : flaky.reads) {
        EXPECT_LE(count, 16u) << "a large read at " << first;
        EXPECT_GE(first, 10) << "the data track was read as audio";
        asked.insert(first);
    }
    // The bad sector was asked for alone after its chunk failed.
    EXPECT_TRUE(asked.count(20));
}

} // namespace
