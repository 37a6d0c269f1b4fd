// The drive layer over a fake table: letters and spellings, names and patterns
// matched without regard to case, listing rules, readers, volume facts of a
// folder drive and the machine's own table.
#include "platform/drives/drives.h"
#include "platform/drives/table.h"
#include "platform/mci/mci.h"
#include "support/discimages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

namespace {

using drives::Backing;
using drives::ScopedTable;

// The fixture's folder holds the disc folders and images that drive letters are mapped onto with
// ScopedTable.
class Drives : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // cleanPath drops doubled and trailing slashes, so paths built here compare equal to what the
    // drive layer returns.
    QString path(const QString &name) const { return QDir::cleanPath(dir.filePath(name)); }

    QString write(const QString &name, const QByteArray &content = "x")
    {
        const QString file = path(name);
        testtools::WriteFile(file, content);
        return file;
    }

    // The path is returned whether or not mkpath worked; the EXPECT reports a failure.
    QString folder(const QString &name)
    {
        EXPECT_TRUE(QDir().mkpath(path(name)));
        return path(name);
    }

    // A disc of every layout: video CD tracks in two spellings, a hidden file,
    // a folder and a pipe that look like tracks, a DVD folder, root videos.
    QString makeDisc(const QString &name)
    {
        write(name + "/MPEGAV/AVSEQ01.DAT", "track one");
        write(name + "/MPEGAV/avseq02.dat");
        // A dot name is hidden, and SUB.DAT below is a folder and pipe.dat a named pipe. All three
        // match *.DAT by name, and ListFiles must leave them out.
        write(name + "/MPEGAV/.hidden.dat");
        write(name + "/MPEGAV/notes.txt");
        folder(name + "/MPEGAV/SUB.DAT");
        EXPECT_EQ(::mkfifo(QFile::encodeName(path(name + "/MPEGAV/pipe.dat")).constData(), 0600),
                  0);
        write(name + "/VIDEO_TS/VTS_01_1.VOB");
        write(name + "/VIDEO_TS/video_ts.vob");
        write(name + "/VIDEO_TS/VTS_01_0.VOB");
        folder(name + "/EMPTY");
        write(name + "/b.asf");
        write(name + "/C.avi");
        write(name + "/a.AVI");
        return path(name);
    }

    QTemporaryDir dir;
};

TEST_F(Drives, NamesOnADiscMatchInAnySpellingAndCaseButNeverLeaveIt)
{
    // Only d: is mapped. outside.dat sits beside the disc folder, one level above its root, to
    // catch paths that climb out.
    ScopedTable table({{'d', {drives::dtCdRom, makeDisc("vcd")}}});
    write("outside.dat");
    // FileExists is expected true for folders too, so every folder row has both true. Letter and
    // name case don't matter, either slash works, and . and .. are resolved, with .. stopping at
    // the drive's root. So d:\..\outside.dat misses the file beside the disc, while d:\..\.. is
    // the root itself.
    struct Case
    {
        const char *path;
        bool file;
        bool folder;
    } cases[] = {
        {"d:\\MPEGAV\\AVSEQ01.DAT", true, false},
        {"D:/mpegav/avseq01.dat", true, false},
        {"d:\\MpegAv/AVSEQ02.DAT", true, false},
        {"d:\\MPEGAV\\.\\..\\mpegav\\avseq02.dat", true, false},
        {"d:\\MPEGAV", true, true},
        {"d:\\mpegav\\", true, true},
        {"d:\\", true, true},
        {"d:", true, true},
        {"d:\\empty", true, true},
        {"d:\\MPEGAV\\AVSEQ03.DAT", false, false},
        {"d:\\missing", false, false},
        {"d:\\..\\outside.dat", false, false},
        {"d:\\..\\..", true, true}, // held at the root
        {"e:\\MPEGAV\\AVSEQ01.DAT", false, false},
        {"e:\\", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(drives::FileExists(c.path), c.file) << c.path;
        EXPECT_EQ(drives::DirectoryExists(c.path), c.folder) << c.path;
    }
}

TEST_F(Drives, ListsPlainVisibleFilesByPatternsSortedWithoutRegardToCase)
{
    const QString disc = makeDisc("vcd");
    ScopedTable table({{'d', {drives::dtCdRom, disc}}});
    // Patterns are split on ';' with spaces trimmed, and an empty pattern string lists nothing.
    // "*.*" brings in notes.txt but not the hidden file. Names come sorted without regard to case:
    // video_ts.vob precedes VTS_01_0.VOB because i sorts before t.
    struct Case
    {
        QString folder;
        const char *patterns;
        QStringList names;
    } cases[] = {
        {"d:\\MPEGAV", "*.DAT", {"AVSEQ01.DAT", "avseq02.dat"}},
        {"D:/mpegav/", "*.dat", {"AVSEQ01.DAT", "avseq02.dat"}},
        {"d:\\MPEGAV", "AVSEQ0?.DAT", {"AVSEQ01.DAT", "avseq02.dat"}},
        {"d:\\MPEGAV", "*.*", {"AVSEQ01.DAT", "avseq02.dat", "notes.txt"}},
        {"d:\\MPEGAV", " *.TXT ; *02* ", {"avseq02.dat", "notes.txt"}},
        {"d:\\MPEGAV", "", {}},
        {"d:\\VIDEO_TS", "*.VOB", {"video_ts.vob", "VTS_01_0.VOB", "VTS_01_1.VOB"}},
        {"d:\\", "*.AVI;*.ASF", {"a.AVI", "b.asf", "C.avi"}},
        {"d:\\EMPTY", "*.DAT", {}},
        {"d:\\MISSING", "*.DAT", {}},
        {"e:\\", "*.*", {}},
        // A Linux folder follows the same rules.
        {disc + "/MPEGAV", "*.DAT", {"AVSEQ01.DAT", "avseq02.dat"}},
        {disc, "*.avi;*.asf", {"a.AVI", "b.asf", "C.avi"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(drives::ListFiles(c.folder, c.patterns), c.names)
            << c.folder.toStdString() << " " << c.patterns;
}

TEST_F(Drives, DriveTypesAndTheFirstOpticalDriveFollowTheTable)
{
    // e: and f: have no path: a drive with nothing in it still has its type.
    ScopedTable table({{'c', {drives::dtFixed, "/"}},
                       {'e', {drives::dtCdRom, {}}},
                       {'f', {drives::dtRemovable, {}}},
                       {'g', {drives::dtCdRom, path("g")}}});
    // Only a drive's root names a type. An unmapped letter, a folder on a drive, an empty string
    // and a Linux path all give dtNoRoot.
    const std::pair<const char *, int> cases[] = {
        {"c:\\", drives::dtFixed},  {"E:\\", drives::dtCdRom},        {"e:/", drives::dtCdRom},
        {"e:", drives::dtCdRom},    {"f:\\", drives::dtRemovable},    {"d:\\", drives::dtNoRoot},
        {"z:\\", drives::dtNoRoot}, {"e:\\MPEGAV", drives::dtNoRoot}, {"", drives::dtNoRoot},
        {"/", drives::dtNoRoot},
    };
    for (const auto &[root, type] : cases)
        EXPECT_EQ(drives::GetDriveType(root), type) << root;
    // e: comes before g: although e: has no medium; the first optical letter counts, whatever is
    // in it.
    EXPECT_EQ(drives::FirstOpticalDrive(), 'e');

    // A table with no dtCdRom entry gives 0.
    ScopedTable none({{'c', {drives::dtFixed, "/"}}, {'d', {drives::dtRemovable, {}}}});
    EXPECT_EQ(drives::FirstOpticalDrive(), 0);
}

TEST_F(Drives, JoinPathKeepsEachKindOfPathsOwnSlash)
{
    // Each row holds the base, the name and the result. A drive-letter base without a trailing
    // slash gets a backslash, a base using '/' keeps '/', and an empty base leaves the name alone.
    const char *cases[][3] = {
        {"d:\\MPEGAV", "AVSEQ01.DAT", "d:\\MPEGAV\\AVSEQ01.DAT"},
        {"d:\\", "A.AVI", "d:\\A.AVI"},
        {"d:", "A.AVI", "d:\\A.AVI"},
        {"d:/mpegav/", "x.dat", "d:/mpegav/x.dat"},
        {"/tmp/disc", "x.dat", "/tmp/disc/x.dat"},
        {"/", "x.dat", "/x.dat"},
        {"", "x.dat", "x.dat"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(drives::JoinPath(c[0], c[1]), QString(c[2])) << c[0];
}

TEST_F(Drives, SourcesAreLinuxPathsOrReadersAsTheBackingAsks)
{
    const QString disc = makeDisc("vcd");
    // d: is a folder disc and e: the same folder with its third field set, which makes the layer
    // hand out a reader instead of a path.
    ScopedTable table({{'c', {drives::dtFixed, "/"}},
                       {'d', {drives::dtCdRom, disc}},
                       {'e', {drives::dtCdRom, disc, true}}});

    // A folder disc hands out the real path, spelled as on disc.
    drives::Source local = drives::OpenSource("D:/mpegav/avseq01.dat");
    EXPECT_EQ(local.local, disc + "/MPEGAV/AVSEQ01.DAT");
    EXPECT_FALSE(local.reader);
    // c: is the root file system, and names there keep their case.
    EXPECT_EQ(drives::OpenSource("c:" + QString(disc).replace('/', '\\') + "\\b.asf").local,
              disc + "/b.asf");
    // Unlike the disc drives, c: doesn't fold case, so B.ASF is not found.
    EXPECT_FALSE(drives::OpenSource("c:" + disc + "/B.ASF").ok());
    // A Linux path with no drive letter opens as itself.
    EXPECT_EQ(drives::OpenSource(disc + "/b.asf").local, disc + "/b.asf");

    // Read through: the same file as a reader.
    drives::Source through = drives::OpenSource("e:\\MPEGAV\\AVSEQ01.DAT");
    ASSERT_TRUE(through.reader);
    EXPECT_TRUE(through.local.isEmpty());
    drives::Reader &reader = *through.reader;
    // "track one" is 9 bytes. Reading 5 gives "track", and seeking to 6 steps past the space to
    // "one".
    EXPECT_EQ(reader.Size(), 9);
    char buffer[16] = {};
    EXPECT_EQ(reader.Read(buffer, 5), 5);
    EXPECT_EQ(QByteArray(buffer, 5), "track");
    ASSERT_TRUE(reader.Seek(6));
    // A read past the end returns only the 3 bytes left, then 0 at the end of the file.
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "one");
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 0);
    // A negative offset is refused.
    EXPECT_FALSE(reader.Seek(-1));

    // A missing file on either kind of drive, a folder, an unmapped letter and a missing Linux
    // path all fail.
    for (const char *missing :
         {"d:\\MPEGAV\\AVSEQ09.DAT", "e:\\MPEGAV\\AVSEQ09.DAT", "e:\\MPEGAV", "f:\\A.AVI"})
        EXPECT_FALSE(drives::OpenSource(missing).ok()) << missing;
    EXPECT_FALSE(drives::OpenSource(path("nothing.avi")).ok());
}

TEST_F(Drives, AFolderDriveReportsItsVolumeAndAnEmptyDriveNone)
{
    ScopedTable table({{'d', {drives::dtCdRom, makeDisc("my video disc")}},
                       {'e', {drives::dtCdRom, {}}},
                       {'f', {drives::dtCdRom, path("not yet")}}});
    drives::VolumeInfo info;
    ASSERT_TRUE(drives::GetVolumeInformation("D:/", info));
    // The folder name is upper-cased and cut to 11 characters, so "my video disc" becomes "MY
    // VIDEO DI".
    EXPECT_EQ(info.label, "MY VIDEO DI");
    EXPECT_EQ(info.fileSystem, "CDFS");
    EXPECT_EQ(info.componentLength, 255u);
    // Only non-zero is required here; how the serial behaves is checked in the next test.
    EXPECT_NE(info.serial, 0u);

    // e: has no path, f:'s path doesn't exist yet, g: isn't mapped, and d:\MPEGAV is not a root.
    for (const char *root : {"e:\\", "f:\\", "g:\\", "d:\\MPEGAV"}) {
        // It is filled with non-zero values so the checks below show a failed call clears every
        // field.
        drives::VolumeInfo empty{"LABEL", 42, 255, 16384, "FAT"};
        EXPECT_FALSE(drives::GetVolumeInformation(root, empty)) << root;
        EXPECT_TRUE(empty.label.isEmpty() && empty.fileSystem.isEmpty()) << root;
        EXPECT_EQ(empty.serial + empty.componentLength + empty.flags, 0u) << root;
    }
    // An empty optical drive is still an optical drive.
    EXPECT_EQ(drives::GetDriveType("f:\\"), drives::dtCdRom);
}

TEST_F(Drives, TheSerialStaysAcrossPollsAndChangesWithTheMedium)
{
    // slot is d:'s path and starts out missing. Disc folders are linked in and out of it to insert
    // and remove media.
    const QString one = makeDisc("one");
    const QString two = makeDisc("two");
    const QString slot = path("slot");
    ScopedTable table({{'d', {drives::dtCdRom, slot}}});
    const auto serial = [] {
        drives::VolumeInfo info;
        return drives::GetVolumeInformation("d:\\", info) ? info.serial : 0u;
    };

    EXPECT_EQ(serial(), 0u);
    // The folder appears at the drive's path: a disc went in.
    ASSERT_TRUE(QFile::link(one, slot));
    const std::uint32_t first = serial();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(serial(), first);
    EXPECT_TRUE(drives::FileExists("d:\\MPEGAV\\AVSEQ01.DAT"));

    // Swapped for another folder between two polls.
    ASSERT_TRUE(QFile::remove(slot));
    ASSERT_TRUE(QFile::link(two, slot));
    const std::uint32_t second = serial();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);

    // Files added to its top level or renamed there leave it the same disc.
    write("two/c.avi");
    ASSERT_TRUE(QFile::rename(path("two/b.asf"), path("two/renamed.asf")));
    ASSERT_TRUE(QDir().mkpath(path("two/NEW")));
    EXPECT_EQ(serial(), second);

    // Taken out, then the first one back: its serial again.
    ASSERT_TRUE(QFile::remove(slot));
    EXPECT_EQ(serial(), 0u);
    EXPECT_FALSE(drives::FileExists("d:\\MPEGAV\\AVSEQ01.DAT"));
    ASSERT_TRUE(QFile::link(one, slot));
    // The same folder back gives the same serial, so the value follows the medium and not the
    // number of swaps before it.
    EXPECT_EQ(serial(), first);

    // A folder that replaces another under the same name is another disc.
    const QString copy = path("copy");
    // The first disc moves to copy and an identical layout is rebuilt under the old name. The
    // serial must differ even though names and contents match.
    ASSERT_TRUE(QDir().rename(one, copy));
    makeDisc("one");
    EXPECT_NE(serial(), first);

    // SetBacking changes one letter in place, and the letter matches in either case (D below).
    table.SetBacking('d', {drives::dtCdRom, two});
    EXPECT_EQ(serial(), second);
    table.SetBacking('D', {drives::dtCdRom, {}});
    EXPECT_EQ(serial(), 0u);
}

// /dev/null stands in for a drive that cannot answer the media-changed query.
TEST_F(Drives, ADriveThatCannotTellOfAChangeIsReadAgainOnlyNowAndThen)
{
    ScopedTable table({{'d', {drives::dtCdRom, "/dev/null"}}});
    // Counts the layer's disc reads across n polls, each asking for the volume and whether a
    // folder exists.
    const auto polls = [](int n) {
        const int before = drives::detail::DiscReads();
        for (int i = 0; i < n; ++i) {
            drives::VolumeInfo info;
            drives::GetVolumeInformation("d:\\", info);
            drives::FileExists("d:\\MPEGAV");
        }
        return drives::detail::DiscReads() - before;
    };
    // Of the first twenty polls only one reads the device; the next twenty read it not at all.
    EXPECT_EQ(polls(20), 1);
    EXPECT_EQ(polls(20), 0);

    // After the interval it is read once more, so a swapped disc is still seen.
    drives::detail::SetUnansweredRecheck(std::chrono::milliseconds(150));
    QTest::qSleep(200);
    const int afterInterval = polls(20);
    // The default is put back so later tests poll at the normal interval.
    drives::detail::SetUnansweredRecheck(drives::detail::kUnansweredRecheck);
    EXPECT_EQ(afterInterval, 1);
}

// Shared with the handler below, because a Qt message handler is a plain function pointer with no
// room for context.
QStringList trayLog;
void captureTray(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    // Only messages from the tray category are kept; everything else logged during the commands is
    // dropped.
    if (QByteArray(context.category) == "zantor.drives.tray")
        trayLog << text;
}

// "cdaudio" is the first drive with a tray: an image or folder in front of it
// has none. /dev/null stands in for the real drive.
TEST_F(Drives, TheDoorStringsReachTheFirstRealDriveBehindAnImage)
{
    const QString image = makeDisc("image");
    // d: is an image folder, e: an empty optical drive and f: the /dev/null device. The first
    // optical drive is still d:, but the tray drive skips d: and e:.
    ScopedTable table({{'c', {drives::dtFixed, "/"}},
                       {'d', {drives::dtCdRom, image}},
                       {'e', {drives::dtCdRom, {}}},
                       {'f', {drives::dtCdRom, "/dev/null"}}});
    EXPECT_EQ(drives::FirstOpticalDrive(), 'd');
    EXPECT_EQ(drives::TrayDrive(), 'f');

    // Tray messages are debug output, so the category's debug level is enabled for the two
    // commands and the rules are reset afterwards.
    QLoggingCategory::setFilterRules(QStringLiteral("zantor.drives.tray.debug=true"));
    trayLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureTray);
    mciSendString("set cdaudio door open");
    mciSendString("set cdaudio door closed");
    // Handler and rules are restored before the ASSERT, which returns from the test on failure and
    // would otherwise leave them installed.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(trayLog.size(), 2) << trayLog.join(" | ").toStdString();
    // Each message must name the device reached and the action taken.
    EXPECT_TRUE(trayLog[0].contains("/dev/null") && trayLog[0].contains("open"));
    EXPECT_TRUE(trayLog[1].contains("/dev/null") && trayLog[1].contains("close"));

    // With only an image mapped there is no tray drive, and TrayDrive gives 0.
    ScopedTable imagesOnly({{'d', {drives::dtCdRom, image}}});
    EXPECT_EQ(drives::TrayDrive(), 0);
}

// The tests' own environment: an image named for the player must not stand
// in for a drive in every test that makes the windows.
TEST(DrivesUnderTest, NoImageStandsInForTheDriveUnlessATestNamesOne)
{
    // When ZANTOR_CDROM is set, MachineTable adds its image as an optical drive, as the next test
    // shows. Here every optical entry must be a /dev device.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("ZANTOR_CDROM"));
    for (const auto &[letter, backing] : drives::MachineTable())
        if (backing.type == drives::dtCdRom) {
            EXPECT_TRUE(backing.path.startsWith("/dev/")) << letter;
        }
}

TEST_F(Drives, TheMachineTableHasTheRootFileSystemThenTheImageOfZantorCdrom)
{
    // The variable is saved for restoring and set to a relative path, to check that the table
    // stores it made absolute.
    const QByteArray saved = qgetenv("ZANTOR_CDROM");
    const QString relative = QDir::current().relativeFilePath(path("disc.iso"));
    qputenv("ZANTOR_CDROM", QFile::encodeName(relative));
    const drives::Table withImage = drives::MachineTable();
    // The table is built with and without the variable, so the image's entry is the only
    // difference.
    qunsetenv("ZANTOR_CDROM");
    const drives::Table without = drives::MachineTable();
    if (!saved.isNull())
        qputenv("ZANTOR_CDROM", saved);

    EXPECT_EQ(withImage.at('c').type, drives::dtFixed);
    EXPECT_EQ(withImage.at('c').path, "/");
    // Fixed against later changes of the current folder.
    EXPECT_EQ(withImage.at('d').path, path("disc.iso"));
    EXPECT_EQ(withImage.at('d').type, drives::dtCdRom);
    // The image adds exactly one entry, and c: is there either way.
    EXPECT_EQ(withImage.size(), without.size() + 1);
    EXPECT_TRUE(without.count('c'));

    // The machine's c: maps straight onto Linux paths.
    ScopedTable table(withImage);
    const QString dat = write("disc/MPEGAV/AVSEQ01.DAT");
    EXPECT_TRUE(drives::FileExists("C:" + QString(dat).replace('/', '\\')));
    EXPECT_EQ(drives::ListFiles("c:" + path("disc/MPEGAV"), "*.dat"), QStringList{"AVSEQ01.DAT"});
    drives::VolumeInfo root;
    EXPECT_TRUE(drives::GetVolumeInformation("c:\\", root));
    // The root file system reports a volume with a non-zero name length limit.
    EXPECT_GT(root.componentLength, 0u);
    EXPECT_EQ(drives::GetDriveType("d:\\"), drives::dtCdRom);
    EXPECT_EQ(drives::FirstOpticalDrive(), 'd');
}

// Images built with genisoimage: a plain .iso and the same image as a .bin
// under a cue sheet. Replacing the image (or only the .bin) is a new disc.
TEST_F(Drives, AnImageIsReadAgainWhenItOrTheDataFileOfItsCueSheetChanges)
{
    // Writes one track into a folder and packs it with genisoimage into an image labelled with the
    // folder's name. An empty result means the tool is missing, failed or took over 30 seconds.
    const auto iso = [&](const QString &label, const QByteArray &track) {
        write(label + "/MPEGAV/AVSEQ01.DAT", track);
        const QString image = path(label + ".iso");
        QProcess tool;
        tool.start("genisoimage", {"-quiet", "-V", label, "-o", image, path(label)});
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
            return QString();
        return image;
    };
    const QString one = iso("ONE", "first disc");
    // The test is skipped rather than failed when the tool isn't available; after that the second
    // image must build.
    if (one.isEmpty())
        GTEST_SKIP() << "genisoimage is not installed";
    const QString two = iso("TWO", "the second disc");
    ASSERT_FALSE(two.isEmpty());
    // QFile::copy won't overwrite an existing file, so the target is removed first.
    const auto place = [](const QString &from, const QString &to) {
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to));
    };
    // The image as raw Mode 1 sectors: sync, address, mode, data, no ECC.
    const auto placeRaw = [&](const QString &from, const QString &to) {
        QFile in(from);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray data = in.readAll();
        QByteArray raw;
        // Tens go in the high nibble and units in the low, so bcd(59) is the byte 0x59.
        const auto bcd = [](int v) { return char((v / 10) << 4 | (v % 10)); };
        // Each 2048-byte block becomes one 2352-byte sector: 12 sync bytes, a 3-byte address, the
        // mode byte, the 2048 data bytes and 288 zero bytes.
        for (qsizetype at = 0; at < data.size(); at += 2048) {
            // Addresses start at frame 150, two seconds in, so block 0 is 00:02:00 and block 75 is
            // 00:03:00.
            const int frame = int(at / 2048) + 150;
            raw += QByteArray::fromHex("00ffffffffffffffffffff00");
            raw += bcd(frame / 75 / 60);
            raw += bcd(frame / 75 % 60);
            raw += bcd(frame % 75);
            raw += char(1);
            raw += data.mid(at, 2048) + QByteArray(288, '\0');
        }
        QFile::remove(to);
        QFile out(to);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(raw);
    };
    place(one, path("disc.iso"));
    placeRaw(one, path("disc.bin"));
    // e: is the cue sheet, whose single data file is disc.bin, so replacing only disc.bin must
    // also make a new disc.
    write("disc.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    ScopedTable table(
        {{'d', {drives::dtCdRom, path("disc.iso")}}, {'e', {drives::dtCdRom, path("disc.cue")}}});
    const auto label = [](const char *root) {
        drives::VolumeInfo info;
        // A failed call reads as "none", so the last check can tell no volume from a wrong label.
        return drives::GetVolumeInformation(root, info) ? info.label : QByteArray("none");
    };

    for (const char *root : {"d:\\", "e:\\"})
        EXPECT_EQ(label(root), "ONE") << root;
    drives::Source source = drives::OpenSource("d:\\mpegav\\avseq01.dat");
    ASSERT_TRUE(source.reader);
    EXPECT_TRUE(source.local.isEmpty());
    char buffer[32] = {};
    // The track holds the 10 bytes "first disc"; asking for 32 returns only those.
    EXPECT_EQ(source.reader->Read(buffer, sizeof buffer), 10);

    // Both images are replaced by the second disc's, and each drive must notice on its next query.
    place(two, path("disc.iso"));
    placeRaw(two, path("disc.bin"));
    for (const char *root : {"d:\\", "e:\\"})
        EXPECT_EQ(label(root), "TWO") << root;
    // A reader handed out before the change still reads the first disc.
    ASSERT_TRUE(source.reader->Seek(0));
    EXPECT_EQ(source.reader->Read(buffer, sizeof buffer), 10);
    EXPECT_EQ(QByteArray(buffer, 10), "first disc");

    // Without its data file, the cue sheet drive has no volume.
    QFile::remove(path("disc.bin"));
    EXPECT_EQ(label("e:\\"), "none");
}

TEST(DrivesKernel, OpticalDevicesComeInDeviceNumberOrder)
{
    // The tab-separated names on the "drive name:" line become /dev paths. sr0 comes before sr1
    // although listed after it, and sr2 before sr10, so the numbers compare as numbers. No names,
    // or no text, gives an empty list.
    const std::pair<const char *, QStringList> cases[] = {
        {"CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\ndrive name:\t\tsr0\ndrive "
         "speed:\t\t1\n",
         {"/dev/sr0"}},
        {"drive name:\t\tsr1\tsr0\ndrive speed:\t\t48\t24\n", {"/dev/sr0", "/dev/sr1"}},
        {"drive name:\t\tsr10\tsr2\thdc\n", {"/dev/hdc", "/dev/sr2", "/dev/sr10"}},
        {"CD-ROM information\n\ndrive name:\n", {}},
        {"", {}},
    };
    for (const auto &[info, devices] : cases)
        EXPECT_EQ(drives::detail::KernelOpticalDevices(info), devices) << info;
}

} // namespace

namespace {

TEST(MountedDiscs, APathIsFoundOnTheMountThatHoldsItMostClosely)
{
    // The lines follow the kernel's mountinfo layout: the fifth field is the mount point, with a
    // space written as \040, and the file system and source follow the " - " separator. The
    // garbage line must be skipped.
    const QByteArray table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 11:0 / /media/user/VIDEO\\040CD ro,nosuid shared:30 - iso9660 /dev/sr0 ro\n"
        "41 22 0:5 / /media/user/VIDEO rw - tmpfs tmpfs rw\n"
        "garbage line\n";
    const struct
    {
        const char *path;
        const char *mountPoint;
        const char *fileSystem;
        const char *source;
    } cases[] = {
        {"/media/user/VIDEO CD/MPEGAV/AVSEQ01.DAT", "/media/user/VIDEO CD", "iso9660", "/dev/sr0"},
        {"/media/user/VIDEO/x.dat", "/media/user/VIDEO", "tmpfs", "tmpfs"},
        {"/media/user/VIDEO CDX/a.dat", "/", "ext4", "/dev/sda1"},
        {"/home/a.dat", "/", "ext4", "/dev/sda1"},
    };
    // The deepest mount point holding the path wins, so /media/user/VIDEO/x.dat is on the tmpfs,
    // not on /. VIDEO CDX is not under VIDEO CD, because a mount point must match whole folder
    // names.
    for (const auto &c : cases) {
        const drives::MountedOn on = drives::MountOf(table, QString::fromUtf8(c.path));
        EXPECT_EQ(on.mountPoint, QString::fromUtf8(c.mountPoint)) << c.path;
        EXPECT_EQ(on.fileSystem, QString::fromUtf8(c.fileSystem)) << c.path;
        EXPECT_EQ(on.source, QString::fromUtf8(c.source)) << c.path;
    }
}

TEST(MountedDiscs, AFileTheKernelReadsNeedsNoReader)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("AVSEQ01.DAT")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    // A file in a temporary folder, not on a disc mount, gets no reader, and neither does a
    // missing file.
    EXPECT_EQ(drives::ReaderForMountedDisc(f.fileName()), nullptr);
    EXPECT_EQ(drives::ReaderForMountedDisc(dir.filePath(QStringLiteral("missing.dat"))), nullptr);
}

} // namespace
