/*
 * Hands readers that only the drive layer can read to the engine as streams. add parks a reader
 * under a fresh key and returns its address. When the engine opens that address, open has take
 * parse the key and remove the reader from the pending map under the mutex, then passes ownership
 * to the stream. The stream's read, seek, size and close callbacks forward to that reader. attach
 * registers open with a core, at most once per object.
 */
#include "drivestream.h"

#include "enginelibrary.h"
#include "enginenames.h"

#include <QUrl>

#include <atomic>
#include <cstring>
#include <limits>

namespace mci {

namespace {

// Keys are unique in the process, so an address never names a reader twice.
std::atomic<std::uint64_t> nextKey{1};

drives::Reader *readerOf(void *cookie)
{
    return static_cast<drives::Reader *>(cookie);
}

std::int64_t readStream(void *cookie, char *buffer, std::uint64_t size)
{
    // Each read is capped at INT32_MAX bytes, so a request for 4 GiB reads at most 2147483647
    // bytes.
    const auto n = std::int64_t(
        std::min<std::uint64_t>(size, std::uint64_t(std::numeric_limits<std::int32_t>::max())));
    return readerOf(cookie)->Read(buffer, n);
}

std::int64_t seekStream(void *cookie, std::int64_t offset)
{
    // A successful seek reports the requested offset back as the new position.
    return readerOf(cookie)->Seek(offset) ? offset : std::int64_t(MPV_ERROR_GENERIC);
}

std::int64_t sizeStream(void *cookie)
{
    const std::int64_t size = readerOf(cookie)->Size();
    // A negative size from the reader is reported to the engine as unsupported.
    return size >= 0 ? size : std::int64_t(MPV_ERROR_UNSUPPORTED);
}

void closeStream(void *cookie)
{
    delete readerOf(cookie);
}

} // namespace

bool DriveStreams::attach(const engine::Library *lib, mpv_handle *mpv)
{
    if (m_attached)
        return true;
    if (!lib->stream_cb_add_ro)
        return false;
    // A negative result from the registration leaves the object unattached, so a later attach
    // tries again.
    m_attached = lib->stream_cb_add_ro(mpv, engine::kDriveProtocol, this, &DriveStreams::open) >= 0;
    return m_attached;
}

QString DriveStreams::add(std::unique_ptr<drives::Reader> reader, const QString &name)
{
    const std::uint64_t key = nextKey++;
    {
        const std::lock_guard lock(m_mutex);
        m_pending[key] = std::move(reader);
    }
    // The name only helps the engine guess the format and shows in its log.
    return QStringLiteral("%1://%2/%3")
        .arg(QLatin1String(engine::kDriveProtocol))
        .arg(key)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(name)));
}

std::unique_ptr<drives::Reader> DriveStreams::take(const char *uri)
{
    // "<protocol>://<key>/<name>"
    const std::size_t prefix = std::strlen(engine::kDriveProtocol) + 3;
    if (std::strncmp(uri, engine::kDriveProtocol, prefix - 3) != 0 ||
        std::strncmp(uri + prefix - 3, "://", 3) != 0)
        return nullptr;
    char *end = nullptr;
    const std::uint64_t key = std::strtoull(uri + prefix, &end, 10);
    // At least one digit is required, followed by '/' or the end, so "<protocol>://12x" is
    // rejected.
    if (end == uri + prefix || (*end != '/' && *end != '\0'))
        return nullptr;
    const std::lock_guard lock(m_mutex);
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return nullptr;
    // Erasing the entry makes each address open only once; a second open of it fails.
    std::unique_ptr<drives::Reader> reader = std::move(it->second);
    m_pending.erase(it);
    return reader;
}

int DriveStreams::open(void *self, char *uri, mpv_stream_cb_info *info)
{
    std::unique_ptr<drives::Reader> reader = static_cast<DriveStreams *>(self)->take(uri);
    if (!reader)
        return MPV_ERROR_LOADING_FAILED;
    // The stream owns the reader from here; closeStream releases it.
    info->cookie = reader.release();
    info->read_fn = &readStream;
    info->seek_fn = &seekStream;
    info->size_fn = &sizeStream;
    info->close_fn = &closeStream;
    info->cancel_fn = nullptr;
    return 0;
}

} // namespace mci
