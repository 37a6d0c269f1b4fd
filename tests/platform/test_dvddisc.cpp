// DVD-Video files read through libdvdread from an image built here: a PAL DVD
// program stream made by ffmpeg, cut into a title's parts and menus, laid out
// with a UDF tree by genisoimage. A copy whose packs carry the scrambling bits
// stands in for an encrypted title that no decryption library undoes.
#include "platform/drives/disc.h"
#include "platform/drives/dvddisc.h"
#include "support/discimages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <thread>

#include <gtest/gtest.h>

using drives::Disc;
using drives::Reader;

namespace {

constexpr int kPack = 2048;

// The packs of a program stream whose first packet has a PES header get the
// scrambling bits "10" (even key) in that header, as an encrypted disc has them.
QByteArray scramble(QByteArray vob)
{
    int marked = 0;
    for (qsizetype at = 0; at + kPack <= vob.size(); at += kPack) {
        const auto id = quint8(vob[at + 17]);
        if ((id >= 0xC0 && id <= 0xEF) || id == 0xBD) {
            vob[at + 20] = char(quint8(vob[at + 20]) | 0x20);
            ++marked;
        }
    }
    EXPECT_GT(marked, 0);
    return vob;
}

// Reads a byte buffer as a reader does.
class BufferReader final : public Reader
{
public:
    explicit BufferReader(QByteArray data) : data_(std::move(data)) {}
    std::int64_t Read(char *buffer, std::int64_t size) override
    {
        const std::int64_t n = std::min<std::int64_t>(size, data_.size() - pos_);
        std::memcpy(buffer, data_.constData() + pos_, std::size_t(n));
        pos_ += n;
        return n;
    }
    bool Seek(std::int64_t offset) override
    {
        pos_ = offset;
        return true;
    }
    std::int64_t Size() const override { return data_.size(); }

private:
    QByteArray data_;
    std::int64_t pos_ = 0;
};

// A pack of 2048 bytes: an MPEG-2 pack header, then one packet of `id` with
// the given byte after its length (the PES header's flags where it has one).
QByteArray pack(unsigned id, unsigned char flags)
{
    QByteArray p(kPack, '\0');
    const unsigned char head[] = {0,    0,    1,    0xBA, 0x44, 0,
                                  4,    0,    4,    1,    1,    0x89,
                                  0xC3, 0xF8, 0,    0,    1,    static_cast<unsigned char>(id),
                                  0x07, 0xEC, flags};
    std::memcpy(p.data(), head, sizeof head);
    return p;
}

TEST(DvdScrambling, TheFirstPackWithAPesHeaderDecides)
{
    const QByteArray nav = pack(0xBF, 0x00);
    const QByteArray clearVideo = pack(0xE0, 0x80), scrambledVideo = pack(0xE0, 0xA0);
    const QByteArray scrambledAudio = pack(0xBD, 0x90), scrambledMpegAudio = pack(0xC0, 0xB0);
    struct Case
    {
        const char *what;
        QByteArray data;
        bool scrambled;
    };
    const Case cases[] = {
        {"navigation pack, then scrambled video", nav + scrambledVideo, true},
        {"navigation pack, then clear video", nav + clearVideo, false},
        {"clear video before scrambled video", clearVideo + scrambledVideo, false},
        {"scrambled private stream 1 audio", scrambledAudio, true},
        {"scrambled MPEG audio", scrambledMpegAudio, true},
        {"navigation packs only", nav + nav, false},
        {"not a program stream", QByteArray(2 * kPack, '\xA5'), false},
        {"empty", QByteArray(), false},
    };
    for (const Case &c : cases) {
        BufferReader r(c.data);
        EXPECT_EQ(drives::LooksScrambled(r), c.scrambled) << c.what;
        char first = 0;
        EXPECT_EQ(r.Read(&first, 1), c.data.isEmpty() ? 0 : 1) << c.what << ": left at its start";
        if (!c.data.isEmpty()) {
            EXPECT_EQ(first, c.data[0]) << c.what;
        }
    }
}

// A DVD-Video tree: title 1 in two parts with a menu, the disc's first-play
// menu, title 2 scrambled, title 3 with its second part missing. Built as a
// UDF bridge image (what libdvdread reads) and as plain ISO 9660 (which it
// cannot read, so the sectors are read directly).
class DvdImage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString missing = testtools::Missing({"ffmpeg", "genisoimage"});
        if (!missing.isEmpty()) {
            skipReason_ = new QString(missing + " is not installed: no DVD image to read");
            return;
        }
        dir_ = new QTemporaryDir;
        const QString d = dir_->path();
        testtools::Run("ffmpeg",
                       {"-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=duration=2:size=720x576:rate=25", "-f", "lavfi", "-i",
                        "sine=duration=2:sample_rate=48000", "-target", "pal-dvd", "title.vob"},
                       d);
        const QByteArray vob = testtools::ReadFile(d + "/title.vob");
        ASSERT_GT(vob.size(), 40 * kPack);
        ASSERT_EQ(vob.size() % kPack, 0);
        const qsizetype cut = (vob.size() / kPack / 2) * kPack;
        const QString ts = d + "/tree/VIDEO_TS/";
        testtools::WriteFile(ts + "VIDEO_TS.VOB", vob.mid(cut, 12 * kPack));
        testtools::WriteFile(ts + "VTS_01_0.VOB", vob.left(20 * kPack));
        testtools::WriteFile(ts + "VTS_01_1.VOB", vob.left(cut));
        testtools::WriteFile(ts + "VTS_01_2.VOB", vob.mid(cut));
        testtools::WriteFile(ts + "VTS_02_1.VOB", scramble(vob));
        testtools::WriteFile(ts + "VTS_03_1.VOB", vob.left(10 * kPack));
        testtools::WriteFile(ts + "VTS_03_3.VOB", vob.mid(10 * kPack, 10 * kPack));
        testtools::Run("genisoimage",
                       {"-quiet", "-udf", "-V", "ZANTOR_DVD", "-o", "dvd.iso", "tree"}, d);
        testtools::Run("genisoimage", {"-quiet", "-V", "ZANTOR_ISO", "-o", "plain.iso", "tree"}, d);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        if (skipReason_)
            GTEST_SKIP() << skipReason_->toStdString();
    }
    static QString path(const QString &name) { return dir_->filePath(name); }
    static QByteArray vob(const QString &name)
    {
        return testtools::ReadFile(path("tree/VIDEO_TS/" + name));
    }
    static std::int64_t sizeOf(const QString &name)
    {
        const QFileInfo f(path("tree/VIDEO_TS/" + name));
        return f.exists() ? f.size() : -1;
    }

    static QTemporaryDir *dir_;
    static QString *skipReason_;
};
QTemporaryDir *DvdImage::dir_ = nullptr;
QString *DvdImage::skipReason_ = nullptr;

TEST_F(DvdImage, LibdvdreadGivesEachVobItsOwnBytes)
{
    // No sector reader to fall back on: what comes back came from libdvdread.
    const auto volume = drives::MakeDvdVolume(path("dvd.iso"));
    for (const char *name : {"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_0.VOB", "VIDEO_TS.VOB"}) {
        const QByteArray expected = vob(name);
        auto r = drives::OpenDvdVob(volume, QString("VIDEO_TS/") + name, expected.size(), nullptr,
                                    sizeOf);
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->Size(), expected.size()) << name;
        EXPECT_TRUE(testtools::ReadToEnd(*r, 5000) == expected) << name;
    }
}

TEST_F(DvdImage, LibdvdreadRefusesWhatItsTitleStreamDoesNotHold)
{
    const auto volume = drives::MakeDvdVolume(path("dvd.iso"));
    // VTS_03_3 after a missing VTS_03_2 is not in the title's stream.
    EXPECT_FALSE(drives::OpenDvdVob(volume, "VIDEO_TS/VTS_03_3.VOB", sizeOf("VTS_03_3.VOB"),
                                    nullptr, sizeOf));
    // A part that would run past the end of the title's stream.
    EXPECT_FALSE(drives::OpenDvdVob(volume, "VIDEO_TS/VTS_01_2.VOB", sizeOf("VTS_01_2.VOB") + kPack,
                                    nullptr, sizeOf));
    // No UDF tree: libdvdread cannot open the image at all.
    EXPECT_FALSE(drives::OpenDvdVob(drives::MakeDvdVolume(path("plain.iso")),
                                    "VIDEO_TS/VTS_01_1.VOB", sizeOf("VTS_01_1.VOB"), nullptr,
                                    sizeOf));
}

TEST_F(DvdImage, DiscReadsVobsExactlyOnBothImages)
{
    for (const char *image : {"dvd.iso", "plain.iso"}) {
        auto disc = drives::OpenCdioDisc(path(image));
        ASSERT_TRUE(disc) << image;
        for (const char *file : {"VIDEO_TS/VTS_01_1.VOB", "video_ts/vts_01_2.vob",
                                 "VIDEO_TS/VIDEO_TS.VOB", "VIDEO_TS/VTS_03_3.VOB"}) {
            const QByteArray expected = vob(QFileInfo(file).fileName().toUpper());
            auto r = disc->Open(file);
            ASSERT_TRUE(r) << image << " " << file;
            EXPECT_EQ(r->Size(), expected.size()) << image << " " << file;
            EXPECT_TRUE(testtools::ReadToEnd(*r, 3000) == expected) << image << " " << file;
        }
    }
}

TEST_F(DvdImage, SeekLandsAnywhereInATitlesSecondFile)
{
    auto disc = drives::OpenCdioDisc(path("dvd.iso"));
    ASSERT_TRUE(disc);
    auto r = disc->Open("VIDEO_TS/VTS_01_2.VOB");
    ASSERT_TRUE(r);
    const QByteArray expected = vob("VTS_01_2.VOB");
    QByteArray buf(7000, '\0');
    for (const std::int64_t at : {std::int64_t(3 * kPack + 100), std::int64_t(17), std::int64_t(0),
                                  std::int64_t(expected.size() - 5)}) {
        ASSERT_TRUE(r->Seek(at)) << at;
        const std::int64_t n = r->Read(buf.data(), buf.size());
        const QByteArray want = expected.mid(at, buf.size());
        ASSERT_EQ(n, want.size()) << at;
        EXPECT_TRUE(buf.left(n) == want) << at;
    }
    EXPECT_TRUE(r->Seek(expected.size()));
    EXPECT_EQ(r->Read(buf.data(), buf.size()), 0);
    EXPECT_FALSE(r->Seek(expected.size() + 1));
    EXPECT_FALSE(r->Seek(-1));
}

TEST_F(DvdImage, ScrambledTitleIsRefusedOnBothImages)
{
    for (const char *image : {"dvd.iso", "plain.iso"}) {
        auto disc = drives::OpenCdioDisc(path(image));
        ASSERT_TRUE(disc) << image;
        EXPECT_FALSE(disc->Open("VIDEO_TS/VTS_02_1.VOB")) << image;
        EXPECT_TRUE(disc->Open("VIDEO_TS/VTS_01_1.VOB")) << image;
    }
    // Through the drive layer, as the media device asks for it.
    drives::ScopedTable table({{'d', {drives::dtCdRom, path("dvd.iso")}}});
    EXPECT_FALSE(drives::OpenSource("d:\\VIDEO_TS\\VTS_02_1.VOB").ok());
    EXPECT_TRUE(drives::OpenSource("d:\\VIDEO_TS\\VTS_01_1.VOB").ok());
}

TEST_F(DvdImage, TwoTitlesReadAtOnceOnTwoThreads)
{
    auto disc = drives::OpenCdioDisc(path("dvd.iso"));
    ASSERT_TRUE(disc);
    auto a = disc->Open("VIDEO_TS/VTS_01_1.VOB");
    auto b = disc->Open("VIDEO_TS/VTS_01_2.VOB");
    ASSERT_TRUE(a && b);
    QByteArray gotA, gotB;
    for (int round = 0; round < 5; ++round) {
        a->Seek(0);
        b->Seek(0);
        std::thread other([&] { gotB = testtools::ReadToEnd(*b, 2048); });
        gotA = testtools::ReadToEnd(*a, 1000);
        other.join();
        ASSERT_TRUE(gotA == vob("VTS_01_1.VOB")) << round;
        ASSERT_TRUE(gotB == vob("VTS_01_2.VOB")) << round;
    }
}

} // namespace
