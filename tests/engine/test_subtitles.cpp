// Subtitle files beside a video, in the encodings Chinese subtitles come in:
// the engine's subtitle text is read back, and the player's choice of
// encoding is checked on the bytes alone.
#include "platform/mci/enginedevice.h"
#include "platform/mci/mci.h"
#include "platform/mci/subtitles.h"
#include "support/media.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Encodes text in the named encoding. A name the encoder doesn't know, or a character it can't
// encode, fails the test at once, before those bytes can reach any check.
QByteArray encoded(const char *encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    const QByteArray bytes = encoder(text);
    EXPECT_FALSE(encoder.hasError()) << encoding;
    return bytes;
}

// One subtitle shown for the whole clip.
QString srtText(const QString &line)
{
    // A single cue from 0 to 3 s. The read at 1 s in subtitleAt1s therefore falls inside it, so
    // the cue's line is what the engine reports.
    return QStringLiteral("1\n00:00:00,000 --> 00:00:03,000\n%1\n").arg(line);
}

// subtitleEncoding gets bytes only, with no file name. GBK or GB18030 bytes give "gb18030" and
// Big5 bytes give "big5". UTF-8 (even with its last character cut), UTF-16 or UTF-8 with a byte
// order mark, and plain ASCII give an empty answer. As the Latin-1 case expects, other non-UTF-8
// bytes are still taken as gb18030.
TEST(SubtitleEncoding, TheBytesChooseBetweenGbkAndBig5AndUtfDecidesNothing)
{
    const QString simplified = QStringLiteral("我爱你，再见。");
    const QString traditional = QStringLiteral("你好，世界！這是中文字幕。");
    const struct
    {
        const char *name;
        QByteArray bytes;
        QByteArray expected;
    } cases[] = {
        {"short GBK", encoded("GB18030", QStringLiteral("中文字幕")), "gb18030"},
        {"GBK sentence", encoded("GB18030", simplified), "gb18030"},
        {"GB18030 four-byte form", encoded("GB18030", QStringLiteral("𠀀字")), "gb18030"},
        {"Big5 sentence", encoded("Big5", traditional), "big5"},
        {"short Big5", encoded("Big5", QStringLiteral("第一集")), "big5"},
        {"UTF-8", simplified.toUtf8(), ""},
        {"UTF-8 cut inside a character", simplified.toUtf8().chopped(1), ""},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + simplified.toUtf8(), ""},
        {"UTF-16 with its mark", "\xFF\xFE" + encoded("UTF-16LE", simplified), ""},
        {"ASCII", "1\n00:00:00,000 --> 00:00:01,000\nHello\n", ""},
        {"Latin-1", encoded("ISO-8859-1", QStringLiteral("Café crème")), "gb18030"},
    };
    // The case name goes with each failure, because all cases run in one test.
    for (const auto &c : cases)
        EXPECT_EQ(mci::subtitleEncoding(c.bytes), c.expected) << c.name;
}

class SubtitleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before each test, so the engine finds it when the file is opened.
        qputenv("ZANTOR_AO", "null");
        ASSERT_TRUE(dir.isValid());
    }
    // Each test must close every device it opened; subtitleAt1s closes on each path that got a
    // device.
    void TearDown() override { EXPECT_EQ(mci::openDeviceCount(), 0); }

    // Copies the test clip to name in the folder.
    QString video(const QString &name)
    {
        const QString path = dir.filePath(name);
        // QFile::copy does not overwrite an existing file, so each case needs its own base name;
        // the result is not checked, so a second use of a name keeps the first copy.
        QFile::copy(testmedia::path("clip.avi"), path);
        return path;
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        // ASSERT_TRUE in this void helper only returns from the helper; the test body goes on and
        // then finds no subtitle.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when f is destroyed at the end of the helper, before the
        // video is opened.
        f.write(bytes);
    }

    // Opens file, moves one second in and answers the engine's subtitle text.
    QString subtitleAt1s(const QString &file)
    {
        // lpstrElementName points into name, so name must live until the MCI_OPEN call returns.
        const QByteArray name = QFile::encodeName(file);
        MCI_OPEN_PARMS open;
        open.lpstrElementName = name.constData();
        EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &open), 0u);
        // Zero means the open failed; the marker text then fails the comparison visibly instead of
        // matching an empty expected value.
        if (!open.wDeviceID)
            return QStringLiteral("(not opened)");
        MCI_SEEK_PARMS seek;
        seek.dwTo = 25; // 1 s in 40 ms units
        EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_SEEK, MCI_WAIT | MCI_TO, &seek), 0u);
        // The cast gives null if the device behind the ID is not an EngineDevice, and the read
        // then yields an empty string.
        auto *device = dynamic_cast<mci::EngineDevice *>(mci::openDriver(open.wDeviceID));
        const QString text = device ? device->engineProperty("sub-text") : QString();
        MCI_GENERIC_PARMS close;
        // Closed whatever the read gave, so TearDown's count of open devices is back to zero.
        mciSendCommand(open.wDeviceID, MCI_CLOSE, MCI_WAIT, &close);
        return text;
    }

    QTemporaryDir dir;
};

TEST_F(SubtitleTest, ASubtitleBesideTheVideoReadsRightInEachEncoding)
{
    const QString simplified = QStringLiteral("他说：“走吧！”");
    const QString traditional = QStringLiteral("你好，世界！這是中文字幕。");
    const struct
    {
        const char *name;
        QString subtitle; // its name; the video is the same with .avi
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"GBK", "gbk.srt", encoded("GB18030", srtText(simplified)), simplified},
        {"GBK, one short line", "short.srt",
         encoded("GB18030", srtText(QStringLiteral("中文字幕"))), QStringLiteral("中文字幕")},
        {"GBK with a language part", "lang.chs.srt", encoded("GB18030", srtText(simplified)),
         simplified},
        {"Big5", "big5.srt", encoded("Big5", srtText(traditional)), traditional},
        {"UTF-8", "utf8.srt", srtText(simplified).toUtf8(), simplified},
        {"UTF-8 with its mark", "bom.srt", "\xEF\xBB\xBF" + srtText(simplified).toUtf8(),
         simplified},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.subtitle, c.bytes);
        // The base is everything before the first dot: "lang.chs.srt" gives "lang", so the video
        // is lang.avi. This checks that a subtitle with a language part beside it is still found.
        const QString base = c.subtitle.section(u'.', 0, 0);
        EXPECT_EQ(subtitleAt1s(video(base + QStringLiteral(".avi"))), c.expected);
    }
}

} // namespace
