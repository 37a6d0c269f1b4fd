// Subtitle files beside a video, in the encodings subtitles come in: the
// engine's subtitle text is read back, and the font is checked to draw them.
#include "platform/mci/enginedevice.h"
#include "platform/mci/mci.h"
#include "platform/mci/subtitles.h"
#include "support/media.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

namespace {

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
    return QStringLiteral("1\n00:00:00,000 --> 00:00:03,000\n%1\n").arg(line);
}

// Subtitle lines in the code pages subtitles come in; each also serves the
// font check below.
const QString kGerman = QStringLiteral("Fräulein mag Crème und Käse");
const QString kFrench = QStringLiteral("Il a dit — “bonjour” pour 5 €");
const QString kSpanish = QStringLiteral("¿Dónde está el niño? ¡Mañana!");
const QString kRussian = QStringLiteral("Привет, как дела? Это субтитры.");
const QString kJapanese = QStringLiteral("こんにちは、世界。字幕です。");
const QString kKorean = QStringLiteral("안녕하세요, 세계. 자막입니다.");
const QString kShortSpanish = QStringLiteral("El niño");
const QString kCzech = QStringLiteral("Děkuji, že jsi přišel.");
const QString kShortRussian = QStringLiteral("Спасибо!");
const QString kGreek = QStringLiteral("Καλημέρα, τι κάνεις;");
const QString kSimplified = QStringLiteral("他说：“走吧！”");
const QString kLongSimplified =
    QStringLiteral("他说：“走吧！”今天天气很好，我们去公园散步吧。晚上回家吃饭。");
const QString kTraditional = QStringLiteral("你好，世界！這是中文字幕。");

TEST(SubtitleFont, DrawsEveryScriptTheSubtitlesComeIn)
{
    ASSERT_TRUE(FcInit());
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(mci::kSubtitleFont));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcCharSet *covered = nullptr;
    // The font and those the system falls back on for characters it lacks.
    FcFontSet *fonts = FcFontSort(nullptr, pattern, FcTrue, &covered, &result);
    ASSERT_TRUE(fonts && fonts->nfont > 0 && covered);
    FcChar8 *family = nullptr;
    ASSERT_EQ(FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char *>(family), mci::kSubtitleFont)
        << "the subtitle font is not installed";
    for (const QString &line : {kGerman, kFrench, kSpanish, kRussian, kJapanese, kKorean,
                                kLongSimplified, kTraditional, kCzech, kGreek})
        for (const char32_t c : line.toUcs4())
            EXPECT_TRUE(FcCharSetHasChar(covered, c))
                << "no font draws U+" << std::hex << unsigned(c) << " of " << line.toStdString();
    FcCharSetDestroy(covered);
    FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
}

class SubtitleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("ZANTOR_AO", "null");
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { EXPECT_EQ(mci::openDeviceCount(), 0); }

    // Copies the test clip to name in the folder.
    QString video(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile::copy(testmedia::path("clip.avi"), path);
        return path;
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Opens file, moves one second in and answers the engine's subtitle text.
    QString subtitleAt1s(const QString &file)
    {
        const QByteArray name = QFile::encodeName(file);
        MCI_OPEN_PARMS open;
        open.lpstrElementName = name.constData();
        EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &open), 0u);
        if (!open.wDeviceID)
            return QStringLiteral("(not opened)");
        MCI_SEEK_PARMS seek;
        seek.dwTo = 25; // 1 s in 40 ms units
        EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_SEEK, MCI_WAIT | MCI_TO, &seek), 0u);
        auto *device = dynamic_cast<mci::EngineDevice *>(mci::openDriver(open.wDeviceID));
        // The engine renders the subtitle a moment after the frame it goes
        // with, later still on a busy machine.
        QString text;
        if (device)
            QTest::qWaitFor(
                [&] { return !(text = device->engineProperty("sub-text")).isEmpty(); }, 3000);
        MCI_GENERIC_PARMS close;
        mciSendCommand(open.wDeviceID, MCI_CLOSE, MCI_WAIT, &close);
        return text;
    }

    QTemporaryDir dir;
};

TEST_F(SubtitleTest, ASubtitleBesideTheVideoReadsRightInEachEncoding)
{
    const QString shortGbk = QStringLiteral("中文字幕");
    const QString shortBig5 = QStringLiteral("第一集");
    const struct
    {
        const char *name;
        QString subtitle; // its name; the video is the same with .avi
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"GBK", "gbk.srt", encoded("GB18030", srtText(kSimplified)), kSimplified},
        {"GBK, one short line", "short.srt", encoded("GB18030", srtText(shortGbk)), shortGbk},
        {"GBK, a long line", "long.srt", encoded("GB18030", srtText(kLongSimplified)),
         kLongSimplified},
        {"GBK with a language part", "lang.chs.srt", encoded("GB18030", srtText(kSimplified)),
         kSimplified},
        {"Big5", "big5.srt", encoded("Big5", srtText(kTraditional)), kTraditional},
        {"Big5, one short line", "shortbig5.srt", encoded("Big5", srtText(shortBig5)), shortBig5},
        {"Latin-1, German", "german.srt", encoded("ISO-8859-1", srtText(kGerman)), kGerman},
        {"CP1252, French with its punctuation", "french.srt",
         encoded("windows-1252", srtText(kFrench)), kFrench},
        {"CP1252, Spanish", "spanish.srt", encoded("windows-1252", srtText(kSpanish)), kSpanish},
        {"CP1251", "russian.srt", encoded("windows-1251", srtText(kRussian)), kRussian},
        {"Shift-JIS", "japanese.srt", encoded("Shift_JIS", srtText(kJapanese)), kJapanese},
        {"EUC-KR", "korean.srt", encoded("EUC-KR", srtText(kKorean)), kKorean},
        // One short line: a detector guesses on so few bytes; what the
        // readings give decides.
        {"CP1252, one short line", "nino.srt", encoded("windows-1252", srtText(kShortSpanish)),
         kShortSpanish},
        {"CP1250, one short line", "czech.srt", encoded("windows-1250", srtText(kCzech)), kCzech},
        {"CP1251, one short line", "shortrussian.srt",
         encoded("windows-1251", srtText(kShortRussian)), kShortRussian},
        {"CP1253, one short line", "greek.srt", encoded("windows-1253", srtText(kGreek)), kGreek},
        // Brackets in a film's name are no wildcard.
        {"a film named with brackets", "Film [720p].srt", srtText(kSimplified).toUtf8(),
         kSimplified},
        {"UTF-16 LE with its mark", "utf16le.srt",
         "\xFF\xFE" + encoded("UTF-16LE", srtText(kSimplified)), kSimplified},
        {"UTF-16 BE with its mark", "utf16be.srt",
         "\xFE\xFF" + encoded("UTF-16BE", srtText(kSimplified)), kSimplified},
        {"UTF-8", "utf8.srt", srtText(kSimplified).toUtf8(), kSimplified},
        {"UTF-8 with its mark", "bom.srt", "\xEF\xBB\xBF" + srtText(kSimplified).toUtf8(),
         kSimplified},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.subtitle, c.bytes);
        const QString base = c.subtitle.section(u'.', 0, 0);
        EXPECT_EQ(subtitleAt1s(video(base + QStringLiteral(".avi"))), c.expected);
    }
}

} // namespace
