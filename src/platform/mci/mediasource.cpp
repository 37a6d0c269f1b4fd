#include "mediasource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace mci {

namespace {

QString decodeEntities(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

bool isAsx(const QString &name)
{
    return name.endsWith(QLatin1String(".asx"), Qt::CaseInsensitive);
}

// Lists are small; anything bigger is not a play list.
constexpr qint64 maxListSize = 4 * 1024 * 1024;

// The references of a list's text in order, empty ones left out. Two forms
// are served under .asx: the XML-like list (REF or ENTRYREF inside ENTRY, or
// an ENTRY carrying HREF itself), and the redirector ("[Reference]", then
// "Ref1=...", "Ref2=..." lines).
QStringList listReferences(const QString &text)
{
    QStringList refs;
    static const QRegularExpression iniHeader(QStringLiteral(R"(^\s*\[Reference\]\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::MultilineOption);
    if (iniHeader.match(text).hasMatch()) {
        static const QRegularExpression line(QStringLiteral(R"(^\s*Ref\d+\s*=(.*)$)"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1).trimmed();
            if (!target.isEmpty())
                refs << target;
        }
        return refs;
    }
    // Real-world lists are often not well-formed XML: scan for the references.
    static const QRegularExpression ref(
        QStringLiteral(
            R"re(<\s*(?:ref|entryref|entry)\b[^>]*?\bhref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString target =
            decodeEntities(m.captured(1) + m.captured(2) + m.captured(3)).trimmed();
        if (!target.isEmpty())
            refs << target;
    }
    return refs;
}

void collectAsx(const QString &path, int depthLeft, QStringList &ancestors, QStringList &out,
                int &readsLeft);

// Appends the entries of a list's bytes to out; local names are taken
// relative to folder, and nested lists are read through collectAsx.
void expandList(const QByteArray &bytes, const QDir &folder, int depthLeft, QStringList &ancestors,
                QStringList &out, int &readsLeft)
{
    for (QString target : listReferences(QString::fromUtf8(bytes))) {
        if (out.size() >= kMaxListEntries || readsLeft <= 0)
            break;
        // No file or address has a NUL in it.
        if (target.contains(QChar(u'\0')))
            continue;
        if (looksLikeAddress(target)) {
            const QUrl url(target);
            if (url.isLocalFile())
                target = url.toLocalFile();
            else if (isAllowedAddress(target)) {
                out << target;
                continue;
            } else {
                continue;
            }
        }
        const QString local = QDir::cleanPath(folder.absoluteFilePath(target));
        if (isAsx(local))
            collectAsx(local, depthLeft - 1, ancestors, out, readsLeft);
        else
            out << local;
    }
}

// Reads the list at path and appends its entries to out. ancestors holds the
// canonical paths of the lists being expanded around this one, so a list that
// names itself, directly or through others, is not expanded again.
void collectAsx(const QString &path, int depthLeft, QStringList &ancestors, QStringList &out,
                int &readsLeft)
{
    // Lists that name other lists many times over would multiply without end:
    // the entries and the list files read are both bounded.
    if (depthLeft <= 0 || readsLeft <= 0 || out.size() >= kMaxListEntries)
        return;
    // Only ordinary files (after following links): a pipe or device would
    // block the reader or never end.
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || ancestors.contains(canonical))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    --readsLeft;
    // Read in parts until past the bound instead of trusting size(): the file
    // can grow, or be swapped, between the check and the read. A small list
    // costs a small buffer.
    QByteArray bytes;
    while (bytes.size() <= maxListSize) {
        const QByteArray part = file.read(64 * 1024);
        if (part.isEmpty())
            break;
        bytes += part;
    }
    if (bytes.size() > maxListSize)
        return;
    ancestors << canonical;
    expandList(bytes, info.absoluteDir(), depthLeft, ancestors, out, readsLeft);
    ancestors.removeLast();
}

} // namespace

bool looksLikeAddress(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(text).hasMatch();
}

bool isAllowedAddress(const QString &text)
{
    static const QStringList schemes = {"http", "https", "mms", "mmsh", "mmst",
                                        "rtsp", "rtmp",  "ftp", "file"};
    const QUrl url(text);
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

QStringList parseAsx(const QString &path, int maxDepth)
{
    QStringList out;
    QStringList ancestors;
    int readsLeft = kMaxListReads;
    collectAsx(path, maxDepth, ancestors, out, readsLeft);
    return out;
}

QStringList parseAsxText(const QByteArray &bytes, const QString &folder, int maxDepth)
{
    QStringList out;
    QStringList ancestors;
    int readsLeft = kMaxListReads;
    expandList(bytes, QDir(folder), maxDepth, ancestors, out, readsLeft);
    return out;
}

MCIERROR resolveElement(const QString &element, QStringList &entries, DriveStream *stream)
{
    entries.clear();
    if (element.isEmpty())
        return MCIERR_FILENAME_REQUIRED;
    if (drives::HasDriveLetter(element)) {
        drives::Source source = drives::OpenSource(element);
        if (!source.ok())
            return MCIERR_FILE_NOT_FOUND;
        // A file the engine can open itself takes the ordinary path (lists,
        // folders and empty files included).
        if (!source.local.isEmpty())
            return resolveElement(source.local, entries, nullptr);
        if (!stream || source.reader->Size() == 0)
            return MCIERR_INVALID_FILE;
        stream->reader = std::move(source.reader);
        const qsizetype cut = std::max(element.lastIndexOf(u'\\'), element.lastIndexOf(u'/'));
        stream->name = element.mid(cut + 1);
        return 0;
    }
    const QFileInfo info(element);
    if (!info.exists()) {
        if (!looksLikeAddress(element))
            return MCIERR_FILE_NOT_FOUND;
        if (!isAllowedAddress(element))
            return MCIERR_UNSUPPORTED_ADDRESS;
        const QUrl url(element);
        if (url.isLocalFile())
            return resolveElement(url.toLocalFile(), entries);
        entries << element;
        return 0;
    }
    if (info.isDir())
        return MCIERR_INVALID_FILE;
    // Said plainly: the engine would only report a file it cannot open.
    if (!info.isReadable())
        return MCIERR_FILE_READ;
    if (info.size() == 0)
        return MCIERR_INVALID_FILE;
    if (isAsx(element)) {
        entries = parseAsx(info.absoluteFilePath());
        return entries.isEmpty() ? MCIERR_INVALID_FILE : 0;
    }
    // A video CD track on a disc the desktop mounted: the kernel cannot read
    // its Form 2 sectors, the drive layer can.
    if (stream && info.suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0) {
        if (auto reader = drives::ReaderForMountedDisc(info.absoluteFilePath())) {
            stream->reader = std::move(reader);
            stream->name = info.fileName();
            return 0;
        }
    }
    entries << info.absoluteFilePath();
    return 0;
}

} // namespace mci
