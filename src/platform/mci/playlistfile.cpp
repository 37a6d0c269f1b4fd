#include "playlistfile.h"

#include "../drives/drives.h"
#include "../names.h"
#include "../textcodec.h"
#include "mediasource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>

namespace mci {

namespace {

// Lists are small; anything bigger is not a play list.
constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;
// Lists inside lists, at most this deep.
constexpr int kMaxDepth = 8;

struct Reading
{
    QStringList out;
    QStringList ancestors; // canonical paths of the lists being read around this one
    int readsLeft = kMaxPlayListReads;
    bool full() const { return out.size() >= kMaxPlayListEntries || readsLeft <= 0; }
};

bool isPls(const QString &name)
{
    return name.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive);
}

QString decodeList(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return textcodec::Decode(bytes);
    // As names are read: lists name files, and were written by the same tools.
    return textcodec::DecodeName(bytes);
}

// The names a list's text gives, in its order.
QStringList listNames(const QString &text, bool pls)
{
    QStringList names;
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    const QStringList lines = text.split(lineBreak, Qt::SkipEmptyParts);
    if (!pls) {
        for (const QString &line : lines) {
            const QString name = line.trimmed();
            if (!name.isEmpty() && !name.startsWith(u'#'))
                names << name;
        }
        return names;
    }
    // "FileN=name", taken in the order of N; the other keys (TitleN, LengthN,
    // NumberOfEntries, Version) say nothing that is played.
    static const QRegularExpression file(QStringLiteral(R"(^\s*file(\d{1,9})\s*=(.*)$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<int, QString>> numbered;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = file.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(2).trimmed();
        if (!name.isEmpty())
            numbered.emplace_back(m.captured(1).toInt(), name);
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &n : numbered)
        names << n.second;
    return names;
}

bool existsBytes(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0;
}

// "." and ".." taken out, as QDir::cleanPath does, on the bytes: a byte for
// each character, so that names that are not UTF-8 go through unchanged.
QByteArray cleanBytes(const QByteArray &path)
{
    return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

QByteArray placed(const QByteArray &folder, const QByteArray &name)
{
    return cleanBytes(name.startsWith('/') ? name : folder + '/' + name);
}

// A path as the player opens it: an alias where its bytes are not UTF-8. A
// name that is no file needs none: it is kept only to be shown.
QString opened(const QByteArray &path)
{
    return existsBytes(path) ? names::FromBytes(path) : textcodec::DecodeName(path);
}

// A local name of a list read in folder (bytes), as the player opens it.
QString localEntry(const QByteArray &folder, QString name)
{
    // A drive letter ("D:\MPEGAV\AVSEQ01.DAT") is the drive layer's to read.
    if (drives::HasDriveLetter(name))
        return name;
    const QByteArray literal = placed(folder, name.toUtf8());
    // Lists written on Windows part their folders with backslashes.
    if (name.contains(u'\\') && !existsBytes(literal))
        name.replace(u'\\', u'/');
    const QByteArray utf8 = placed(folder, name.toUtf8());
    if (!existsBytes(utf8)) {
        // The list in Unicode, its files named in GBK by an older system.
        QStringEncoder gb("GB18030");
        const QByteArray encoded = gb.encode(name);
        if (!gb.hasError() && encoded != name.toUtf8()) {
            const QByteArray gbk = placed(folder, encoded);
            if (existsBytes(gbk))
                return names::FromBytes(gbk);
        }
    }
    return opened(utf8);
}

void readList(const QString &path, int depthLeft, Reading &r);

void expand(const QByteArray &bytes, const QString &listPath, int depthLeft, Reading &r)
{
    // The folder the list really lies in: an alias points there.
    const QByteArray real = names::RealBytes(QFileInfo(listPath).absoluteFilePath());
    const QByteArray folder = real.left(std::max<qsizetype>(real.lastIndexOf('/'), 0));
    for (const QString &name : listNames(decodeList(bytes), isPls(listPath))) {
        if (r.full())
            break;
        // No file or address has a NUL in it.
        if (name.contains(QChar(u'\0')))
            continue;
        QString entry;
        if (looksLikeAddress(name)) {
            const QUrl url(name);
            if (url.isLocalFile()) {
                // A name that is not UTF-8 stays percent-encoded: its bytes are
                // kept. No file has a NUL in its name.
                const QByteArray path =
                    QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
                if (path.contains('\0'))
                    continue;
                entry = opened(path);
            } else {
                if (isAllowedAddress(name))
                    r.out << name;
                continue;
            }
        } else {
            entry = localEntry(folder, name);
        }
        if (entry.isEmpty())
            continue;
        if (IsPlayListFile(entry) && QFileInfo(entry).isFile())
            readList(entry, depthLeft - 1, r);
        else
            r.out << entry;
    }
}

// Reads the list at path and appends its entries.
void readList(const QString &path, int depthLeft, Reading &r)
{
    if (depthLeft <= 0 || r.full())
        return;
    // Only ordinary files (after following links): a pipe or device would
    // block the reader or never end.
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || r.ancestors.contains(canonical))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    --r.readsLeft;
    // Read in parts until past the bound instead of trusting size(): the file
    // can grow, or be swapped, between the check and the read.
    QByteArray bytes;
    while (bytes.size() <= kMaxListBytes) {
        const QByteArray part = file.read(64 * 1024);
        if (part.isEmpty())
            break;
        bytes += part;
    }
    if (bytes.size() > kMaxListBytes)
        return;
    r.ancestors << canonical;
    expand(bytes, path, depthLeft, r);
    r.ancestors.removeLast();
}

} // namespace

bool IsPlayListFile(const QString &name)
{
    for (const char *suffix : {".m3u", ".m3u8", ".pls"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList ReadPlayListFile(const QString &path)
{
    Reading r;
    readList(path, kMaxDepth, r);
    return r.out;
}

QStringList ParsePlayListFile(const QByteArray &bytes, const QString &listPath)
{
    Reading r;
    const QString canonical = QFileInfo(listPath).canonicalFilePath();
    if (!canonical.isEmpty())
        r.ancestors << canonical;
    expand(bytes, listPath, kMaxDepth, r);
    return r.out;
}

} // namespace mci
