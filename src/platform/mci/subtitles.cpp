#include "subtitles.h"

#include "platform/textcodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace mci {

namespace {

// A text subtitle file is well under this; a larger one goes to the engine as
// it is.
constexpr qint64 kMaxTextBytes = 16 * 1024 * 1024;

const QStringList &subtitleSuffixes()
{
    static const QStringList suffixes = {"srt", "ass",  "ssa", "sub", "idx",
                                         "smi", "sami", "vtt", "txt", "lrc"};
    return suffixes;
}

} // namespace

QStringList subtitlesBeside(const QString &media)
{
    const QFileInfo info(media);
    const QString base = info.completeBaseName();
    QStringList found;
    if (base.isEmpty())
        return found;
    const QDir folder = info.absoluteDir();
    // Names compared as they stand: a film's name may hold a wildcard's
    // characters ("Film [720p].mp4").
    const QString prefix = base + u'.';
    for (const QFileInfo &f :
         folder.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name)) {
        if (!f.fileName().startsWith(prefix) || f.fileName() == info.fileName() ||
            !subtitleSuffixes().contains(f.suffix().toLower()))
            continue;
        // "film.srt" or "film.LANG.srt", not "film2.srt".
        const QString middle = f.completeBaseName().mid(base.size());
        if (middle.isEmpty() || (middle.startsWith(u'.') && !middle.mid(1).contains(u'.')))
            found << f.absoluteFilePath();
    }
    // The engine reads a VobSub's pictures through its index.
    found.removeIf([&found](const QString &path) {
        if (!path.endsWith(QLatin1String(".sub"), Qt::CaseInsensitive))
            return false;
        const QString stem = path.chopped(4);
        return std::any_of(found.cbegin(), found.cend(), [&stem](const QString &other) {
            return other.compare(stem + QStringLiteral(".idx"), Qt::CaseInsensitive) == 0;
        });
    });
    return found;
}

QStringList subtitlesForEngine(const QString &media)
{
    QStringList out;
    const QString root = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    for (const QString &path : subtitlesBeside(media)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTextBytes) {
            out << path;
            continue;
        }
        const QByteArray bytes = file.readAll();
        const QByteArray encoding = textcodec::Detect(bytes);
        // UTF-8 the engine reads as it is; a file with zero bytes in it that
        // is not UTF-16 is not text (a VobSub's pictures).
        const bool utf16 = encoding.startsWith("UTF-16");
        if (encoding == "UTF-8" || (!utf16 && bytes.contains('\0')) || root.isEmpty()) {
            out << path;
            continue;
        }
        // One folder per subtitle file; the copy keeps its name, which the
        // engine shows as the track's title.
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256)
                .toHex()
                .left(16));
        const QString folder = root + QStringLiteral("/zantor-player/subtitles/") + key;
        QFile copy(folder + u'/' + QFileInfo(path).fileName());
        if (!QDir().mkpath(folder) || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            copy.write(textcodec::DecodeAs(bytes, encoding).toUtf8()) < 0) {
            out << path;
            continue;
        }
        out << copy.fileName();
    }
    return out;
}

} // namespace mci
