#include "textcodec.h"

#include "textreadings.h"

#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>

namespace textcodec {

namespace {

// Whether bytes are UTF-8. A text cut off inside its last character (a
// sample of a longer file) still is, where whole multibyte characters come
// before the cut: a lone accented letter at the end of a Latin-1 name ("Café")
// is no cut UTF-8.
bool isUtf8(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    for (int back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const uchar c = uchar(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        // A lead byte whose sequence needs more bytes than are left.
        const int need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (need > back)
            end = bytes.size() - back;
        break;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes.first(end));
    if (utf8.hasError())
        return false;
    if (end == bytes.size())
        return true;
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
}

// How many bytes above 0x7F a text may hold and still be decided by its
// readings; a longer one is the detector's.
constexpr qsizetype kShortText = 1024;
// Bytes above 0x7F enough for a detector to tell a multibyte code apart.
constexpr qsizetype kSentence = 20;

qsizetype highBytes(QByteArrayView bytes)
{
    return std::count_if(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
}

// How many two-byte characters the bytes hold and how many of them are
// common, when the bytes read in one of the Chinese encodings; false when
// they do not read in it at all. A sequence cut off at the end is let be.
struct Census
{
    int chars = 0;
    int common = 0;
    bool mostlyCommon() const { return chars > 0 && common * 4 >= chars * 3; }
};

// GB18030: common are GB2312's punctuation rows and its first level of hanzi,
// the 3755 most used, which carry nearly all of everyday Chinese text. Latin
// letters with accents (0xC0-0xFF) followed by plain letters, and Cyrillic in
// small letters, do not fall there.
bool gbCensus(QByteArrayView b, Census *out)
{
    Census c;
    for (qsizetype i = 0; i < b.size();) {
        const uchar lead = uchar(b[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead == 0x80 || lead == 0xFF)
            return false;
        if (i + 1 >= b.size())
            break;
        const uchar trail = uchar(b[i + 1]);
        if (trail >= 0x30 && trail <= 0x39) { // four-byte form: rare characters
            if (i + 3 >= b.size())
                break;
            const uchar third = uchar(b[i + 2]), fourth = uchar(b[i + 3]);
            if (third < 0x81 || third == 0xFF || fourth < 0x30 || fourth > 0x39)
                return false;
            ++c.chars;
            i += 4;
            continue;
        }
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return false;
        ++c.chars;
        if (((lead >= 0xA1 && lead <= 0xA3) || (lead >= 0xB0 && lead <= 0xD7)) && trail >= 0xA1)
            ++c.common;
        i += 2;
    }
    *out = c;
    return true;
}

// Big5: common are its symbols and its frequently used characters
// (0xA440-0xC67E).
bool big5Census(QByteArrayView b, Census *out)
{
    Census c;
    for (qsizetype i = 0; i < b.size();) {
        const uchar lead = uchar(b[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead < 0xA1 || lead > 0xF9)
            return false;
        if (i + 1 >= b.size())
            break;
        const uchar trail = uchar(b[i + 1]);
        if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)))
            return false;
        ++c.chars;
        if (lead <= 0xC5 || (lead == 0xC6 && trail <= 0x7E))
            ++c.common;
        i += 2;
    }
    *out = c;
    return true;
}

// The detector's answer, upper case; empty when it has none.
QByteArray detector(QByteArrayView bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> d(uchardet_new(), &uchardet_delete);
    if (!d || uchardet_handle_data(d.get(), bytes.data(), size_t(bytes.size())) != 0)
        return {};
    uchardet_data_end(d.get());
    const char *name = uchardet_get_charset(d.get());
    return name ? QByteArray(name).toUpper() : QByteArray();
}

// An answer for an encoding of one byte per character: on a short text the
// detector names one of these for nearly any bytes (GBK's "中文字幕" as
// KOI8-R), so it is not sure of it.
bool singleByte(const QByteArray &name)
{
    static const char *const multi[] = {"UTF-",     "GB",  "BIG5", "EUC-",  "SHIFT_JIS",
                                        "ISO-2022", "UHC", "HZ",   "CP949", "CP932"};
    for (const char *m : multi)
        if (name.startsWith(m))
            return false;
    return true;
}

} // namespace

QByteArray Detect(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (bytes.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    if (isUtf8(bytes))
        return "UTF-8";
    // A short text is decided by what its readings give; Korean and Japanese
    // in their multibyte codes read as Chinese too, and a sentence of them is
    // enough for the detector to tell.
    const qsizetype high = highBytes(bytes);
    if (high >= kSentence && high <= kShortText) {
        const QByteArray guess = detector(bytes);
        if (!singleByte(guess) && !guess.startsWith("UTF") && !guess.startsWith("GB") &&
            guess != "BIG5")
            return guess;
    }
    if (high <= kShortText) {
        const QList<QByteArray> plausible = readings::Plausible(bytes);
        if (!plausible.isEmpty())
            return plausible.first();
    }
    // The bytes are not UTF-8, whatever a detector unsure of a few bytes says.
    QByteArray guess = detector(bytes);
    if (guess == "UTF-8")
        guess.clear();
    if (!guess.isEmpty() && !singleByte(guess))
        return guess;
    // Unsure: Chinese, where the bytes read as common Chinese.
    Census gb, big5;
    if (gbCensus(bytes, &gb) && gb.mostlyCommon())
        return "GB18030";
    if (big5Census(bytes, &big5) && big5.mostlyCommon())
        return "BIG5";
    // Windows' Western code page holds all of Latin-1's letters and adds the
    // typographic quotes, dashes and the euro sign in 0x80-0x9F.
    if (guess.isEmpty() || guess == "ISO-8859-1" || guess == "ASCII")
        return "WINDOWS-1252";
    return guess;
}

QString DecodeAs(const QByteArray &bytes, const QByteArray &encoding)
{
    // Names iconv knows that the toolkit's converters may not.
    QByteArray name = encoding;
    if (name == "UHC")
        name = "CP949";
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("GB18030");
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString Decode(const QByteArray &bytes)
{
    return DecodeAs(bytes, Detect(bytes));
}

QString DecodeName(const QByteArray &bytes)
{
    QByteArray name = bytes;
    if (name.startsWith("\xEF\xBB\xBF"))
        name.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(name);
    if (!utf8.hasError())
        return text;
    // Too short for a detector: its readings decide, else GB18030 (GBK), as
    // older Chinese systems named files.
    const QList<QByteArray> plausible = readings::Plausible(name);
    return DecodeAs(name, plausible.isEmpty() ? QByteArray("GB18030") : plausible.first());
}

QStringList Readings(const QByteArray &bytes)
{
    QStringList out;
    const auto add = [&out, &bytes](const QByteArray &encoding) {
        QStringDecoder decoder(encoding.constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            return;
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError() && !text.contains(QChar::ReplacementCharacter) &&
            !out.contains(text))
            out << text;
    };
    add("UTF-8");
    if (!out.isEmpty())
        return out;
    for (const QByteArray &encoding : readings::Plausible(bytes))
        add(encoding);
    add("GB18030");
    add("WINDOWS-1252");
    return out;
}

} // namespace textcodec
