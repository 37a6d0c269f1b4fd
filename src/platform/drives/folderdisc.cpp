/*
 * Serves a plain folder as a Disc. Paths inside the disc are resolved against the folder one name
 * at a time, trying the exact spelling before a case-insensitive match. Entries come from the real
 * directory, and files are read through FileReader over a raw descriptor. Volume facts are made up
 * as if the folder were an ISO 9660 disc, with the serial summed over a built primary volume
 * descriptor. With readThrough set, LocalPath gives nothing, so callers take the Reader path
 * instead of opening files themselves.
 */
#include "folderdisc.h"

#include "table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drives {

namespace {

// Owns the descriptor and closes it when destroyed. Copying is deleted so that two readers never
// close the same descriptor. The size is taken once, when the file is opened.
class FileReader : public Reader
{
public:
    FileReader(int fd, std::int64_t size) : m_fd(fd), m_size(size) {}
    ~FileReader() override { ::close(m_fd); }
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    std::int64_t Read(char *buffer, std::int64_t size) override
    {
        if (size <= 0)
            return 0;
        // A read cut short by a signal is retried. Any other error gives -1. Short reads are
        // returned as they are, and 0 means the end.
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, size_t(size));
            if (got >= 0)
                return got;
            if (errno != EINTR)
                return -1;
        }
    }
    bool Seek(std::int64_t offset) override
    {
        // A negative offset is refused before lseek is called. Success means lseek landed on
        // exactly the offset asked for.
        return offset >= 0 && ::lseek(m_fd, off_t(offset), SEEK_SET) == off_t(offset);
    }
    std::int64_t Size() const override { return m_size; }

private:
    int m_fd;
    std::int64_t m_size;
};

// Avoids a double slash when the folder is the root "/".
QString Join(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// At most `bytes` bytes of UTF-8, never cutting a character in two.
QByteArray Utf8Prefix(const QString &text, qsizetype bytes)
{
    QByteArray out = text.toUtf8();
    if (out.size() <= bytes)
        return out;
    qsizetype cut = bytes;
    // UTF-8 continuation bytes look like 10xxxxxx. Walking back from the first dropped byte lands
    // on the lead byte of any split character, and left(cut) drops that character whole. For
    // "CAFÉ" (43 41 46 C3 89) with bytes 4: out[4] is 0x89, so cut becomes 3; out[3] is 0xC3, so
    // the result is "CAF".
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
        --cut;
    return out.left(cut);
}

class FolderDisc : public Disc
{
public:
    FolderDisc(const QString &root, bool readThrough)
        : m_root(QDir::cleanPath(root)), m_readThrough(readThrough)
    {}

    QList<Entry> Entries(const QString &folder, bool *found) override
    {
        const QString real = Resolve(folder);
        // `found` reports only whether the path resolved to a directory, so a file path counts as
        // a missing folder.
        const bool isFolder = !real.isEmpty() && QFileInfo(real).isDir();
        if (found)
            *found = isFolder;
        QList<Entry> entries;
        if (!isFolder)
            return entries;
        const QFileInfoList infos = QDir(real).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo &info : infos) {
            // A disc holds folders and files only: no devices, pipes or
            // dangling links.
            if (!info.isDir() && !info.isFile())
                continue;
            // Entries come in the directory's own order (NoSort). A leading dot marks an entry
            // hidden, and ListFiles leaves such entries out.
            entries.append({info.fileName(), info.isDir(), info.fileName().startsWith(u'.')});
        }
        return entries;
    }

    std::unique_ptr<Reader> Open(const QString &file) override
    {
        const QString real = Resolve(file);
        // Folders and missing names both give null.
        if (real.isEmpty() || !QFileInfo(real).isFile())
            return nullptr;
        return OpenFileReader(real);
    }

    QString LocalPath(const QString &file) override
    {
        if (m_readThrough)
            return {};
        return Resolve(file);
    }

    bool Volume(VolumeInfo &info) override
    {
        info = {};
        const detail::Stamp stamp = detail::StampOf(m_root);
        // There is no volume unless the root's stamp is of a folder.
        if (stamp.kind != detail::Stamp::Folder)
            return false;
        // The label is the root's own name, upper-cased and cut to 11 bytes without splitting a
        // character.
        info.label = Utf8Prefix(QFileInfo(stamp.canonical).fileName().toUpper(), 11);
        info.fileSystem = "CDFS";
        info.componentLength = kFolderComponentLength;
        info.flags = kFolderFlags;
        const QByteArray block = Descriptor(stamp, info.label);
        info.serial = DescriptorSerial(reinterpret_cast<const unsigned char *>(block.constData()));
        return true;
    }

private:
    // The real path of a "/"-separated path inside the folder, each name
    // matched without regard to case (an exact match first); empty when a name
    // is not there.
    QString Resolve(const QString &inside) const
    {
        // An empty path resolves to the root itself.
        QString real = m_root;
        for (const QString &part : inside.split(u'/', Qt::SkipEmptyParts)) {
            // Never out of the folder.
            if (part == u"." || part == u"..")
                return {};
            const QString exact = Join(real, part);
            if (QFileInfo::exists(exact)) {
                real = exact;
                continue;
            }
            // The listing is sorted by name. When several names differ only in case, the same one
            // (the first in that order) is picked every time.
            QStringList names = QDir(real).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            const auto it = std::find_if(names.cbegin(), names.cend(), [&](const QString &n) {
                return n.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (it == names.cend())
                return {};
            real = Join(real, *it);
        }
        return real;
    }

    // A primary volume descriptor for the folder: its label, and in the
    // application area a hash of its identity (where it is, its device and
    // inode), so the serial summed over it differs between folders and stays
    // put for one folder whatever happens to the files in it.
    static QByteArray Descriptor(const detail::Stamp &stamp, const QByteArray &label)
    {
        QByteArray block(2048, '\0');
        // These fields follow the ISO 9660 primary descriptor layout: type 1 at byte 0, "CD001",
        // version 1, a system identifier at 8..39 and the volume identifier at 40..71,
        // space-padded. The label is truncated to 32 bytes.
        block[0] = 1;
        std::memcpy(block.data() + 1, "CD001", 5);
        block[6] = 1;
        block.replace(8, 32, QByteArray("LINUX").leftJustified(32, ' '));
        block.replace(40, 32, label.leftJustified(32, ' ', true));
        // The identity is the canonical path, a NUL, then device:inode. Changing files inside
        // leaves it alone; moving or recreating the folder changes it.
        const QByteArray identity = stamp.canonical.toUtf8() + '\0' +
                                    QByteArray::number(quint64(stamp.device)) + ':' +
                                    QByteArray::number(quint64(stamp.inode));
        const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256);
        // The 32-byte SHA-256 digest goes at byte 883, the start of the application use area.
        block.replace(883, hash.size(), hash);
        return block;
    }

    QString m_root;
    bool m_readThrough;
};

} // namespace

std::unique_ptr<Disc> OpenFolderDisc(const QString &folder, bool readThrough)
{
    return std::make_unique<FolderDisc>(folder, readThrough);
}

std::unique_ptr<Reader> OpenFileReader(const QString &path)
{
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // fstat checks the descriptor actually opened, so a directory or device at the path is refused
    // and its descriptor closed.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileReader>(fd, std::int64_t(st.st_size));
}

} // namespace drives
