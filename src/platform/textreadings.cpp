#include "textreadings.h"

#include <QChar>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace textcodec::readings {

namespace {

// ---- Chinese ----

enum class Han { Level1, Level2, Punctuation, Other };

struct ChineseReading
{
    bool plausible = false;
    bool strong = false; // mostly the first level of hanzi: everyday characters
    double common = 0;   // the share of characters in the common set
};

// GB18030 (GBK) read as characters: GB2312's hanzi (first level 0xB0-0xD7,
// second 0xD8-0xF7) and punctuation rows (0xA1-0xA3) are common; GBK's
// extension, GB2312's rows of kana, Greek, Cyrillic and box drawing, and the
// four-byte forms count only beside a GB2312 hanzi (a rare character in a
// name, as "杨千嬅"). A sequence cut off at the end is no text.
ChineseReading gbReading(QByteArrayView b)
{
    std::vector<Han> chars;
    for (qsizetype i = 0; i < b.size();) {
        const uchar lead = uchar(b[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead == 0x80 || lead == 0xFF || i + 1 >= b.size())
            return {};
        const uchar trail = uchar(b[i + 1]);
        if (trail >= 0x30 && trail <= 0x39) {
            if (i + 3 >= b.size())
                return {};
            const uchar third = uchar(b[i + 2]), fourth = uchar(b[i + 3]);
            if (third < 0x81 || third == 0xFF || fourth < 0x30 || fourth > 0x39)
                return {};
            chars.push_back(Han::Other);
            i += 4;
            continue;
        }
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return {};
        if (trail < 0xA1)
            chars.push_back(Han::Other);
        else if (lead >= 0xB0 && lead <= 0xD7 && !(lead == 0xD7 && trail > 0xF9))
            chars.push_back(Han::Level1);
        else if (lead >= 0xD8 && lead <= 0xF7)
            chars.push_back(Han::Level2);
        else if (lead >= 0xA1 && lead <= 0xA3)
            chars.push_back(Han::Punctuation);
        else
            chars.push_back(Han::Other);
        i += 2;
    }
    const auto hanzi = [&chars](std::size_t i) {
        return i < chars.size() && (chars[i] == Han::Level1 || chars[i] == Han::Level2);
    };
    int level1 = 0, level2 = 0, other = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == Han::Level1)
            ++level1;
        else if (chars[i] == Han::Level2)
            ++level2;
        else if (chars[i] == Han::Other) {
            if (!hanzi(i + 1) && !(i > 0 && hanzi(i - 1)))
                return {};
            ++other;
        }
    }
    ChineseReading r;
    r.plausible = level1 + level2 > 0;
    r.strong = r.plausible && level1 * 2 >= level1 + level2;
    r.common = chars.empty() ? 0 : 1.0 - double(other) / double(chars.size());
    return r;
}

// Big5 read as characters: plausible when each is one of its symbols
// (0xA140-0xA3BF) or frequently used characters (0xA440-0xC67E).
ChineseReading big5Reading(QByteArrayView b)
{
    int chars = 0;
    for (qsizetype i = 0; i < b.size();) {
        const uchar lead = uchar(b[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= b.size())
            return {};
        const uchar trail = uchar(b[i + 1]);
        if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)))
            return {};
        const bool symbol = lead >= 0xA1 && (lead < 0xA3 || (lead == 0xA3 && trail <= 0xBF));
        const bool frequent = lead >= 0xA4 && (lead < 0xC6 || (lead == 0xC6 && trail <= 0x7E));
        if (!symbol && !frequent)
            return {};
        chars += frequent ? 1 : 0;
        i += 2;
    }
    ChineseReading r;
    r.plausible = chars > 0;
    r.strong = r.plausible;
    r.common = 1;
    return r;
}

// ---- single-byte code pages ----

// The letters beyond ASCII each language writes; a Latin reading is plausible
// when the letters it gives all belong to one of them.
const QList<QString> &languages(const QByteArray &page)
{
    static const QList<QString> western = {
        QStringLiteral("áéíóúñü"),          // Spanish, Basque
        QStringLiteral("áâãàçéêíóôõú"),     // Portuguese
        QStringLiteral("àâæçéèêëîïôœùûüÿ"), // French
        QStringLiteral("äöüßéèàç"),         // German, with its French loans
        QStringLiteral("àèéìíòóùî"),        // Italian
        QStringLiteral("áéíóúëïèêöüàç"),    // Dutch
        QStringLiteral("åäöéšž"),           // Swedish, Finnish
        QStringLiteral("æøåéèóêòâ"),        // Danish, Norwegian
        QStringLiteral("áðéíóúýþæö"),       // Icelandic
        QStringLiteral("àçèéíïòóúü"),       // Catalan
        QStringLiteral("çë"),               // Albanian
    };
    static const QList<QString> central = {
        QStringLiteral("áčďéěíňóřšťúůýž"),   // Czech
        QStringLiteral("áäčďéíĺľňóôŕšťúýž"), // Slovak
        QStringLiteral("ąćęłńóśźż"),         // Polish
        QStringLiteral("áéíóöőúüű"),         // Hungarian
        QStringLiteral("čćđšž"),             // Croatian, Slovene, Bosnian
        QStringLiteral("ăâîşţ"),             // Romanian
        QStringLiteral("äöüß"),              // German
    };
    static const QList<QString> none;
    return page == "WINDOWS-1252" ? western : page == "WINDOWS-1250" ? central : none;
}

// Letters of a script from the most to the least used; a reading in a
// non-Latin script is scored by how common its letters are.
QStringView frequencies(QChar::Script script)
{
    if (script == QChar::Script_Cyrillic)
        return u"оеаинтсрвлкмдпуяызьбгчйхжшюцщэфъёіїєґўђјљњћџѓќѕ";
    return u"αοιετσςνηυρπκμλωάέίόήύώγδχθφβξζψϊϋΐΰ";
}

bool allowedSymbol(QChar c)
{
    static const QString symbols = QStringLiteral("\u00A0«»“”„‘’‚‹›–—…•€£¡¿©®™°§№·");
    return symbols.contains(c);
}

bool isVowel(QChar c)
{
    static const QString vowels = QStringLiteral("аеёиоуыэюяіїєαεηιουωάέήίόύώϊϋΐΰ");
    return vowels.contains(c.toLower());
}

// A word's letters are in one of a bicameral script's forms: all small, a
// capital first, or all capitals.
bool wellCased(QStringView word)
{
    bool allUpper = true;
    for (QChar c : word)
        allUpper = allUpper && !c.isLower();
    if (allUpper)
        return true;
    for (qsizetype i = 1; i < word.size(); ++i)
        if (word[i].isUpper())
            return false;
    return true;
}

// The fewest languages that write every word, each word given as the set
// (a bit for each) of languages that write it; -1 where more than three are
// needed.
int fewestLanguages(const QList<quint32> &words, int languageCount)
{
    int best = words.isEmpty() ? 0 : -1;
    for (quint32 chosen = 1; chosen < (1u << languageCount) && best != 1; ++chosen) {
        const int count = qPopulationCount(chosen);
        if (count > 3 || (best >= 0 && count >= best))
            continue;
        if (std::all_of(words.cbegin(), words.cend(),
                        [chosen](quint32 w) { return (w & chosen) != 0; }))
            best = count;
    }
    return best;
}

// A score above 0 for a text that reads as words of the code page's script
// (higher where its letters are more common), 0 where it does not.
double singleByteScore(const QString &text, const QByteArray &page)
{
    const bool latin = page == "WINDOWS-1252" || page == "WINDOWS-1250";
    const QChar::Script script = page == "WINDOWS-1251"   ? QChar::Script_Cyrillic
                                 : page == "WINDOWS-1253" ? QChar::Script_Greek
                                                          : QChar::Script_Latin;
    QList<quint32> wordLanguages; // for each word with accents, the languages that write it
    double score = 0;
    int scored = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (!c.isLetter()) {
            if (c.unicode() >= 0x80 && !allowedSymbol(c))
                return 0;
            if (c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t')
                return 0;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].isLetter())
            ++end;
        const QStringView word = QStringView(text).mid(i, end - i);
        i = end;
        int ascii = 0, beyond = 0, run = 0, longest = 0;
        bool vowel = false, consonant = false;
        for (QChar l : word) {
            const bool plain = l.unicode() < 0x80;
            ascii += plain;
            beyond += !plain;
            run = plain ? 0 : run + 1;
            longest = std::max(longest, run);
            vowel = vowel || isVowel(l);
            consonant = consonant || !isVowel(l);
            if (!plain && l.script() != script)
                return 0;
        }
        if (beyond == 0)
            continue;
        if (!wellCased(word))
            return 0;
        if (latin) {
            // Accented letters stand among plain ones (or alone, as "à"); a
            // long run of them is Chinese or another script read in the
            // wrong page.
            if (longest >= 5 || beyond > ascii + 2 || (ascii == 0 && beyond > 1))
                return 0;
            quint32 mask = 0;
            const QList<QString> &known = languages(page);
            for (qsizetype k = 0; k < known.size(); ++k)
                if (std::all_of(word.begin(), word.end(), [&](QChar l) {
                        return l.unicode() < 0x80 || known[k].contains(l.toLower());
                    }))
                    mask |= 1u << k;
            if (mask == 0)
                return 0;
            wordLanguages << mask;
            continue;
        }
        // Another script: no plain letters inside its words, a vowel in
        // words longer than two (and, in Cyrillic, a consonant in words
        // longer than one), and a final sigma only at a word's end.
        if (ascii > 0 || (word.size() > 2 && !vowel) ||
            (script == QChar::Script_Cyrillic && word.size() > 1 && !consonant))
            return 0;
        for (qsizetype k = 0; k < word.size(); ++k) {
            if (word[k] == u'ς' && k + 1 < word.size())
                return 0;
            const qsizetype rank = frequencies(script).indexOf(word[k].toLower());
            score += rank < 0 ? 0 : 1.0 - double(rank) / double(frequencies(script).size());
            ++scored;
        }
    }
    if (!latin)
        return scored > 0 ? 0.01 + score / scored : 0;
    // The fewer languages its words need, the likelier the reading: a Polish
    // line in the Western page reads as Spanish and Portuguese words at once.
    const int needed = fewestLanguages(wordLanguages, int(languages(page).size()));
    return needed < 0 ? 0 : 10.0 - needed;
}

} // namespace

QList<QByteArray> Plausible(QByteArrayView bytes)
{
    QList<QByteArray> out;
    const ChineseReading gb = gbReading(bytes);
    const ChineseReading big5 = big5Reading(bytes);
    // Big5 where its reading is all common and GB18030's is not.
    const bool big5First = big5.plausible && !(gb.plausible && gb.common >= 1);
    if (big5First)
        out << "BIG5";
    if (gb.plausible && gb.strong)
        out << "GB18030";
    // The single-byte pages: the Latin ones by how few languages their words
    // need (Western first on a tie), then the others by how common their
    // letters are.
    std::vector<std::pair<double, QByteArray>> scored;
    int order = 0;
    for (const char *page : kSingleByte) {
        ++order;
        QStringDecoder decoder(page, QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            continue;
        const QString text = decoder.decode(QByteArray(bytes.data(), bytes.size()));
        if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
            continue;
        const double score = singleByteScore(text, page);
        if (score > 0)
            scored.emplace_back(order <= 2 ? score - 0.1 * order : score, page);
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &s : scored)
        out << s.second;
    if (gb.plausible && !gb.strong)
        out << "GB18030";
    if (big5.plausible && !big5First)
        out << "BIG5";
    return out;
}

} // namespace textcodec::readings
