#include "subtitles.h"

#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

QByteArray subtitleEncoding(const QByteArray &bytes)
{
    return textcodec::Detect(bytes);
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
        // The engine reads UTF-8 and marked UTF-16 by itself, whatever it is told.
        const QByteArray encoding = subtitleEncoding(file.read(kSniffBytes));
        if (!encoding.startsWith("UTF-"))
            return encoding;
    }
    return "GB18030";
}

} // namespace mci
