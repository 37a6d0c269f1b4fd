// Bad input through the ways a file reaches the device: the open dialog and
// the command line (PlayFile), and the play list's advance. Each kind gets the
// device's error text, plays, or is skipped as the rules say; nothing hangs,
// the program keeps answering and the play list keeps every entry.
#include "media/KemMEDIAP.h"
#include "platform/mci/mci.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "support/discimages.h"
#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <iostream>

namespace {

enum class Seen { Plays, ErrorText, Nothing };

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
    static QByteArray noise(int size, quint32 seed)
    {
        QRandomGenerator gen(seed);
        QByteArray b(size, '\0');
        for (char &c : b)
            c = char(gen.generate() & 0xff);
        return b;
    }

    // What the user sees when the file is opened as the dialog opens it.
    Seen openOnce(const QString &path)
    {
        errors.clear();
        TMbFm *panel = forms.MbFm();
        shell::RunGuarded([&] { panel->PlayFile(path); });
        if (!errors.isEmpty())
            return Seen::ErrorText;
        return QTest::qWaitFor([&] { return panel->KemMedia1()->Mode() == dmPlaying; }, 3000)
                   ? Seen::Plays
                   : Seen::Nothing;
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
        {"noise.AVI", noise(65536, 1), Seen::ErrorText},
        {"noise.DAT", noise(65536, 2), Seen::ErrorText},
        {"noise.ASF", noise(65536, 3), Seen::ErrorText},
        {"noise.MP3", noise(65536, 4), Seen::ErrorText},
        {"noise.VOB", noise(65536, 5), Seen::ErrorText},
        {"noise.MPEG", noise(65536, 6), Seen::ErrorText},
        {"noise.MPG", noise(65536, 7), Seen::ErrorText},
        {"noise.WMV", noise(65536, 8), Seen::ErrorText},
        {"noise.ASX", noise(65536, 9), Seen::ErrorText},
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
                              dir.filePath("missing.avi"), put("noise.mpg", noise(65536, 11)),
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
