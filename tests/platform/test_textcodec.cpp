// The one rule every reader of outside text decides its encoding by, on the
// bytes alone: what comes out must be the text that went in.
#include "platform/textcodec.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const char *encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder(text);
}

TEST(TextCodec, EachEncodingIsToldFromItsBytesAndDecodesToTheText)
{
    const QString chinese = QStringLiteral("我爱你，再见。");
    const struct
    {
        const char *name;
        QByteArray bytes;
        QByteArray encoding;
        QString text;
    } cases[] = {
        {"ASCII", "Hello\n", "UTF-8", "Hello\n"},
        {"UTF-8", chinese.toUtf8(), "UTF-8", chinese},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + chinese.toUtf8(), "UTF-8", chinese},
        {"UTF-8 cut inside a character", chinese.toUtf8().chopped(1), "UTF-8", chinese.chopped(1)},
        {"UTF-16 LE with its mark", "\xFF\xFE" + encoded("UTF-16LE", chinese), "UTF-16LE", chinese},
        {"UTF-16 BE with its mark", "\xFE\xFF" + encoded("UTF-16BE", chinese), "UTF-16BE", chinese},
        {"short GBK", encoded("GB18030", QStringLiteral("中文字幕")), "GB18030",
         QStringLiteral("中文字幕")},
        {"GBK sentence", encoded("GB18030", chinese), "GB18030", chinese},
        // A detector unsure of so few bytes can call them UTF-8; they are not.
        {"short GBK a detector calls UTF-8", encoded("GB18030", QStringLiteral("小城故事")),
         "GB18030", QStringLiteral("小城故事")},
        {"short Big5", encoded("Big5", QStringLiteral("第一集")), "BIG5", QStringLiteral("第一集")},
        {"Big5 sentence", encoded("Big5", QStringLiteral("你好，世界！這是中文字幕。")), "BIG5",
         QStringLiteral("你好，世界！這是中文字幕。")},
        // Each accented letter with the plain letter after it is a valid GBK
        // (and Big5) character, but not a common one.
        {"Latin-1", encoded("ISO-8859-1", QStringLiteral("Fräulein mag Crème und Käse")),
         "WINDOWS-1252", QStringLiteral("Fräulein mag Crème und Käse")},
        {"short Latin-1", encoded("ISO-8859-1", QStringLiteral("Café crème")), "WINDOWS-1252",
         QStringLiteral("Café crème")},
        {"CP1252 punctuation",
         encoded("windows-1252", QStringLiteral("Il a dit — “bonjour” pour 5 €")), "WINDOWS-1252",
         QStringLiteral("Il a dit — “bonjour” pour 5 €")},
        {"CP1251", encoded("windows-1251", QStringLiteral("Привет, как дела? Это субтитры.")),
         "WINDOWS-1251", QStringLiteral("Привет, как дела? Это субтитры.")},
        {"Shift-JIS", encoded("Shift_JIS", QStringLiteral("こんにちは、世界。字幕です。")),
         "SHIFT_JIS", QStringLiteral("こんにちは、世界。字幕です。")},
        {"EUC-KR", encoded("EUC-KR", QStringLiteral("안녕하세요, 세계. 자막입니다.")), "UHC",
         QStringLiteral("안녕하세요, 세계. 자막입니다.")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(textcodec::Detect(c.bytes), c.encoding) << c.name;
        EXPECT_EQ(textcodec::Decode(c.bytes), c.text) << c.name;
    }
}

TEST(TextCodec, NamesAreUtf8WhereValidAndGb18030Otherwise)
{
    const QString name = QStringLiteral("中文专辑");
    EXPECT_EQ(textcodec::DecodeName(name.toUtf8()), name);
    EXPECT_EQ(textcodec::DecodeName("\xEF\xBB\xBF" + name.toUtf8()), name);
    EXPECT_EQ(textcodec::DecodeName(encoded("GB18030", name)), name);
    // Too short for a detector: a Latin-1 pair still reads as GB18030.
    EXPECT_EQ(textcodec::DecodeName("\xC4\xE3"), QStringLiteral("你"));
    EXPECT_EQ(textcodec::DecodeName(""), QString());
}

} // namespace
