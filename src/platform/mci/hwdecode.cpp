#include "hwdecode.h"

#include <QDir>
#include <QFileInfo>

namespace mci {

const char *hardwareDecodingFor(const QString &devRoot)
{
    const QDir root(devRoot);
    const QDir dri(root.filePath(QStringLiteral("dri")));
    const bool gpu = !dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")},
                                    QDir::Files | QDir::System)
                          .isEmpty() ||
                     QFileInfo::exists(root.filePath(QStringLiteral("nvidia0")));
    return gpu ? "auto-safe" : "no";
}

const char *hardwareDecoding()
{
    static const char *const mode = hardwareDecodingFor(QStringLiteral("/dev"));
    return mode;
}

} // namespace mci
