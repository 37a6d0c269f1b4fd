#include "drops.h"

#include "platform/names.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace shell {

QString LocalFileOf(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // The path's bytes as the sender wrote them: a name that is not UTF-8
    // stays percent-encoded in the address.
    return names::FromBytes(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QStringList LocalFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        const QString path = LocalFileOf(url);
        if (!path.isEmpty() && !QFileInfo(path).isDir())
            files << path;
    }
    return files;
}

} // namespace shell
