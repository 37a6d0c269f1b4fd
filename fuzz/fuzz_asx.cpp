// Play lists: any bytes read as an .asx file (XML or the "[Reference]" form).
#include "platform/mci/mediasource.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <unistd.h>

namespace {

QString listPath()
{
    static const QString path = QDir(QStringLiteral("/dev/shm"))
                                    .filePath(QStringLiteral("zantor-fuzz-%1.asx").arg(::getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QFile file(listPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    for (const QString &entry : mci::parseAsx(listPath())) {
        // Every entry the reader gives is either an allowed address or a path.
        if (mci::looksLikeAddress(entry) && !mci::isAllowedAddress(entry))
            __builtin_trap();
    }
    return 0;
}
