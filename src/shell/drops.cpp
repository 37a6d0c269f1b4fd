#include "drops.h"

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
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && !QFileInfo(path).isDir())
            files << path;
    }
    return files;
}

} // namespace shell
