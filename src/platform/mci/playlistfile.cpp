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

// A list's text as bytes, one byte a character (Latin-1 keeps each byte as
// it is), and the encoding its names are in: UTF-16 after its mark is turned
// into UTF-8; other lists are decided as other texts are (UTF-8 where valid).
QString listBytes(const QByteArray &bytes, QByteArray *encoding)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        *encoding = "UTF-8";
        return QString::fromLatin1(textcodec::Decode(bytes).toUtf8());
    }
    QByteArray all = bytes;
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    *encoding = textcodec::Detect(all);
    return QString::fromLatin1(all);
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

// The file a spelling of a local name stands for under folder, Windows'
// backslashes as folders where the name as it stands is no file; empty where
// there is none.
QByteArray findLocal(const QByteArray &folder, const QByteArray &spelling)
{
    const QByteArray literal = placed(folder, spelling);
    if (existsBytes(literal))
        return literal;
    if (spelling.contains('\\')) {
        const QByteArray slashed = placed(folder, QByteArray(spelling).replace('\\', '/'));
        if (existsBytes(slashed))
            return slashed;
    }
    return {};
}

// A local name of a list read in folder (bytes), as the player opens it. raw
// is the name's bytes in the list, name its reading in the list's encoding.
QString localEntry(const QByteArray &folder, const QByteArray &raw, QString name)
{
    // A drive letter ("D:\MPEGAV\AVSEQ01.DAT") is the drive layer's to read.
    if (drives::HasDriveLetter(name))
        return name;
    if (const QByteArray found = findLocal(folder, name.toUtf8()); !found.isEmpty())
        return names::FromBytes(found);
    // The list in Unicode, its files named in GBK by an older system.
    QStringEncoder gb("GB18030");
    const QByteArray encoded = gb.encode(name);
    if (!gb.hasError() && encoded != name.toUtf8())
        if (const QByteArray found = findLocal(folder, encoded); !found.isEmpty())
            return names::FromBytes(found);
    // A list written on another system: the name in each other reading of
    // its bytes, and its bytes as they stand.
    QList<QByteArray> spellings;
    for (const QString &reading : textcodec::Readings(raw))
        spellings << reading.toUtf8();
    spellings << raw;
    for (const QByteArray &spelling : spellings)
        if (const QByteArray found = findLocal(folder, spelling); !found.isEmpty())
            return names::FromBytes(found);
    if (name.contains(u'\\'))
        name.replace(u'\\', u'/');
    return opened(placed(folder, name.toUtf8()));
}

void readList(const QString &path, int depthLeft, Reading &r);

void expand(const QByteArray &bytes, const QString &listPath, int depthLeft, Reading &r)
{
    // The folder the list really lies in: an alias points there.
    const QByteArray real = names::RealBytes(QFileInfo(listPath).absoluteFilePath());
    const QByteArray folder = real.left(std::max<qsizetype>(real.lastIndexOf('/'), 0));
    QByteArray encoding;
    for (const QString &rawName : listNames(listBytes(bytes, &encoding), isPls(listPath))) {
        if (r.full())
            break;
        const QByteArray raw = rawName.toLatin1();
        const QString name = textcodec::DecodeAs(raw, encoding);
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
            entry = localEntry(folder, raw, name);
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
