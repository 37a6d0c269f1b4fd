// An album of audio files under a cue sheet, read as an audio CD: where its
// tracks lie, and its sectors sample for sample as the files hold them.
#include "platform/drives/audiodisc.h"
#include "platform/drives/cuealbum.h"
#include "platform/drives/disc.h"
#include "support/discimages.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

constexpr int kSpf = drives::kFramesPerSector; // 588

drives::CueTrack at(int number, int file, qint32 start)
{
    drives::CueTrack t;
    t.number = number;
    t.file = file;
    t.start = start;
    return t;
}

struct Span
{
    int number;
    std::int32_t start, sectors;
    bool operator==(const Span &) const = default;
};

std::vector<Span> spans(const drives::AudioToc &toc)
{
    std::vector<Span> out;
    for (const drives::AudioTrack &t : toc.tracks)
        out.push_back({t.number, t.start, t.sectors});
    return out;
}

TEST(CueAlbum, TracksLieWhereTheirIndexOnePutsThemOnTheFilesLaidEndToEnd)
{
    const struct
    {
        const char *name;
        std::vector<drives::CueTrack> tracks;
        std::vector<std::int64_t> fileFrames;
        std::vector<Span> expected;
    } cases[] = {
        // One file; track 2's pre-gap (its INDEX 00) is the end of track 1.
        {"one file",
         {at(1, 0, 0), at(2, 0, 300), at(3, 0, 500)},
         {700 * kSpf},
         {{1, 0, 300}, {2, 300, 200}, {3, 500, 200}}},
        // The last track runs to the file's end, its last part-sector included.
        {"a file's end inside a sector",
         {at(1, 0, 0), at(2, 0, 100)},
         {150 * kSpf + 7},
         {{1, 0, 100}, {2, 100, 51}}},
        // A file a track: each starts where the files before it end, at the
        // nearest sector; a pre-gap at the head of a file ends the track before.
        {"a file a track",
         {at(1, 0, 0), at(2, 1, 150), at(3, 2, 0)},
         {100 * kSpf + 100, 400 * kSpf, 50 * kSpf},
         {{1, 0, 250}, {2, 250, 250}, {3, 500, 51}}},
        // Track 1 after a hidden pre-gap; a start past its file's end and a
        // track without INDEX 01 are left out.
        {"untrue starts",
         {at(1, 0, 150), at(2, 0, 900), at(3, -1, -1)},
         {600 * kSpf},
         {{1, 150, 450}}},
    };
    for (const auto &c : cases) {
        drives::CueSheet sheet;
        sheet.tracks = QList<drives::CueTrack>(c.tracks.begin(), c.tracks.end());
        EXPECT_EQ(spans(drives::detail::AlbumToc(sheet, c.fileFrames)), c.expected) << c.name;
    }
}

// 16-bit stereo samples no two sectors of which are alike, as a WAV file.
QByteArray pcm(std::int64_t frames, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray out(qsizetype(frames * 4), Qt::Uninitialized);
    for (char &c : out)
        c = char(random());
    return out;
}

QByteArray wav(const QByteArray &samples)
{
    const auto le32 = [](std::uint32_t v) {
        const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return QByteArray(bytes, 4);
    };
    const QByteArray fmt = QByteArray("\x01\x00\x02\x00", 4) + le32(44100) + le32(44100 * 4) +
                           QByteArray("\x04\x00\x10\x00", 4);
    return "RIFF" + le32(std::uint32_t(36 + samples.size())) + "WAVEfmt " + le32(16) + fmt +
           "data" + le32(std::uint32_t(samples.size())) + samples;
}

// Each format that keeps every sample, one file for the album and a file a
// track (a track's file need not fill whole sectors): the disc's sectors, read
// in any order, are the files' samples one after the other.
TEST(CueAlbum, ItsSectorsAreTheFilesSamplesWhereverTheyAreRead)
{
    if (const QString missing = testtools::Missing({"ffmpeg"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    const std::pair<const char *, QStringList> formats[] = {
        {"wav", {}}, {"flac", {}}, {"wv", {"-c:a", "wavpack"}}};
    const std::vector<std::int64_t> layouts[] = {{900 * kSpf + 123}, {300 * kSpf + 77, 250 * kSpf}};
    for (const auto &[suffix, codec] : formats) {
        for (const auto &lengths : layouts) {
            SCOPED_TRACE(std::string(suffix) + ", files: " + std::to_string(lengths.size()));
            QTemporaryDir dir;
            QByteArray all;
            QByteArray cue = "REM a made-up album\nTITLE \"Album\"\n";
            for (std::size_t i = 0; i < lengths.size(); ++i) {
                const QByteArray samples = pcm(lengths[i], unsigned(i + 1));
                all += samples;
                const QString name = QStringLiteral("part%1.").arg(i) + suffix;
                ASSERT_TRUE(testtools::WriteFile(dir.filePath("in.wav"), wav(samples)));
                ASSERT_TRUE(testtools::Run(
                    "ffmpeg",
                    QStringList{"-hide_banner", "-loglevel", "error", "-y", "-i", "in.wav"} +
                        codec + QStringList{name},
                    dir.path()));
                cue += "FILE \"" + name.toUtf8() + "\" WAVE\n";
                cue += QByteArray("  TRACK 0") + char('1' + i) + " AUDIO\n";
                cue += "    INDEX 01 00:00:00\n";
            }
            // A second track inside the first file, with a pre-gap before it.
            const qsizetype after = cue.indexOf("INDEX 01 00:00:00\n") + 18;
            cue.insert(after, "  TRACK 09 AUDIO\n    INDEX 00 00:02:00\n    INDEX 01 00:02:10\n");
            ASSERT_TRUE(testtools::WriteFile(dir.filePath("album.cue"), cue));

            const auto disc = drives::OpenCdioDisc(dir.filePath("album.cue"));
            ASSERT_TRUE(disc);
            const auto audio = disc->Audio();
            ASSERT_TRUE(audio);
            const auto &tracks = audio->Toc().tracks;
            ASSERT_GE(tracks.size(), 2u);
            EXPECT_EQ(tracks[1].number, 9);
            EXPECT_EQ(tracks[1].start, 160);
            const std::int32_t sectors = tracks.back().start + tracks.back().sectors;
            EXPECT_EQ(sectors, (all.size() / 4 + kSpf - 1) / kSpf);

            // Runs of sectors in turn, then across the files, back and on again.
            std::vector<std::pair<std::int32_t, unsigned>> reads;
            for (std::int32_t s = 0; s < 40; s += 8)
                reads.push_back({s, 8});
            for (std::int32_t s : {sectors - 3, 290, 5, sectors / 2, 299, 300, 301, 12, 160})
                reads.push_back({s, 3});
            for (const auto &[first, count] : reads) {
                std::vector<unsigned char> got(count * drives::kAudioSectorBytes, 0xAA);
                ASSERT_TRUE(audio->Read(first, count, got.data())) << first;
                QByteArray expected =
                    all.mid(qsizetype(first) * drives::kAudioSectorBytes, qsizetype(got.size()));
                expected.append(qsizetype(got.size()) - expected.size(), '\0'); // past the end
                EXPECT_TRUE(std::memcmp(got.data(), expected.constData(), got.size()) == 0)
                    << "sectors from " << first;
            }
        }
    }
}

// A rip as a Windows ripper left it, packed into FLAC since: a sheet in
// Windows-1252 naming WAV files under the ripping machine's folders, and a
// mixed-mode disc's data track that was never ripped. The disc is its audio
// tracks, named as the sheet names them.
TEST(CueAlbum, AWindowsRipOfAMixedModeDiscPlaysItsAudioTracks)
{
    if (const QString missing = testtools::Missing({"ffmpeg"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(testtools::WriteFile(dir.filePath("in.wav"), wav(pcm(200 * kSpf, 1))));
    ASSERT_TRUE(testtools::Run("ffmpeg",
                               {"-hide_banner", "-loglevel", "error", "-y", "-i", "in.wav",
                                QStringLiteral("02 Señorita.flac")},
                               dir.path()));
    ASSERT_TRUE(
        testtools::WriteFile(dir.filePath(QStringLiteral("03 Noël.wav")), wav(pcm(150 * kSpf, 2))));
    QStringEncoder cp1252("windows-1252");
    const QByteArray sheet = cp1252.encode(
        QStringLiteral("PERFORMER \"Beyoncé\"\r\nTITLE \"Café\"\r\n"
                       "FILE \"C:\\Rips\\Café\\data.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n"
                       "    INDEX 01 00:00:00\r\n"
                       "FILE \"C:\\Rips\\Café\\02 Señorita.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n"
                       "    TITLE \"Señorita\"\r\n    INDEX 01 00:00:00\r\n"
                       "FILE \"C:\\Rips\\Café\\03 Noël.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n"
                       "    TITLE \"Noël\"\r\n    INDEX 01 00:00:00\r\n"));
    ASSERT_TRUE(testtools::WriteFile(dir.filePath("album.cue"), sheet));

    const auto disc = drives::OpenCdioDisc(dir.filePath("album.cue"));
    ASSERT_TRUE(disc);
    const auto audio = disc->Audio();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->Toc().title, QStringLiteral("Café"));
    EXPECT_EQ(audio->Toc().performer, QStringLiteral("Beyoncé"));
    EXPECT_EQ(spans(audio->Toc()), (std::vector<Span>{{2, 0, 200}, {3, 200, 150}}));
    ASSERT_EQ(audio->Toc().tracks.size(), 2u);
    EXPECT_EQ(audio->Toc().tracks[0].title, QStringLiteral("Señorita"));
    EXPECT_EQ(audio->Toc().tracks[1].title, QStringLiteral("Noël"));
    QStringList shown;
    for (const drives::Disc::Entry &e : disc->Entries(QStringLiteral("/"), nullptr))
        shown << e.name;
    EXPECT_EQ(shown, (QStringList{"Track02.cda", "Track03.cda"}));
}

// The engine reads the playing track and, about a second before its end,
// begins on the track cued after it; the rest of the first follows, then the
// second goes on. Read that way, every boundary of an album of several
// files (tracks far inside a file, a track that runs from one file into the
// next) gives the same sound as the album read straight through: in a format
// whose seeks land only near the place asked for (MP3), the join would
// otherwise be heard.
TEST(CueAlbum, ATrackCuedAheadJoinsTheOneBeforeSampleForSample)
{
    if (const QString missing = testtools::Missing({"ffmpeg"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    constexpr std::int32_t kAhead = 75, kChunk = 16; // sectors: a second, a read
    for (const char *suffix : {"mp3", "flac"}) {
        SCOPED_TRACE(suffix);
        QTemporaryDir dir;
        // A tone in two files of 20 s and 10 s.
        for (const auto &[name, seconds] : {std::pair{"one", 20}, std::pair{"two", 10}})
            ASSERT_TRUE(testtools::Run(
                "ffmpeg",
                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                 QStringLiteral("sine=frequency=440:duration=%1:sample_rate=44100").arg(seconds),
                 "-ac", "2",
                 QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(suffix))},
                dir.path()));
        const QByteArray type = QByteArray(suffix) == "mp3" ? "MP3" : "WAVE";
        ASSERT_TRUE(testtools::WriteFile(dir.filePath("album.cue"),
                                         "FILE \"one." + QByteArray(suffix) + "\" " + type +
                                             "\n"
                                             "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                             "  TRACK 02 AUDIO\n    INDEX 01 00:08:00\n"
                                             "  TRACK 03 AUDIO\n    INDEX 01 00:14:40\n"
                                             "FILE \"two." +
                                             QByteArray(suffix) + "\" " + type +
                                             "\n"
                                             "  TRACK 04 AUDIO\n    INDEX 01 00:03:00\n"
                                             "  TRACK 05 AUDIO\n    INDEX 01 00:06:20\n"));
        const auto straight = drives::OpenCdioDisc(dir.filePath("album.cue"));
        const auto cued = drives::OpenCdioDisc(dir.filePath("album.cue"));
        ASSERT_TRUE(straight && straight->Audio() && cued && cued->Audio());
        const auto &tracks = cued->Audio()->Toc().tracks;
        ASSERT_EQ(tracks.size(), 5u);
        const std::int32_t end = tracks.back().start + tracks.back().sectors;

        const auto read = [](drives::AudioDisc &disc, std::int32_t first, std::int32_t count,
                             QByteArray &into) {
            std::vector<unsigned char> got(std::size_t(count) * drives::kAudioSectorBytes);
            EXPECT_TRUE(disc.Read(first, unsigned(count), got.data())) << first;
            std::memcpy(into.data() + qsizetype(first) * drives::kAudioSectorBytes, got.data(),
                        got.size());
        };
        QByteArray expected(qsizetype(end) * drives::kAudioSectorBytes, '\0');
        for (std::int32_t s = 0; s < end; s += kChunk)
            read(*straight->Audio(), s, std::min(kChunk, end - s), expected);

        // Each track read on from where the cue of the next began on it.
        QByteArray heard(expected.size(), '\0');
        std::int32_t next = tracks[0].start; // where the playing track reads on
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const std::int32_t trackEnd = tracks[i].start + tracks[i].sectors;
            const std::int32_t cueAt = std::max(next, trackEnd - kAhead);
            for (; next < cueAt; next += std::min(kChunk, cueAt - next))
                read(*cued->Audio(), next, std::min(kChunk, cueAt - next), heard);
            std::int32_t nextTrack = trackEnd;
            if (i + 1 < tracks.size()) // the cued track's first read
                read(*cued->Audio(), nextTrack, kChunk, heard), nextTrack += kChunk;
            for (; next < trackEnd; next += std::min(kChunk, trackEnd - next))
                read(*cued->Audio(), next, std::min(kChunk, trackEnd - next), heard);
            next = nextTrack;
        }
        for (std::size_t i = 1; i < tracks.size(); ++i) {
            const qsizetype at = qsizetype(tracks[i].start) * drives::kAudioSectorBytes;
            const qsizetype span = 2 * kChunk * drives::kAudioSectorBytes;
            EXPECT_TRUE(heard.mid(at - span, 2 * span) == expected.mid(at - span, 2 * span))
                << "the join into track " << tracks[i].number << " differs";
        }
        EXPECT_TRUE(heard == expected);
    }
}

TEST(CueAlbum, AnAudioFileThatIsMissingOrNoSoundMakesNoDisc)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testtools::WriteFile(dir.filePath("noise.flac"), QByteArray(4096, 'x')));
    for (const char *file : {"missing.flac", "noise.flac"}) {
        const QString cue = dir.filePath("album.cue");
        ASSERT_TRUE(testtools::WriteFile(cue, "FILE \"" + QByteArray(file) +
                                                  "\" WAVE\n  TRACK 01 AUDIO\n"
                                                  "    INDEX 01 00:00:00\n"));
        EXPECT_FALSE(drives::OpenCdioDisc(cue)) << file;
    }
}

} // namespace
