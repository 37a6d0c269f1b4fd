#include "cuefile.h"

#include "platform/names.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace drives {

namespace {

// Extensions an album's sound is kept in, in the order one is taken where
// several lie beside the sheet under the base name it gives.
const QList<QByteArray> &audioSuffixes()
{
    static const QList<QByteArray> suffixes = {"flac", "ape",  "wv",   "tta", "m4a", "wav", "mp3",
                                               "ogg",  "opus", "aiff", "aif", "wma", "tak", "mpc"};
    return suffixes;
}

bool exists(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0;
}

// Two names alike but for letter case: ASCII in any bytes, and the rest where
// both are UTF-8.
bool sameButCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0)
        return true;
    const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
    return !x.contains(QChar::ReplacementCharacter) && !y.contains(QChar::ReplacementCharacter) &&
           x.compare(y, Qt::CaseInsensitive) == 0;
}

// The entry of folder that part names: the part itself, else the first
// entry alike but for letter case, else (for an audio file) the entry of the
// same base name with the most likely other audio extension. Empty where
// there is none.
QByteArray entryFor(const QByteArray &folder, const QByteArray &part, bool audio)
{
    if (exists(folder + '/' + part))
        return part;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    const qsizetype dot = part.lastIndexOf('.');
    const QByteArray stem = dot > 0 ? part.left(dot) : part;
    QByteArray alike, other;
    qsizetype otherRank = audioSuffixes().size();
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray n(entry->d_name);
        if (n == "." || n == "..")
            continue;
        if (alike.isEmpty() && sameButCase(n, part))
            alike = n;
        const qsizetype ndot = n.lastIndexOf('.');
        if (!audio || ndot <= 0 || !sameButCase(QByteArrayView(n).first(ndot), stem))
            continue;
        const qsizetype rank = audioSuffixes().indexOf(n.mid(ndot + 1).toLower());
        if (rank >= 0 && rank < otherRank) {
            other = n;
            otherRank = rank;
        }
    }
    ::closedir(dir);
    return alike.isEmpty() ? other : alike;
}

// The path under folder that parts lead to, each part matched by entryFor;
// empty where one is not found.
QByteArray walk(QByteArray folder, const QList<QByteArray> &parts, bool audio)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray entry = entryFor(folder, parts[i], audio && i + 1 == parts.size());
        if (entry.isEmpty())
            return {};
        folder += '/' + entry;
    }
    return folder;
}

} // namespace

QString LocateCueFile(const QString &folder, const QByteArray &name, const QByteArray &encoding,
                      bool audio)
{
    const QString decoded = textcodec::DecodeAs(name, encoding);
    QList<QByteArray> spellings{QFile::encodeName(decoded)};
    for (const QString &reading : textcodec::Readings(name))
        if (!spellings.contains(QFile::encodeName(reading)))
            spellings << QFile::encodeName(reading);
    if (!spellings.contains(name))
        spellings << name;

    const QByteArray base = QFile::encodeName(QDir(folder).absolutePath());
    for (QByteArray spelling : spellings) {
        // A path of this machine that is there.
        if (spelling.startsWith('/') && exists(spelling))
            return names::FromBytes(spelling);
        spelling.replace('\\', '/');
        // A drive letter of the machine the sheet was ripped on.
        if (spelling.size() >= 2 && spelling[1] == ':' && QChar::isLetter(spelling[0]))
            spelling.remove(0, 2);
        QList<QByteArray> parts = spelling.split('/');
        parts.removeAll(QByteArray());
        parts.removeAll(QByteArray("."));
        // The whole path under the sheet's folder, then ever fewer of its
        // last parts: where a folder of another machine ends, the sheet's
        // own folder begins.
        for (qsizetype from = 0; from < parts.size(); ++from) {
            const QByteArray found = walk(base, parts.mid(from), audio);
            if (!found.isEmpty())
                return names::FromBytes(found);
        }
    }
    return QDir(folder).absoluteFilePath(QString(decoded).replace(u'\\', u'/'));
}

} // namespace drives
