// The names a launch, a hand-over or a drop gives: those that cannot be played
// at all are told in one message and left out; the others go on in order.
#include "shell/launchcheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class LaunchCheckTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Every name the tests use lies inside the temporary folder, so each test starts from an empty
    // folder and the files are removed with it.
    QString at(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    void put(const char *name, const QByteArray &bytes)
    {
        QFile f(at(name));
        // An ASSERT inside this helper only returns from the helper, not from the test, so a
        // failed open shows up later as a missing or wrong file in the check.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(LaunchCheckTest, EmptyMissingAndFolderNamesAreToldTogetherAndLeftOut)
{
    put("zero.avi", "");
    put("clip.avi", "RIFF....AVI ");
    put("other.mpg", "MPEG");
    ASSERT_TRUE(QDir().mkpath(at("folder.mpg")));
    const struct
    {
        const char *what;
        QStringList names, kept, told;
    } cases[] = {
        {"a hand-over that starts with an empty file",
         {at("zero.avi"), at("clip.avi"), at("missing.avi"), at("folder.mpg"), at("other.mpg")},
         {at("clip.avi"), at("other.mpg")},
         {at("zero.avi") + "：文件是空的", at("missing.avi") + "：找不到该文件",
          at("folder.mpg") + "：这是一个文件夹"}},
        {"an empty file alone", {at("zero.avi")}, {}, {at("zero.avi") + "：文件是空的"}},
        {"every name playable",
         {at("clip.avi"), at("other.mpg")},
         {at("clip.avi"), at("other.mpg")},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All three cases share the same folder: zero.avi, missing.avi and folder.mpg are each
        // told with their own reason, while clip.avi and other.mpg are kept in the order they were
        // given.
        const shell::LaunchCheck check = shell::CheckLaunch(c.names);
        EXPECT_EQ(check.files, c.kept);
        for (const QString &told : c.told)
            EXPECT_TRUE(check.problems.contains(told)) << check.problems.toStdString();
        // The problems are a heading followed by one line per name, joined by newlines. Three told
        // names therefore give three newlines, and a launch with nothing to tell gives none.
        EXPECT_EQ(check.problems.count(u'\n'), c.told.isEmpty() ? 0 : c.told.size())
            << "a heading and one line per name";
    }
}

TEST_F(LaunchCheckTest, AFileThisUserMayNotReadIsToldAndLeftOut)
{
    put("locked.avi", "RIFF....AVI ");
    // Only the owner's write bit is left, so reading fails unless the process ignores permissions.
    ASSERT_TRUE(QFile::setPermissions(at("locked.avi"), QFileDevice::WriteOwner));
    if (::access(QFile::encodeName(at("locked.avi")).constData(), R_OK) == 0) {
        // The run made for this case has the permission taken away.
        ASSERT_FALSE(qEnvironmentVariableIsSet("ZANTOR_TEST_NO_READ_OVERRIDE"));
        GTEST_SKIP() << "this process reads files without read permission (root)";
    }
    const shell::LaunchCheck check = shell::CheckLaunch({at("locked.avi")});
    EXPECT_TRUE(check.files.isEmpty());
    EXPECT_TRUE(check.problems.contains(at("locked.avi") + "：无法读取该文件"))
        << check.problems.toStdString();
}

} // namespace
