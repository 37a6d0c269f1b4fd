#include "mediasource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace mci {

namespace {

QString decodeEntities(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

bool isAsx(const QString &name)
{
    return name.endsWith(QLatin1String(".asx"), Qt::CaseInsensitive);
}

void collectAsx(const QString &path, int depthLeft, QStringList &out)
{
    QFile file(path);
    // Lists are small; anything huge is not a play list.
    if (depthLeft <= 0 || file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    const QDir folder = QFileInfo(path).absoluteDir();
    // Real-world lists are often not well-formed XML: scan for the references.
    static const QRegularExpression ref(
        QStringLiteral(
            R"re(<\s*(?:ref|entryref)\b[^>]*?\bhref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QString target = decodeEntities(m.captured(1) + m.captured(2) + m.captured(3)).trimmed();
        if (target.isEmpty())
            continue;
        if (looksLikeAddress(target)) {
            const QUrl url(target);
            if (url.isLocalFile())
                target = url.toLocalFile();
            else if (isAllowedAddress(target)) {
                out << target;
                continue;
            } else {
                continue;
            }
        }
        const QString local = QDir::cleanPath(folder.absoluteFilePath(target));
        if (isAsx(local))
            collectAsx(local, depthLeft - 1, out);
        else
            out << local;
    }
}

} // namespace

bool looksLikeAddress(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(text).hasMatch();
}

bool isAllowedAddress(const QString &text)
{
    static const QStringList schemes = {"http", "https", "mms", "mmsh", "mmst",
                                        "rtsp", "rtmp",  "ftp", "file"};
    const QUrl url(text);
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

QStringList parseAsx(const QString &path, int maxDepth)
{
    QStringList out;
    collectAsx(path, maxDepth, out);
    return out;
}

MCIERROR resolveElement(const QString &element, QStringList &entries)
{
    entries.clear();
    if (element.isEmpty())
        return MCIERR_FILENAME_REQUIRED;
    const QFileInfo info(element);
    if (!info.exists()) {
        if (!looksLikeAddress(element))
            return MCIERR_FILE_NOT_FOUND;
        if (!isAllowedAddress(element))
            return MCIERR_INVALID_FILE;
        const QUrl url(element);
        if (url.isLocalFile())
            return resolveElement(url.toLocalFile(), entries);
        entries << element;
        return 0;
    }
    if (info.isDir() || info.size() == 0)
        return MCIERR_INVALID_FILE;
    if (isAsx(element)) {
        entries = parseAsx(info.absoluteFilePath());
        return entries.isEmpty() ? MCIERR_INVALID_FILE : 0;
    }
    entries << info.absoluteFilePath();
    return 0;
}

} // namespace mci
