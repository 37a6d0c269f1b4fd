// Play-list files: any bytes read as an .m3u list and as a .pls list, as if
// from a file in a folder that does not exist, so the lists they name are
// looked up but never found.
#include "platform/mci/mediasource.h"
#include "platform/mci/playlistfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const char *list :
         {"/nonexistent/zantor-fuzz/list.m3u", "/nonexistent/zantor-fuzz/list.pls"}) {
        const QStringList entries = mci::ParsePlayListFile(bytes, QString::fromLatin1(list));
        if (entries.size() > mci::kMaxPlayListEntries)
            __builtin_trap();
        for (const QString &entry : entries) {
            // Every entry is an allowed address, a full path or a drive's path.
            if (mci::looksLikeAddress(entry) ? !mci::isAllowedAddress(entry)
                                             : entry.isEmpty() || entry.contains(QChar(u'\0')))
                __builtin_trap();
        }
    }
    return 0;
}
