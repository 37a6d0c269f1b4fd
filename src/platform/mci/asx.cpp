#include "asx.h"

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
        if (IsAsx(local))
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

bool IsAsx(const QString &name)
{
    return name.endsWith(QLatin1String(".asx"), Qt::CaseInsensitive);
}

QStringList ParseAsx(const QString &path, int maxDepth)
{
    QStringList out;
    QStringList ancestors;
    int readsLeft = kMaxListReads;
    collectAsx(path, maxDepth, ancestors, out, readsLeft);
    return out;
}

QStringList ParseAsxText(const QByteArray &bytes, const QString &folder, int maxDepth)
{
    QStringList out;
    QStringList ancestors;
    int readsLeft = kMaxListReads;
    expandList(bytes, QDir(folder), maxDepth, ancestors, out, readsLeft);
    return out;
}

} // namespace mci
