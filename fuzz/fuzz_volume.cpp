// Disc images: the input becomes the image from sector 16 on (where the volume
// descriptors start), read as the drive layer reads a disc: volume facts, the
// folders the player probes, and the first bytes of each file found.
#include "platform/drives/disc.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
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
    // The image file is made once with its 16 empty sectors; each input only
    // replaces what follows them.
    static const int fd = [] {
        const int f = ::open(QFile::encodeName(imagePath()).constData(),
                             O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const QByteArray zeros(16 * kSector, '\0');
        if (f < 0 || ::write(f, zeros.constData(), zeros.size()) != zeros.size())
            ::abort();
        return f;
    }();
    if (::ftruncate(fd, 16 * kSector) != 0 ||
        ::pwrite(fd, data, size, 16 * kSector) != ssize_t(size))
        return 0;
    auto disc = drives::OpenCdioDisc(imagePath());
    if (!disc)
        return 0;
    drives::VolumeInfo info;
    disc->Volume(info);
    for (const char *folder : {"", "MPEGAV", "VIDEO_TS", "mpegav/../VIDEO_TS"})
        readSome(*disc, QString::fromLatin1(folder));
    return 0;
}
