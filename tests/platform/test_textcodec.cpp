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

// Tags, names and lines of a few bytes, as older tools wrote them: each is
// read back as written, whether the reader takes it as a text (Decode) or as
// a name (DecodeName).
TEST(TextCodec, ShortTextsReadAsWrittenInEachCodePage)
{
    const struct
    {
        const char *encoding;
        QString text;
    } cases[] = {
        // GBK names with less common characters (second-level GB2312, and
        // GBK's extension beside common ones).
        {"GB18030", QStringLiteral("陈奕迅")},
        {"GB18030", QStringLiteral("林宥嘉")},
        {"GB18030", QStringLiteral("杨千嬅")},
        {"GB18030", QStringLiteral("李玟")},
        {"GB18030", QStringLiteral("许嵩")},
        {"GB18030", QStringLiteral("十年")},
        {"GB18030", QStringLiteral("王菲 - 红豆")},
        {"GB18030", QStringLiteral("01 光辉岁月.mp3")},
        // Latin-1 tags, single words among them, and an accent last.
        {"ISO-8859-1", QStringLiteral("Señorita")},
        {"ISO-8859-1", QStringLiteral("Noël")},
        {"ISO-8859-1", QStringLiteral("João")},
        {"ISO-8859-1", QStringLiteral("Tchaïkovski")},
        {"ISO-8859-1", QStringLiteral("Café")},
        {"ISO-8859-1", QStringLiteral("Beyoncé")},
        {"ISO-8859-1", QStringLiteral("Größe")},
        {"ISO-8859-1", QStringLiteral("¿Dónde está el niño?")},
        {"windows-1252", QStringLiteral("Don’t Stop – Live")},
        // Central European, Cyrillic and Greek lines of a short subtitle.
        {"windows-1250", QStringLiteral("Děkuji, že jsi přišel.")},
        {"windows-1250", QStringLiteral("Zażółć gęślą jaźń")},
        {"windows-1250", QStringLiteral("Árvíztűrő tükörfúrógép")},
        {"windows-1251", QStringLiteral("Привет, как дела?")},
        {"windows-1251", QStringLiteral("Москва")},
        {"windows-1251", QStringLiteral("Кино — Группа крови")},
        {"windows-1253", QStringLiteral("Καλημέρα, τι κάνεις;")},
        {"windows-1253", QStringLiteral("Ευχαριστώ")},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = encoded(c.encoding, c.text);
        EXPECT_EQ(textcodec::Decode(bytes), c.text) << c.encoding;
        EXPECT_EQ(textcodec::DecodeName(bytes), c.text) << c.encoding;
        // A subtitle file of such lines.
        const QByteArray srt = "1\r\n00:00:01,000 --> 00:00:02,500\r\n" + bytes + "\r\n\r\n";
        EXPECT_EQ(textcodec::Decode(srt),
                  QString::fromLatin1(srt).replace(QString::fromLatin1(bytes), c.text))
            << c.encoding;
    }
}

TEST(TextCodec, ANameIsLookedUpByEachOfItsReadings)
{
    const QByteArray latin1 = encoded("ISO-8859-1", QStringLiteral("Café.mp3"));
    EXPECT_EQ(textcodec::Readings(latin1).first(), QStringLiteral("Café.mp3"));
    const QByteArray gbk = encoded("GB18030", QStringLiteral("十年.mp3"));
    EXPECT_TRUE(textcodec::Readings(gbk).contains(QStringLiteral("十年.mp3")));
    EXPECT_EQ(textcodec::Readings(QStringLiteral("十年").toUtf8()),
              QStringList{QStringLiteral("十年")});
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
