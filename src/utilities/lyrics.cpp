/*
 * Turns LRC lyrics into a Lyrics value. Parse caps the input, decodes it and splits it into lines.
 * Each line's time tags, naming tags and offset are read, then the timed lines are sorted stably
 * by time. FindBeside and ReadFile locate and load a .lrc file beside a local media file. FromTags
 * builds the same value from a file's own synced or plain lyrics and names. LineAt and
 * NextChangeMs search the sorted lines, shifted by the offset, so both depend on the order Parse
 * and FromTags leave.
 */
#include "lyrics.h"

#include "platform/mci/mediasource.h"
#include "platform/names.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace lyrics {

namespace {

// Beyond this an offset is nonsense; it is left out rather than let it
// overflow the times.
constexpr qint64 kMaxOffsetMs = 24LL * 3600 * 1000;

// A byte-order mark picks UTF-8 or UTF-16 and is dropped. Without one, the bytes are tried as
// UTF-8. On any decoding error they are read as GB18030 if that codec exists; otherwise the flawed
// UTF-8 text is kept.
QString decode(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return utf16.decode(bytes.sliced(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    return gb.isValid() ? QString(gb.decode(bytes)) : text;
}

// Reads 1 to maxDigits decimal digits at s[*at]; -1 when there are none.
qint64 digits(QStringView s, qsizetype *at, int maxDigits, int *count = nullptr)
{
    // At most maxDigits digits are read, so the value stays far inside qint64. For example, "0123"
    // with maxDigits 3 reads 12 and leaves *at on the '3'.
    qint64 value = 0;
    int n = 0;
    while (*at < s.size() && n < maxDigits && s[*at] >= u'0' && s[*at] <= u'9') {
        value = value * 10 + (s[*at].unicode() - '0');
        ++*at;
        ++n;
    }
    if (count)
        *count = n;
    return n > 0 ? value : -1;
}

// "mm:ss", "mm:ss.x", "mm:ss.xx", "mm:ss.xxx" and "mm:ss:xx" in milliseconds;
// -1 for anything else.
qint64 timeTag(QStringView tag)
{
    tag = tag.trimmed();
    qsizetype at = 0;
    // Up to five minute digits are read, so "123:45" gives 7425000 ms.
    const qint64 minutes = digits(tag, &at, 5);
    if (minutes < 0 || at >= tag.size() || tag[at] != u':')
        return -1;
    ++at;
    const qint64 seconds = digits(tag, &at, 2);
    if (seconds < 0 || seconds >= 60)
        return -1;
    qint64 ms = (minutes * 60 + seconds) * 1000;
    if (at == tag.size())
        return ms;
    if (tag[at] != u'.' && tag[at] != u':')
        return -1;
    ++at;
    int n = 0;
    const qint64 fraction = digits(tag, &at, 3, &n);
    if (fraction < 0 || at != tag.size())
        return -1;
    // The fraction is scaled by its digit count: ".5" is 500 ms, ".05" is 50 and ".005" is 5. So
    // "01:02.34" gives 62340. A count of zero never gets here, because digits then returned -1.
    static constexpr int kScale[] = {0, 100, 10, 1};
    return ms + fraction * kScale[n];
}

// "+500", "-250", "300" in milliseconds; false for anything else.
bool offset(QStringView value, qint64 *ms)
{
    value = value.trimmed();
    bool negative = false;
    if (!value.isEmpty() && (value[0] == u'+' || value[0] == u'-')) {
        negative = value[0] == u'-';
        value = value.sliced(1);
    }
    qsizetype at = 0;
    const qint64 v = digits(value, &at, 9);
    // Nine digits keep v below 10^9 before the 24-hour check. A rejected offset leaves *ms as it
    // was.
    if (v < 0 || at != value.size() || v > kMaxOffsetMs)
        return false;
    *ms = negative ? -v : v;
    return true;
}

// The text with word timings ("<00:12.34>", as karaoke files carry) taken out.
QString withoutWordTimes(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'<') {
            // A '<' that is never closed, or whose contents are not a time tag, stays in the text.
            const qsizetype close = text.indexOf(u'>', i + 1);
            if (close > i && timeTag(text.sliced(i + 1, close - i - 1)) >= 0) {
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// One line of the file: its time tags and the text after them, or a tag
// naming the song.
void readLine(QStringView line, Lyrics &out)
{
    line = line.trimmed();
    // Tags are read left to right while each one opens the rest of the line. Naming tags count
    // only before any time tag. "[00:10][00:50]Chorus" gives two entries with the same text.
    qint64 times[64];
    int count = 0;
    qsizetype at = 0;
    while (at < line.size() && line[at] == u'[') {
        const qsizetype close = line.indexOf(u']', at + 1);
        if (close < 0)
            break;
        const QStringView tag = line.sliced(at + 1, close - at - 1);
        const qint64 ms = timeTag(tag);
        if (ms >= 0) {
            // A line rarely repeats more than a few times; beyond the array the
            // rest of its tags are read and dropped.
            if (count < int(std::size(times)))
                times[count++] = ms;
        } else if (count > 0) {
            break; // a bracket in the sung text
        } else {
            const qsizetype colon = tag.indexOf(u':');
            if (colon > 0) {
                const QStringView key = tag.first(colon).trimmed();
                const QStringView value = tag.sliced(colon + 1).trimmed();
                if (key.compare(u"ti", Qt::CaseInsensitive) == 0)
                    out.title = value.left(kMaxTextChars).toString();
                else if (key.compare(u"ar", Qt::CaseInsensitive) == 0)
                    out.artist = value.left(kMaxTextChars).toString();
                else if (key.compare(u"al", Qt::CaseInsensitive) == 0)
                    out.album = value.left(kMaxTextChars).toString();
                else if (key.compare(u"offset", Qt::CaseInsensitive) == 0)
                    offset(value, &out.offsetMs);
            }
        }
        at = close + 1;
    }
    // A line without a time tag (blank, a naming tag only, or plain text) adds no entry.
    if (count == 0)
        return;
    // The text is cut before word timings are removed, which bounds that work. It is cut again
    // after trimming.
    const QString text =
        withoutWordTimes(line.sliced(at).left(kMaxTextChars)).trimmed().left(kMaxTextChars);
    // Each time tag adds its own entry, until kMaxLines is reached.
    for (int i = 0; i < count && out.lines.size() < kMaxLines; ++i)
        out.lines.push_back({times[i], text});
}

} // namespace

Lyrics Parse(QByteArrayView bytes)
{
    // Input past kMaxBytes is cut off before decoding.
    if (bytes.size() > kMaxBytes)
        bytes = bytes.first(kMaxBytes);
    const QString text = decode(bytes);
    Lyrics out;
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size() && out.lines.size() < kMaxLines) {
        qsizetype end = start;
        // Either \r or \n ends a line, so a \r\n pair yields an empty line in between, which
        // readLine ignores.
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        readLine(all.sliced(start, end - start), out);
        start = end + 1;
    }
    // The stable sort keeps lines with equal times in file order. LineAt and NextChangeMs need
    // this ascending order.
    std::stable_sort(out.lines.begin(), out.lines.end(),
                     [](const Line &a, const Line &b) { return a.timeMs < b.timeMs; });
    return out;
}

QString FindBeside(const QString &mediaPath)
{
    // An address has no folder to look beside.
    if (mci::looksLikeAddress(mediaPath))
        return {};
    if (!QFileInfo(mediaPath).isFile())
        return {};
    // By the bytes of the names: a song named in GBK has its lyrics named so too.
    return names::Beside(mediaPath, ".lrc");
}

Lyrics ReadFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reading one byte past the cap shows whether the file is longer than it.
    QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) {
        // Cut where a line ends, so that no character is split.
        const qsizetype end = bytes.lastIndexOf('\n', kMaxBytes - 1);
        // If no newline falls within the first kMaxBytes bytes, or the only one is at the very
        // start, the plain cut at kMaxBytes is used.
        bytes.truncate(end > 0 ? end : kMaxBytes);
    }
    return Parse(bytes);
}

Lyrics FromTags(const mediatags::Tags &tags)
{
    Lyrics out;
    // Synced lyrics from the tags win. Plain lyrics text is parsed as LRC only when there are
    // none, so an offset can come only from that text.
    if (!tags.syncedLyrics.empty()) {
        for (const mediatags::TimedText &line : tags.syncedLyrics) {
            if (out.lines.size() >= kMaxLines)
                break;
            out.lines.push_back({line.timeMs, line.text.left(kMaxTextChars)});
        }
        std::stable_sort(out.lines.begin(), out.lines.end(),
                         [](const Line &a, const Line &b) { return a.timeMs < b.timeMs; });
    } else if (!tags.lyricsText.isEmpty()) {
        out = Parse(tags.lyricsText.toUtf8());
    }
    // Names from the tags replace any the lyrics text gave; an empty tag name leaves the lyrics'
    // name.
    if (!tags.title.isEmpty())
        out.title = tags.title.left(kMaxTextChars);
    if (!tags.artist.isEmpty())
        out.artist = tags.artist.left(kMaxTextChars);
    if (!tags.album.isEmpty())
        out.album = tags.album.left(kMaxTextChars);
    return out;
}

// upper_bound finds the first line later than the shifted position; the line before it is the
// current one. With lines at 1000 and 5000 and no offset, position 999 gives -1, 1000 gives 0 and
// 7000 gives 1.
int LineAt(const Lyrics &lyrics, qint64 positionMs)
{
    const qint64 t = positionMs + lyrics.offsetMs;
    const auto after = std::upper_bound(lyrics.lines.begin(), lyrics.lines.end(), t,
                                        [](qint64 v, const Line &l) { return v < l.timeMs; });
    return int(after - lyrics.lines.begin()) - 1;
}

// Returns the next line's time, moved back onto the media clock, or nothing after the last line.
// With offset 500 and a line at 3000, position 1000 gives 2500.
std::optional<qint64> NextChangeMs(const Lyrics &lyrics, qint64 positionMs)
{
    const qint64 t = positionMs + lyrics.offsetMs;
    const auto after = std::upper_bound(lyrics.lines.begin(), lyrics.lines.end(), t,
                                        [](qint64 v, const Line &l) { return v < l.timeMs; });
    if (after == lyrics.lines.end())
        return std::nullopt;
    return after->timeMs - lyrics.offsetMs;
}

} // namespace lyrics
