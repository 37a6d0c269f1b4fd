// Disc images: the input becomes the image from sector 16 on (where the volume
// descriptors start), read as the drive layer reads a disc: volume facts, the
// folders the player probes, and the first bytes of each file found.
#include "platform/drives/disc.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <unistd.h>

namespace {

constexpr int kSector = 2048;

QString imagePath()
{
    static const QString path = QDir(QStringLiteral("/dev/shm"))
                                    .filePath(QStringLiteral("zantor-fuzz-%1.iso").arg(::getpid()));
    return path;
}

void readSome(drives::Disc &disc, const QString &folder)
{
    bool found = false;
    const auto entries = disc.Entries(folder, &found);
    int opened = 0;
    for (const auto &e : entries) {
        if (e.folder || ++opened > 4)
            continue;
        auto reader = disc.Open(folder.isEmpty() ? e.name : folder + u'/' + e.name);
        if (!reader)
            continue;
        char buf[4096];
        reader->Read(buf, sizeof buf);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QFile file(imagePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(QByteArray(16 * kSector, '\0'));
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    auto disc = drives::OpenCdioDisc(imagePath());
    if (!disc)
        return 0;
    drives::VolumeInfo info;
    disc->Volume(info);
    for (const char *folder : {"", "MPEGAV", "VIDEO_TS", "mpegav/../VIDEO_TS"})
        readSome(*disc, QString::fromLatin1(folder));
    return 0;
}
