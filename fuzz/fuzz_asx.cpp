// Play lists: any bytes read as an .asx list (XML or the "[Reference]" form),
// as if from a file in a folder that does not exist, so nested lists are
// looked up but never found.
#include "platform/mci/asx.h"
#include "platform/mci/mediasource.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &entry :
         mci::ParseAsxText(bytes, QStringLiteral("/nonexistent/zantor-fuzz"))) {
        // Every entry the reader gives is either an allowed address or a path.
        if (mci::looksLikeAddress(entry) && !mci::isAllowedAddress(entry))
            __builtin_trap();
    }
    return 0;
}
