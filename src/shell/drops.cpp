#include "drops.h"

#include "platform/names.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace shell {

QStringList LocalFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // The path's bytes as the sender wrote them: a name that is not
        // UTF-8 stays percent-encoded in the address.
        const QString path = names::FromBytes(
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        if (!path.isEmpty() && !QFileInfo(path).isDir())
            files << path;
    }
    return files;
}

} // namespace shell
