// Discs read by sectors from images built here: ISO 9660 images made with
// genisoimage and a two-track video CD made with vcdimager from generated
// MPEG-1 clips. Volume facts are checked against the image's own bytes.
#include "platform/drives/disc.h"
#include "support/discimages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using drives::Disc;
using drives::Reader;
using drives::VolumeInfo;

namespace {

// Bytes that differ at every offset, so a read from the wrong place shows.
QByteArray pattern(int size, int seed)
{
    // A xorshift generator: its state starts at a fixed constant plus the seed, and each byte is
    // the state's low byte after one step. The same seed gives the same bytes, which lets other
    // tests rebuild a file's content to find it in an image.
    QByteArray b(size, Qt::Uninitialized);
    std::uint32_t x = 2463534242u + std::uint32_t(seed);
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = char(x);
    }
    return b;
}

// The checksum rule written out again, over sectors of `sectorSize` bytes whose
// user data starts at `dataOffset`: the descriptor with the highest type code
// from sector 16 up to the terminator.
struct Expected
{
    // Zero, with an empty descriptor, when no volume descriptor is found.
    std::uint32_t serial = 0;
    QByteArray descriptor;
};
Expected expectedVolume(const QByteArray &image, int sectorSize, int dataOffset)
{
    Expected e;
    int best = -1;
    // Walks descriptors from sector 16. It stops at a short read, at a sector without "CD001" in
    // bytes 1 to 5, or at a type of 255. Only a strictly higher type replaces the one kept, so the
    // first of equal types wins.
    for (int s = 16;; ++s) {
        // qsizetype keeps the byte offset from overflowing int on a large image.
        const QByteArray d = image.mid(qsizetype(s) * sectorSize + dataOffset, 2048);
        if (d.size() < 2048 || d.mid(1, 5) != "CD001" || quint8(d[0]) == 255)
            break;
        if (quint8(d[0]) > best) {
            best = quint8(d[0]);
            e.descriptor = d;
        }
    }
    // Byte i goes into sum i % 4, and each sum wraps at 256. The sums are then packed with sum 0
    // as the top byte.
    quint8 s[4] = {0, 0, 0, 0};
    for (int i = 0; i < e.descriptor.size(); ++i)
        s[i % 4] = quint8(s[i % 4] + quint8(e.descriptor[i]));
    e.serial = quint32(s[0]) << 24 | quint32(s[1]) << 16 | quint32(s[2]) << 8 | s[3];
    return e;
}

// Keeps either the folders or the files and sorts them, so the checks do not depend on the order
// of the listing.
QStringList names(const QList<Disc::Entry> &entries, bool folders)
{
    QStringList out;
    for (const auto &e : entries)
        if (e.folder == folders)
            out << e.name;
    out.sort();
    return out;
}

TEST(CdioDisc, DescriptorSerialSumsBytesIntoFourWrappingSums)
{
    struct Case
    {
        std::vector<std::pair<int, unsigned char>> bytes;
        std::uint32_t serial;
    };
    // Each case sets a few bytes of a zeroed descriptor. Offsets 2044 to 2047 fall on sums 0 to 3,
    // since 2044 % 4 is 0. In the fourth case 0xF0 + 0x20 + 0x01 at offsets 0, 4 and 8 all land on
    // sum 0. In the last case the two 0x80s, at offsets 3 and 2047, both land on sum 3 and wrap to
    // 0, leaving only 0xFF in sum 1.
    const Case cases[] = {
        {{}, 0x00000000},
        {{{0, 0x12}, {1, 0x34}, {2, 0x56}, {3, 0x78}}, 0x12345678},
        {{{2044, 0x01}, {2045, 0x02}, {2046, 0x03}, {2047, 0x04}}, 0x01020304},
        {{{0, 0xF0}, {4, 0x20}, {8, 0x01}}, 0x11000000}, // 0x111 wraps to 0x11
        {{{3, 0x80}, {2047, 0x80}, {1, 0xFF}}, 0x00FF0000},
    };
    for (const Case &c : cases) {
        unsigned char d[2048] = {};
        for (auto [at, value] : c.bytes)
            d[at] = value;
        EXPECT_EQ(drives::DescriptorSerial(d), c.serial) << std::hex << c.serial;
    }
}

// Two ISO 9660 images of one tree: plain (names in mixed case) and with a
// Joliet tree beside it.
class CdioIso : public ::testing::Test
{
protected:
    // Builds the images once for the whole suite. When genisoimage is absent, the reason is kept
    // and SetUp skips every test.
    static void SetUpTestSuite()
    {
        const QString missing = testtools::Missing({"genisoimage"});
        if (!missing.isEmpty()) {
            skipReason_ = new QString(missing + " is not installed: no ISO 9660 images to read");
            return;
        }
        dir_ = new QTemporaryDir;
        // The tree holds names in mixed case, a file without an extension, a 150001-byte file that
        // spans many sectors, a nested file, an empty folder and secret.txt, which -hidden marks
        // hidden.
        const QString tree = dir_->filePath("tree");
        testtools::WriteFile(tree + "/Readme.txt", "hello disc\n");
        testtools::WriteFile(tree + "/NOEXT", "x");
        testtools::WriteFile(tree + "/MpegAv/AvSeq01.Dat", pattern(150001, 1));
        testtools::WriteFile(tree + "/Sub/Deep/File.bin", pattern(2048, 2));
        testtools::WriteFile(tree + "/secret.txt", "hidden");
        QDir().mkpath(tree + "/Empty");
        const QStringList common = {"-quiet", "-l", "-allow-lowercase", "-hidden", "secret.txt"};
        testtools::Run("genisoimage",
                       common + QStringList{"-V", "Zantor Disc Label", "-o", "plain.iso", tree},
                       dir_->path());
        testtools::Run("genisoimage",
                       common + QStringList{"-J", "-V", "Joliet Vol", "-o", "joliet.iso", tree},
                       dir_->path());
        // A third image with a UDF bridge beside the ISO 9660 tree.
        testtools::Run("genisoimage",
                       common + QStringList{"-udf", "-V", "Bridge", "-o", "udf.iso", tree},
                       dir_->path());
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
    static QString path(const char *name) { return dir_->filePath(name); }

    static QTemporaryDir *dir_;
    static QString *skipReason_;
};
QTemporaryDir *CdioIso::dir_ = nullptr;
QString *CdioIso::skipReason_ = nullptr;

TEST_F(CdioIso, VolumeLabelAndSerialFollowTheHighestDescriptor)
{
    struct Case
    {
        const char *image;
        int chosenType;
        QByteArray label;
        QByteArray fileSystem;
        std::uint32_t componentLength;
    };
    // The Joliet descriptor (type 2) wins over the primary one; its label is
    // UCS-2. A UDF bridge keeps the ISO 9660 descriptor but names UDF.
    const Case cases[] = {{"plain.iso", 1, "Zantor Disc", "CDFS", 110},
                          {"joliet.iso", 2, "Joliet Vol", "CDFS", 110},
                          {"udf.iso", 1, "Bridge", "UDF", 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image);
        const auto disc = drives::OpenCdioDisc(path(c.image));
        ASSERT_TRUE(disc);
        // The expected serial and descriptor come from the image's own bytes, with 2048-byte
        // sectors and the data at offset 0 of each.
        const Expected e = expectedVolume(testtools::ReadFile(path(c.image)), 2048, 0);
        ASSERT_EQ(quint8(e.descriptor[0]), c.chosenType);
        VolumeInfo info;
        // Preset so that a label left unset would not pass as empty.
        info.label = "stale";
        ASSERT_TRUE(disc->Volume(info));
        EXPECT_EQ(info.serial, e.serial);
        EXPECT_NE(info.serial, 0u);
        EXPECT_EQ(info.label, c.label);
        EXPECT_EQ(info.fileSystem, c.fileSystem);
        EXPECT_EQ(info.componentLength, c.componentLength);
    }
}

TEST_F(CdioIso, ListsFoldersAsTheDiscSpellsThemAndMatchesWithoutCase)
{
    for (const char *image : {"plain.iso", "joliet.iso", "udf.iso"}) {
        SCOPED_TRACE(image);
        const auto disc = drives::OpenCdioDisc(path(image));
        ASSERT_TRUE(disc);
        bool found = false;
        // The root is listed with found set to false first, so a true result must come from the
        // disc.
        const auto root = disc->Entries("", &found);
        EXPECT_TRUE(found);
        EXPECT_EQ(names(root, true), (QStringList{"Empty", "MpegAv", "Sub"}));
        EXPECT_EQ(names(root, false), (QStringList{"NOEXT", "Readme.txt", "secret.txt"}));
        for (const auto &e : root)
            EXPECT_EQ(e.hidden, e.name == "secret.txt") << e.name.toStdString();

        // Case and leading or trailing slashes in a path must not matter.
        const auto deep = disc->Entries("sub/DEEP", &found);
        EXPECT_TRUE(found);
        EXPECT_EQ(names(deep, false), QStringList{"File.bin"});

        const auto empty = disc->Entries("/EMPTY/", &found);
        EXPECT_TRUE(found);
        EXPECT_TRUE(empty.isEmpty());
        for (const char *missing : {"Nowhere", "Readme.txt", "Sub/Deep/File.bin/x"}) {
            // found is preset to true, so each lookup must clear it. That includes naming a file
            // as a folder.
            found = true;
            EXPECT_TRUE(disc->Entries(missing, &found).isEmpty()) << missing;
            EXPECT_FALSE(found) << missing;
        }
        // Open refuses folders and missing files but accepts a file name in any case.
        EXPECT_FALSE(disc->Open("Sub"));
        EXPECT_FALSE(disc->Open("Sub/Deep/Missing.bin"));
        EXPECT_TRUE(disc->Open("readme.TXT"));
        EXPECT_TRUE(disc->Open("noext"));
    }
}

TEST_F(CdioIso, ReaderYieldsTheFileInAnyStepAndSeeks)
{
    const QByteArray content = pattern(150001, 1); // crosses sectors and read chunks
    const auto disc = drives::OpenCdioDisc(path("plain.iso"));
    ASSERT_TRUE(disc);
    const auto reader = disc->Open("MPEGAV/avseq01.dat");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Size(), content.size());
    // Steps smaller than, equal to and larger than a sector, plus one larger than the whole file.
    for (int step : {777, 2048, 65536, 200000}) {
        ASSERT_TRUE(reader->Seek(0));
        EXPECT_EQ(testtools::ReadToEnd(*reader, step), content) << step;
    }
    // Includes a seek to the last byte of a sector and one 3 bytes before the end, where mid
    // yields only 3 bytes.
    for (qsizetype at : {qsizetype(0), qsizetype(2047), qsizetype(65537), content.size() - 3}) {
        ASSERT_TRUE(reader->Seek(at));
        char buf[10];
        const auto n = reader->Read(buf, sizeof buf);
        EXPECT_EQ(QByteArray(buf, qsizetype(n)), content.mid(at, 10)) << at;
    }
    // Seeking exactly to the end is allowed and then reads 0 bytes. Past the end or before the
    // start is refused.
    EXPECT_TRUE(reader->Seek(content.size()));
    char c;
    EXPECT_EQ(reader->Read(&c, 1), 0);
    EXPECT_FALSE(reader->Seek(content.size() + 1));
    EXPECT_FALSE(reader->Seek(-1));
}

// Reads a file through to its end; true when the reader reported the fault
// (an error, or fewer bytes than its size).
bool readStopsShort(Reader &r)
{
    // The buffer holds exactly Size bytes, so a reader that gives more is capped. With a size of 0
    // the loop never runs and the result is false.
    QByteArray buf(int(r.Size()), '\0');
    std::int64_t total = 0, n = 0;
    // The loop stops when the buffer is full, or when Read gives 0 or less.
    while (total < buf.size() && (n = r.Read(buf.data() + total, buf.size() - total)) > 0)
        total += n;
    return n == -1 || total < r.Size();
}

TEST_F(CdioIso, TruncatedImageGivesErrorsNotCrashes)
{
    const QByteArray image = testtools::ReadFile(path("plain.iso"));
    // Cut where the root folder starts: the descriptors are there, the
    // folders and files are not.
    const auto rootLsn = qFromLittleEndian<quint32>(image.constData() + 16 * 2048 + 156 + 2);
    const QString noRoot = dir_->filePath("noroot.iso");
    testtools::WriteFile(noRoot, image.left(qsizetype(rootLsn) * 2048));
    const auto disc = drives::OpenCdioDisc(noRoot);
    ASSERT_TRUE(disc);
    bool found = true;
    EXPECT_TRUE(disc->Entries("", &found).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_FALSE(disc->Open("Readme.txt"));
    VolumeInfo info;
    // The descriptors lie before the cut, so the volume facts still read.
    EXPECT_TRUE(disc->Volume(info));

    // Cut inside the big file: its reader stops short or with an error.
    const qsizetype big = image.indexOf(pattern(150001, 1).left(64));
    ASSERT_GT(big, 0);
    const QString half = dir_->filePath("half.iso");
    testtools::WriteFile(half, image.left(big + 70000));
    const auto halfDisc = drives::OpenCdioDisc(half);
    ASSERT_TRUE(halfDisc);
    const auto reader = halfDisc->Open("MpegAv/AvSeq01.Dat");
    ASSERT_TRUE(reader);
    EXPECT_TRUE(readStopsShort(*reader));
}

TEST(CdioDiscErrors, UnreadableImagesGiveNoDisc)
{
    QTemporaryDir dir;
    const auto file = [&](const char *name, const QByteArray &data) {
        testtools::WriteFile(dir.filePath(name), data);
        return dir.filePath(name);
    };
    // Written first so that junk.cue below names a data file that exists but holds noise.
    file("junk.bin", pattern(40 * 2352, 9)); // a cue sheet over sectors of noise
    // None of these may give a disc: empty and tiny files, noise, zeros, cue sheets naming a
    // missing or noisy data file, a missing path, a folder and an empty path.
    const QString cases[] = {
        file("empty.iso", {}),
        file("short.iso", "CD001"),
        file("garbage.iso", pattern(40 * 2048, 7)),
        file("zeros.iso", QByteArray(40 * 2048, '\0')),
        file("nobin.cue",
             "FILE \"missing.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"),
        file("garbage.cue", pattern(300, 8)),
        file("junk.cue",
             "FILE \"junk.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"),
        dir.filePath("absent.iso"),
        dir.path(),
        QString(),
    };
    for (const QString &p : cases)
        EXPECT_FALSE(drives::OpenCdioDisc(p)) << p.toStdString();
}

TEST(CdioDiscErrors, MediaChangeIsAskedOnlyOfDevices)
{
    QTemporaryDir dir;
    testtools::WriteFile(dir.filePath("a.iso"), "x");
    using drives::MediaChange;
    // A plain file or folder reports no change.
    EXPECT_EQ(drives::DeviceMediaChange(dir.filePath("a.iso")), MediaChange::No);
    EXPECT_EQ(drives::DeviceMediaChange(dir.path()), MediaChange::No);
    // A device that cannot answer says so; a path that is gone has changed.
    EXPECT_EQ(drives::DeviceMediaChange("/dev/null"), MediaChange::Unknown);
    EXPECT_EQ(drives::DeviceMediaChange("/dev/zantor-no-such-drive"), MediaChange::Yes);
}

// A video CD 2.0 image of two generated clips.
class CdioVcd : public ::testing::Test
{
protected:
    // Builds one video CD for the suite, and needs both ffmpeg and vcdimager. Without them every
    // test is skipped.
    static void SetUpTestSuite()
    {
        const QString missing = testtools::Missing({"ffmpeg", "vcdimager"});
        if (!missing.isEmpty()) {
            skipReason_ = new QString(missing + " is not installed: no video CD image to read");
            return;
        }
        dir_ = new QTemporaryDir;
        testtools::MakeVideoCd(dir_->path(), 2, 2);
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
    static QString path(const char *name) { return dir_->filePath(name); }

    static QTemporaryDir *dir_;
    static QString *skipReason_;
};
QTemporaryDir *CdioVcd::dir_ = nullptr;
QString *CdioVcd::skipReason_ = nullptr;

TEST_F(CdioVcd, ACueSheetNamedOtherThanItsDataFileOpens)
{
    // The sheet names disc.bin; libcdio alone would look for "Other name.bin".
    const QString sheet = path("Other name.cue");
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(sheet);
    ASSERT_TRUE(QFile::copy(path("disc.cue"), sheet));
    const auto disc = drives::OpenCdioDisc(sheet);
    ASSERT_TRUE(disc);
    VolumeInfo info;
    EXPECT_TRUE(disc->Volume(info));
    bool found = false;
    disc->Entries(QStringLiteral("MPEGAV"), &found);
    EXPECT_TRUE(found);
    const auto track = disc->Open(QStringLiteral("MPEGAV/AVSEQ01.DAT"));
    ASSERT_TRUE(track);
    char head[4] = {};
    EXPECT_EQ(track->Read(head, 4), 4);
    // The first 4 bytes of the track are an MPEG pack start code.
    EXPECT_EQ(QByteArray(head, 4), QByteArray("\x00\x00\x01\xBA", 4));
}

// The sheet as Windows tools write it: in UTF-16 with its mark (either byte
// order), naming its data file by the ripping machine's path in capitals.
TEST_F(CdioVcd, ACueSheetInUtf16NamingAWindowsPathOpens)
{
    QFile original(path("disc.cue"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(original.readAll());
    // The data file is renamed to an absolute Windows path in capitals. The assertion after it
    // confirms that the replacement took place.
    text.replace(QStringLiteral("\"disc.bin\""), QStringLiteral("\"C:\\VCD\\DISC.BIN\""));
    ASSERT_TRUE(text.contains(QStringLiteral("C:\\VCD")));
    const std::pair<const char *, QByteArray> forms[] = {
        {"UTF-16LE", "\xFF\xFE"}, {"UTF-16BE", "\xFE\xFF"}, {"UTF-8", "\xEF\xBB\xBF"}};
    // The same sheet path is rewritten for each form, in its encoding and with its byte order
    // mark.
    for (const auto &[encoding, mark] : forms) {
        SCOPED_TRACE(encoding);
        QStringEncoder encoder(encoding);
        const QString sheet = path("windows.cue");
        ASSERT_TRUE(testtools::WriteFile(sheet, mark + encoder.encode(text)));
        const auto disc = drives::OpenCdioDisc(sheet);
        ASSERT_TRUE(disc);
        VolumeInfo info;
        EXPECT_TRUE(disc->Volume(info));
        bool found = false;
        disc->Entries(QStringLiteral("MPEGAV"), &found);
        EXPECT_TRUE(found);
    }
}

TEST_F(CdioVcd, ListsTheMpegTracks)
{
    const auto disc = drives::OpenCdioDisc(path("disc.cue"));
    ASSERT_TRUE(disc);
    bool found = false;
    EXPECT_TRUE(names(disc->Entries("", &found), true).contains("MPEGAV"));
    // The folder is named in lower case here; its files are listed as the disc spells them.
    EXPECT_EQ(names(disc->Entries("mpegav", &found), false),
              (QStringList{"AVSEQ01.DAT", "AVSEQ02.DAT"}));
    EXPECT_TRUE(found);
}

TEST_F(CdioVcd, VolumeFromTheModeTwoDescriptor)
{
    const auto disc = drives::OpenCdioDisc(path("disc.cue"));
    ASSERT_TRUE(disc);
    // Mode 2 raw sectors: 12 sync, 4 header and 8 subheader bytes before the data.
    const Expected e = expectedVolume(testtools::ReadFile(path("disc.bin")), 2352, 24);
    ASSERT_EQ(e.descriptor.size(), 2048);
    VolumeInfo info;
    ASSERT_TRUE(disc->Volume(info));
    EXPECT_EQ(info.serial, e.serial);
    // The label must match the 11 bytes from offset 40 of the descriptor, trimmed.
    EXPECT_EQ(info.label, e.descriptor.mid(40, 11).trimmed());
    EXPECT_EQ(info.label, "VIDEOCD");
    EXPECT_EQ(info.fileSystem, "CDFS");
}

TEST_F(CdioVcd, TrackReadsAsTheMpegProgramStream)
{
    const auto disc = drives::OpenCdioDisc(path("disc.cue"));
    ASSERT_TRUE(disc);
    const std::pair<const char *, const char *> tracks[] = {{"MPEGAV/AVSEQ01.DAT", "clip1.mpg"},
                                                            {"mpegav/avseq02.dat", "clip2.mpg"}};
    for (auto [track, clipFile] : tracks) {
        SCOPED_TRACE(track);
        const QByteArray clip = testtools::ReadFile(path(clipFile));
        const auto reader = disc->Open(track);
        ASSERT_TRUE(reader);
        // The track's size is a whole number of 2324-byte packs.
        EXPECT_EQ(reader->Size() % 2324, 0);
        const QByteArray all = testtools::ReadToEnd(*reader, 10000);
        ASSERT_EQ(all.size(), reader->Size());
        // The clips were muxed in 2324-byte packs: the track gives them back
        // whole, without subheaders, EDC or the empty margin sectors.
        EXPECT_TRUE(all.startsWith(QByteArray("\x00\x00\x01\xBA", 4)));
        EXPECT_TRUE(all == clip) << all.size() << " bytes against " << clip.size();

        // Seeks to byte 1, into the sixth pack, and 5 bytes before the end, where fewer than 64
        // bytes remain.
        for (std::int64_t at : {std::int64_t(1), std::int64_t(2324 * 5 + 17), reader->Size() - 5}) {
            ASSERT_TRUE(reader->Seek(at));
            char buf[64];
            const auto n = reader->Read(buf, sizeof buf);
            EXPECT_EQ(QByteArray(buf, qsizetype(n)), all.mid(at, 64)) << at;
        }
    }
}

// The engine reads on its own thread while the UI thread lists and polls the
// same disc.
TEST_F(CdioVcd, TrackReadsOnAnotherThreadWhileTheDiscIsListed)
{
    const auto disc = drives::OpenCdioDisc(path("disc.cue"));
    ASSERT_TRUE(disc);
    const auto reader = disc->Open("MPEGAV/AVSEQ01.DAT");
    ASSERT_TRUE(reader);
    const QByteArray clip = testtools::ReadFile(path("clip1.mpg"));
    VolumeInfo first;
    ASSERT_TRUE(disc->Volume(first));

    // Only the reading thread writes wrongReads. It is read after join, and done is atomic, so the
    // polling loop can see it.
    std::atomic<bool> done = false;
    int wrongReads = 0;
    std::thread engine([&] {
        // Reads the whole clip 40 times over while the main thread keeps polling.
        for (int round = 0; round < 40; ++round) {
            reader->Seek(0);
            if (testtools::ReadToEnd(*reader, 4096) != clip)
                ++wrongReads;
        }
        done = true;
    });
    int wrongLists = 0, polls = 0;
    while (!done) {
        bool found = false;
        VolumeInfo info;
        // Each poll must list both tracks and read the same serial as before the thread started.
        if (disc->Entries("MPEGAV", &found).size() != 2 || !disc->Volume(info) ||
            info.serial != first.serial)
            ++wrongLists;
        ++polls;
    }
    engine.join();
    EXPECT_EQ(wrongReads, 0);
    EXPECT_EQ(wrongLists, 0) << "of " << polls;
}

TEST_F(CdioVcd, TruncatedBinReadsShortOrFails)
{
    // Cut the image in the middle of the second track's MPEG sectors.
    const QByteArray bin = testtools::ReadFile(path("disc.bin"));
    const QString cut = dir_->filePath("cut");
    QDir().mkpath(cut);
    // 900 raw sectors hold track 1 whole and stop inside track 2's MPEG sectors.
    testtools::WriteFile(cut + "/disc.bin", bin.left(qsizetype(2352) * 900));
    // The sheet is copied beside the cut image, so it finds the shortened disc.bin there.
    testtools::WriteFile(cut + "/disc.cue", testtools::ReadFile(path("disc.cue")));
    const auto disc = drives::OpenCdioDisc(cut + "/disc.cue");
    ASSERT_TRUE(disc);
    const auto first = disc->Open("MPEGAV/AVSEQ01.DAT");
    ASSERT_TRUE(first);
    // Track 1 lies wholly before the cut and must read in full; track 2 must stop short or fail.
    EXPECT_FALSE(readStopsShort(*first));
    const auto second = disc->Open("MPEGAV/AVSEQ02.DAT");
    ASSERT_TRUE(second);
    EXPECT_TRUE(readStopsShort(*second));
}

} // namespace
