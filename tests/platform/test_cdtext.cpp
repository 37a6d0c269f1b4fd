// CD-Text from a real disc is read by the character code its packs carry:
// libcdio hands out what it could not decode as Latin-1.
#include "platform/drives/cdioaudio.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Raw packs as a drive hands them out: a 4-byte header, then 18-byte packs.
std::vector<unsigned char> packs(std::initializer_list<std::array<unsigned char, 5>> heads)
{
    std::vector<unsigned char> raw(4, 0);
    for (const auto &h : heads) {
        unsigned char pack[18] = {h[0], h[1], h[2], h[3], h[4]};
        raw.insert(raw.end(), pack, pack + 18);
    }
    raw[0] = static_cast<unsigned char>((raw.size() - 2) >> 8);
    raw[1] = static_cast<unsigned char>(raw.size() - 2);
    return raw;
}

TEST(CdText, TheCharacterCodeIsTheFirstBlocksSizeInformation)
{
    const struct
    {
        const char *what;
        std::vector<unsigned char> raw;
        int code;
    } cases[] = {
        {"Mandarin", packs({{0x80, 0, 0, 0, 'A'}, {0x8F, 0, 1, 0, 0x82}, {0x8F, 1, 2, 0, 1}}),
         0x82},
        {"a second block's code is not the first's",
         packs({{0x8F, 0, 0, 0x10, 0x80}, {0x8F, 0, 1, 0x00, 0x01}}), 0x01},
        {"no size information", packs({{0x80, 0, 0, 0, 'A'}}), -1},
        {"a pack cut off", {0, 10, 0, 0, 0x8F, 0, 0, 0, 0x82}, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(drives::detail::CdTextCharCode(c.raw.data(), c.raw.size()), c.code) << c.what;
}

TEST(CdText, AValueIsReadByTheDiscsCharacterCode)
{
    // What libcdio gives for bytes it took as Latin-1.
    const auto asLatin1 = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes).toUtf8();
    };
    QStringEncoder gbk("GB18030"), korean("EUC-KR"), jis("Shift_JIS");
    const QString chinese = QStringLiteral("中文专辑"), hangul = QStringLiteral("안녕"),
                  kana = QStringLiteral("こんにちは");
    const struct
    {
        const char *what;
        QByteArray value;
        int code;
        QString expected;
    } cases[] = {
        {"Mandarin", asLatin1(gbk(chinese)), 0x82, chinese},
        {"Korean", asLatin1(korean(hangul)), 0x81, hangul},
        {"Shift-JIS libcdio did not decode", asLatin1(jis(kana)), 0x80, kana},
        {"Shift-JIS libcdio decoded", kana.toUtf8(), 0x80, kana},
        {"ISO-8859-1 stays as read", QStringLiteral("Björk").toUtf8(), 0x00,
         QStringLiteral("Björk")},
        {"no code: as read", QByteArray("Test Tones"), -1, QStringLiteral("Test Tones")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(drives::detail::CdTextValue(c.value.constData(), c.code), c.expected) << c.what;
}

} // namespace
