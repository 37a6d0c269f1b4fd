#include "subtitles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace mci {

namespace {

// Enough of a subtitle file to tell its encoding; the rest is more of the same.
constexpr qint64 kSniffBytes = 256 * 1024;

const QStringList &subtitleSuffixes()
{
    static const QStringList suffixes = {"srt",  "ass", "ssa", "sub", "smi",
                                         "sami", "vtt", "txt", "lrc"};
    return suffixes;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

QByteArray subtitleEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return {}; // UTF-16, marked: the engine reads it as such
    // A file cut off in the middle of a character is still UTF-8.
    QByteArray whole = bytes;
    for (int i = 0; i < 3 && !whole.isEmpty() && (uchar(whole.back()) & 0xC0) == 0x80; ++i)
        whole.chop(1);
    if (!whole.isEmpty() && (uchar(whole.back()) & 0xC0) == 0xC0)
        whole.chop(1);
    if (isUtf8(whole))
        return {};
    // Both are two-byte encodings with a lead byte from 0x81. Only GBK has
    // trail bytes 0x80-0xA0 (and GB18030 four-byte forms, a digit second);
    // simplified text in GBK keeps to trail bytes from 0xA1, while about a
    // third of Big5's characters have a trail byte of 0x40-0x7E.
    int pairs = 0, lowTrail = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x81 || lead == 0xFF)
            continue;
        const uchar trail = uchar(bytes[i + 1]);
        // GBK's own trail bytes, or no two-byte character of either at all
        // (a Western 8-bit text): not Big5.
        if ((trail >= 0x80 && trail <= 0xA0) || trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return "gb18030";
        ++pairs;
        if (trail >= 0x40 && trail <= 0x7E)
            ++lowTrail;
        ++i;
    }
    return pairs > 0 && lowTrail * 10 >= pairs ? "big5" : "gb18030";
}

QStringList subtitlesBeside(const QString &media)
{
    const QFileInfo info(media);
    const QString base = info.completeBaseName();
    QStringList found;
    if (base.isEmpty())
        return found;
    const QDir folder = info.absoluteDir();
    for (const QFileInfo &f : folder.entryInfoList({base + QStringLiteral(".*")},
                                                   QDir::Files | QDir::Readable, QDir::Name)) {
        if (f.fileName() == info.fileName() || !subtitleSuffixes().contains(f.suffix().toLower()))
            continue;
        // "film.srt" or "film.LANG.srt", not "film2.srt".
        const QString middle = f.completeBaseName().mid(base.size());
        if (middle.isEmpty() || (middle.startsWith(u'.') && !middle.mid(1).contains(u'.')))
            found << f.absoluteFilePath();
    }
    return found;
}

QByteArray subtitleEncodingFor(const QString &media)
{
    for (const QString &path : subtitlesBeside(media)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray encoding = subtitleEncoding(file.read(kSniffBytes));
        if (!encoding.isEmpty())
            return encoding;
    }
    return "gb18030";
}

} // namespace mci
