// Bad input through the ways a file reaches the device: the open dialog and
// the command line (PlayFile), and the play list's advance. Each kind gets the
// device's error text, plays, or is skipped as the rules say; nothing hangs,
// the program keeps answering and the play list keeps every entry. Names on
// the real program's command line that cannot be played at all are told in
// one message box.
#include "media/KemMEDIAP.h"
#include "platform/mci/mci.h"
#include "platform/mci/mcilog.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "support/discimages.h"
#include "support/media.h"
#include "x11/windowmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <iostream>

namespace {

enum class Seen { Plays, ErrorText, Nothing };

QByteArray Noise(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(size, '\0');
    for (char &c : b)
        c = char(gen.generate() & 0xff);
    return b;
}

const char *describe(Seen s)
{
    return s == Seen::Plays ? "plays" : s == Seen::ErrorText ? "error text" : "nothing (skipped)";
}

class BadInputTest : public ::testing::Test
{
protected:
    BadInputTest()
    {
        qputenv("ZANTOR_AO", "null");
        shell::SetErrorPresenter([this](const QString &text, const QString &) { errors << text; });
        forms.Show();
    }
    ~BadInputTest() override
    {
        shell::SetErrorPresenter([](const QString &, const QString &) {});
    }

    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(testtools::WriteFile(path, bytes)) << name.toStdString();
        return path;
    }
    QByteArray head(const char *clip, int bytes)
    {
        return testtools::ReadFile(testmedia::path(clip)).left(bytes);
    }

    // What the user sees when the file is opened as the dialog opens it.
    Seen openOnce(const QString &path)
    {
        errors.clear();
        TMbFm *panel = forms.MbFm();
        TKemMedia *media = panel->KemMedia1();
        // A file cut short may play to its end between two polls of the mode:
        // the play's own notification of a finished play counts as played.
        bool playedToEnd = false;
        const auto watch = QObject::connect(media, &TKemMedia::OnNotify, media, [&] {
            playedToEnd = playedToEnd || media->NotifyResult() == nrSuccessful;
        });
        shell::RunGuarded([&] { panel->PlayFile(path); });
        const bool played =
            errors.isEmpty() &&
            QTest::qWaitFor([&] { return playedToEnd || media->Mode() == dmPlaying; }, 3000);
        QObject::disconnect(watch);
        if (!errors.isEmpty())
            return Seen::ErrorText;
        return played ? Seen::Plays : Seen::Nothing;
    }

    QTemporaryDir dir;
    QStringList errors;
    Forms forms;
};

TEST_F(BadInputTest, EachKindOfBadFileIsRefusedSkippedOrPlayedAndNothingHangs)
{
    const QString longName = QString(251, QLatin1Char('n')) + QStringLiteral(".avi"); // 255 bytes
    QString deep;
    while (deep.size() < 3900)
        deep += QString(200, QLatin1Char('d')) + u'/';
    const QByteArray red = testtools::ReadFile(testmedia::path("red.avi"));
    const struct
    {
        QString name;
        QByteArray bytes; // a folder when null
        Seen expected;
    } cases[] = {
        {"zero.avi", "", Seen::ErrorText},
        {"zero.mp3", "", Seen::ErrorText},
        {"zero.DAT", "", Seen::ErrorText},
        {"zero.asx", "", Seen::ErrorText},
        {"cut.avi", head("clip.avi", 2000), Seen::ErrorText},
        {"cut.mp3", head("tone.mp3", 600), Seen::ErrorText},
        {"cut.DAT", head("clip.DAT", 3000), Seen::Plays}, // its first picture still shows
        {"cut.mpg", head("live.ts", 1500), Seen::ErrorText},
        // ASF and DVD files cut anywhere after their first bytes still open:
        // what is there plays, and the end comes early.
        {"whole.wmv", head("clip.wmv", 1 << 24), Seen::Plays},
        {"cut.wmv", head("clip.wmv", 130000), Seen::Plays},
        {"cut.asf", head("clip.wmv", 3000), Seen::Plays},
        {"whole.vob", head("clip.vob", 1 << 24), Seen::Plays},
        {"cut.vob", head("clip.vob", 3000), Seen::Plays},
        {"noise.AVI", Noise(65536, 1), Seen::ErrorText},
        {"noise.DAT", Noise(65536, 2), Seen::ErrorText},
        {"noise.ASF", Noise(65536, 3), Seen::ErrorText},
        {"noise.MP3", Noise(65536, 4), Seen::ErrorText},
        {"noise.VOB", Noise(65536, 5), Seen::ErrorText},
        {"noise.MPEG", Noise(65536, 6), Seen::ErrorText},
        {"noise.MPG", Noise(65536, 7), Seen::ErrorText},
        {"noise.WMV", Noise(65536, 8), Seen::ErrorText},
        {"noise.ASX", Noise(65536, 9), Seen::ErrorText},
        {"folder.avi", QByteArray(), Seen::Nothing},
        {"with space 'and' \"quotes\".avi", red, Seen::Plays},
        {"new\nline.avi", red, Seen::Plays},
        {longName, red, Seen::Plays},
        {deep + "deep.avi", red, Seen::Plays},
        {"self.asx", "<asx><entry><ref href=\"self.asx\"/></entry></asx>", Seen::ErrorText},
        {"entities.asx",
         "<!DOCTYPE asx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><asx><entry><ref href=\"&b;&ext;\"/>"
         "</entry></asx>",
         Seen::ErrorText},
        {"refused.asx",
         "<asx><entry><ref href=\"av://lavfi:sine\"/></entry><entry href=\"fd://0\"/></asx>",
         Seen::ErrorText},
    };
    TMbFm *panel = forms.MbFm();
    std::cout << "input -> what the user saw (open dialog / command line)\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = c.bytes.isNull() ? dir.filePath(c.name) : put(c.name, c.bytes);
        if (c.bytes.isNull()) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        const Seen seen = openOnce(path);
        std::cout << "  "
                  << QString(c.name).replace(u'\n', QLatin1String("\\n")).left(40).toStdString()
                  << " -> " << describe(seen)
                  << (errors.isEmpty() ? "" : ": " + errors.first().toStdString()) << "\n";
        EXPECT_EQ(seen, c.expected) << describe(seen);
        EXPECT_LE(errors.size(), 1) << "one message at most";
        if (seen != Seen::Plays) {
            EXPECT_EQ(mci::openDeviceCount(), 0) << "a refused file leaves nothing open";
        }
        panel->KemBUTT4Click(); // the program still answers
    }
}

TEST_F(BadInputTest, ThePlayListSkipsBadEntriesQuietlyAndKeepsThemAll)
{
    const QStringList list = {testmedia::path("red.avi"), put("zero.avi", ""),
                              dir.filePath("missing.avi"), put("noise.mpg", Noise(65536, 11)),
                              testmedia::path("green.avi")};
    TMbFm *panel = forms.MbFm();
    panel->AppendAndPlay(list);
    // red plays; its end reaches the empty file, whose failure stops the
    // advance quietly; Next is the user's way on.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo(panel->CurrentFile).fileName() == QLatin1String("zero.avi"); },
        8000));
    QTest::qWait(1500);
    EXPECT_FALSE(panel->AutoAdvance) << "a failed advance stops quietly";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(forms.WJLBFM()->ListBox1()->count(), list.size()) << "every entry stays listed";
    EXPECT_NE(panel->KemMedia1()->Mode(), dmPlaying);
}

} // namespace

// Root reads every file, so ctest runs this once more without the
// capabilities that let it (see tests/CMakeLists.txt); as root it is skipped.
TEST_F(BadInputTest, AFileWithoutReadPermissionGetsTheErrorTextAndStaysInTheList)
{
    const QString locked = put("locked.avi", testtools::ReadFile(testmedia::path("red.avi")));
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    if (QFile(locked).open(QIODevice::ReadOnly)) {
        // Under setpriv the override must be gone, or the case is not tried.
        ASSERT_FALSE(qEnvironmentVariableIsSet("ZANTOR_TEST_NO_READ_OVERRIDE"));
        GTEST_SKIP() << "this process reads files without read permission (root)";
    }

    EXPECT_EQ(openOnce(locked), Seen::ErrorText);
    char text[256] = {};
    mciGetErrorString(MCIERR_FILE_READ, text, sizeof text);
    EXPECT_EQ(errors.value(0), QString::fromUtf8(text)) << "the text names the cause";
    EXPECT_EQ(mci::openDeviceCount(), 0);

    // Reached by the play list's advance it stops the advance quietly.
    errors.clear();
    TMbFm *panel = forms.MbFm();
    panel->AppendAndPlay({testmedia::path("red.avi"), locked, testmedia::path("green.avi")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->CurrentFile == locked; }, 8000));
    QTest::qWait(1500);
    EXPECT_FALSE(panel->AutoAdvance);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(forms.WJLBFM()->ListBox1()->count(), 3);
}

namespace {

// The real program, its output gathered, with a runtime folder of the test's
// own so that no other player takes its names.
struct Launched
{
    QProcess process;
    QByteArray output;

    void start(const QString &runtime, const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zantor.mci=true"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(ZANTOR_PLAYER_BIN), args);
    }
    bool seen(const QString &text)
    {
        output += process.readAll();
        return QString::fromUtf8(output).contains(text);
    }
};

// The visible error boxes: their window ids.
QStringList ErrorBoxes()
{
    return x11test::RunTool(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^错误( |$)")})
        .split(u'\n', Qt::SkipEmptyParts);
}

// Waits for the one error box, then closes it as a user does: a click on
// it, then Enter. False when no box came or it stayed.
bool CloseTheBox()
{
    QStringList boxes;
    if (!x11test::WaitFor([&] { return !(boxes = ErrorBoxes()).isEmpty(); }, 10000))
        return false;
    EXPECT_EQ(boxes.size(), 1) << "one box";
    x11test::Xdo({"mousemove", "--window", boxes.first(), "12", "12", "click", "1"});
    x11test::Xdo({"key", "Return"});
    return x11test::WaitFor([] { return ErrorBoxes().isEmpty(); }, 3000);
}

TEST(CommandLine, ANameThatCannotBePlayedIsToldInOneBoxAtStartAndFromASecondLaunch)
{
    ASSERT_TRUE(x11test::HaveTools({"xdotool", "xprop"}));
    x11test::Openbox wm;
    ASSERT_TRUE(wm.Start());
    QTemporaryDir dir, runtime;
    const auto at = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
    ASSERT_TRUE(QDir().mkpath(at("folder.mpg")));
    ASSERT_TRUE(testtools::WriteFile(at("zero.avi"), ""));
    ASSERT_TRUE(testtools::WriteFile(at("nobin.cue"),
                                     "FILE \"nobin.bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                                     "    INDEX 01 00:00:00\n"));
    ASSERT_TRUE(testtools::WriteFile(at("noflac.cue"),
                                     "FILE \"album.flac\" WAVE\n  TRACK 01 AUDIO\n"
                                     "    INDEX 01 00:00:00\n"));
    ASSERT_TRUE(testtools::WriteFile(at("noise.iso"), Noise(1 << 20, 21)));
    ASSERT_TRUE(testtools::WriteFile(at("noisebin.cue"),
                                     "FILE \"noisebin.bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                                     "    INDEX 01 00:00:00\n"));
    ASSERT_TRUE(testtools::WriteFile(at("noisebin.bin"), Noise(1 << 20, 22)));
    const QString clip = testmedia::path("clip.avi");
    const struct
    {
        QStringList names;
        QStringList told; // what the box says
        QString plays;    // a name that plays all the same
    } cases[] = {
        {{at("missing.avi")}, {at("missing.avi") + "：找不到该文件"}, {}},
        {{at("folder.mpg")}, {at("folder.mpg") + "：这是一个文件夹"}, {}},
        {{at("nobin.cue")},
         {at("nobin.cue") + "：找不到光盘映像的数据文件“" + at("nobin.bin")},
         {}},
        {{at("noflac.cue")}, {at("noflac.cue") + "：找不到音频文件“" + at("album.flac")}, {}},
        {{at("noise.iso")}, {at("noise.iso") + "：无法读取光盘映像"}, {}},
        {{at("noisebin.cue")}, {at("noisebin.cue") + "：无法读取光盘映像"}, {}},
        // A list: the names that are not files are told and left out.
        {{clip, at("gone.avi"), at("folder.mpg")},
         {at("gone.avi") + "：找不到该文件", at("folder.mpg") + "：这是一个文件夹"},
         clip},
        // One that starts with an empty file: the file after it plays.
        {{at("zero.avi"), clip}, {at("zero.avi") + "：文件是空的"}, clip},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.join(u' ').toStdString());
        Launched player;
        player.start(runtime.path(), c.names);
        ASSERT_TRUE(player.process.waitForStarted(5000));
        for (const char *launch : {"first launch", "second launch"}) {
            SCOPED_TRACE(launch);
            if (QLatin1String(launch) == QLatin1String("second launch")) {
                Launched second;
                second.start(runtime.path(), c.names);
                ASSERT_TRUE(second.process.waitForFinished(15000));
                EXPECT_EQ(second.process.exitCode(), 0) << "handed over to the running player";
            }
            const qsizetype from = player.output.size();
            const auto since = [&] {
                player.seen({});
                return QString::fromUtf8(player.output.mid(from));
            };
            // Keys pressed while a medium opens are held back from it: the
            // user answers the box once the clip has opened.
            if (!c.plays.isEmpty()) {
                EXPECT_TRUE(x11test::WaitFor(
                    [&] { return since().contains(QLatin1String(mci::logline::kOpenFlags)); },
                    8000));
            }
            EXPECT_TRUE(CloseTheBox()) << "no box, or Enter did not close it";
            // The box's text is written to the standard error as well.
            const QStringList lines = since().split(u'\n');
            const QString text = lines.filter(QStringLiteral("：")).join(u'\n');
            for (const QString &told : c.told)
                EXPECT_TRUE(text.contains(told)) << text.toStdString();
            if (!c.plays.isEmpty()) {
                EXPECT_FALSE(text.contains(c.plays)) << "a name that plays is not told";
            }
            QTest::qWait(800);
            EXPECT_TRUE(ErrorBoxes().isEmpty()) << "a second box came";
            EXPECT_EQ(player.process.state(), QProcess::Running);
        }
        player.process.terminate();
        ASSERT_TRUE(player.process.waitForFinished(10000)) << "the program hangs";
        EXPECT_EQ(player.process.exitCode(), 0);
    }
}

} // namespace
