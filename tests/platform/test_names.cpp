// Names given as bytes: UTF-8 passes as it stands; other bytes (GBK names
// from older systems) get an alias that opens the same file.
#include "platform/names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// "测试片段" in GBK.
const QByteArray kGbkName = QByteArray("\xb2\xe2\xca\xd4\xc6\xac\xb6\xce") + ".avi";

// Writes contents to the file named by these exact bytes.
bool writeBytesNamed(const QByteArray &path, const QByteArray &contents)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    ::close(fd);
    return ok;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class NamesTest : public ::testing::Test
{
protected:
    NamesTest()
    {
        // Aliases go to a runtime folder of the test's own.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    ~NamesTest() override { qunsetenv("XDG_RUNTIME_DIR"); }

    QByteArray inDir(const QTemporaryDir &d, const QByteArray &name)
    {
        return QFile::encodeName(d.path()) + '/' + name;
    }

    QTemporaryDir runtime, dir, other;
};

TEST_F(NamesTest, Utf8NamesAreTakenAsTheyStand)
{
    for (const QString &name : {QStringLiteral("/clips/one.avi"), QStringLiteral("视频/测试.mpg"),
                                QStringLiteral("d:\\MPEGAV\\AVSEQ01.DAT"), QString()}) {
        EXPECT_EQ(names::FromBytes(name.toUtf8()), name);
        EXPECT_FALSE(names::IsLossy(name));
    }
}

TEST_F(NamesTest, AGbkNameOpensItsFileThroughAnAliasReadInChinese)
{
    const QByteArray path = inDir(dir, kGbkName);
    ASSERT_TRUE(writeBytesNamed(path, "first"));
    EXPECT_TRUE(names::IsLossy(QString::fromUtf8(path))) << "the toolkit's own reading loses it";

    const QString alias = names::FromBytes(path);
    EXPECT_EQ(QFileInfo(alias).fileName(), QStringLiteral("测试片段.avi"));
    EXPECT_TRUE(alias.startsWith(runtime.path()));
    EXPECT_EQ(readAll(alias), "first");
    EXPECT_EQ(names::FromBytes(path), alias) << "the same bytes, the same alias";

    // The same name in another folder is another file.
    const QByteArray second = inDir(other, kGbkName);
    ASSERT_TRUE(writeBytesNamed(second, "second"));
    const QString otherAlias = names::FromBytes(second);
    EXPECT_NE(otherAlias, alias);
    EXPECT_EQ(readAll(otherAlias), "second");
    EXPECT_EQ(readAll(alias), "first");
}

TEST_F(NamesTest, BytesOfNoKnownEncodingAndRelativeNamesStillOpen)
{
    const QByteArray junk = "\xff\xfe.mp3";
    ASSERT_TRUE(writeBytesNamed(inDir(dir, junk), "junk"));
    const QString alias = names::FromBytes(inDir(dir, junk));
    EXPECT_EQ(QFileInfo(alias).fileName(), QStringLiteral("__.mp3"));
    EXPECT_EQ(readAll(alias), "junk");

    // A name relative to the current folder, as a command line gives it.
    ASSERT_TRUE(writeBytesNamed(inDir(dir, kGbkName), "relative"));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString relative = names::FromBytes(kGbkName);
    QDir::setCurrent(cwd);
    EXPECT_EQ(readAll(relative), "relative");
}

TEST_F(NamesTest, AnAliasIsShownAsThePathTheUserGave)
{
    // Each part read as UTF-8 where it is, as GB18030 where not, and as
    // well as it can be where it is neither.
    const struct
    {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {inDir(dir, "视频/" + kGbkName), dir.path() + QStringLiteral("/视频/测试片段.avi")},
        {inDir(dir, "\xd6\xd0\xce\xc4/" + kGbkName),
         dir.path() + QStringLiteral("/中文/测试片段.avi")},
        {inDir(dir, "gone-\xb2\xe2.avi"), dir.path() + QStringLiteral("/gone-测.avi")},
        {inDir(dir, "\xff\xff.mp3"), dir.path() + QStringLiteral("/\uFFFD\uFFFD.mp3")},
    };
    for (const auto &c : cases) {
        const QString alias = names::FromBytes(c.bytes);
        ASSERT_NE(alias, c.shown);
        EXPECT_EQ(names::Shown(alias), c.shown);
    }
    // Anything else stands as it is, also in the runtime folder.
    for (const QString &path :
         {QStringLiteral("/clips/one.avi"), QStringLiteral("d:\\MPEGAV"),
          runtime.path() + QStringLiteral("/zantor-player/names/x/y.avi"), QString()})
        EXPECT_EQ(names::Shown(path), path);
}

TEST_F(NamesTest, AMissingFileGivesAnAliasThatIsMissingToo)
{
    const QString alias = names::FromBytes(inDir(dir, "gone-\xb2\xe2.avi"));
    EXPECT_FALSE(QFileInfo::exists(alias));
    EXPECT_TRUE(alias.endsWith(QStringLiteral(".avi")));
}

} // namespace
