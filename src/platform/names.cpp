#include "names.h"

#include "textcodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>

namespace names {

namespace {

bool isUtf8(const QByteArray &bytes, QString *text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = utf8.decode(bytes);
    return !utf8.hasError();
}

// The last component as a readable name: as textcodec reads a name (GBK, or
// a single-byte code page where that gives words), each byte it cannot read
// as "_".
QString readableName(const QByteArray &path)
{
    QString text = textcodec::DecodeName(path.mid(path.lastIndexOf('/') + 1));
    text.replace(QChar::ReplacementCharacter, u'_');
    text.replace(u'/', u'_');
    return text.isEmpty() ? QStringLiteral("_") : text;
}

// Where the aliases live: one folder per distinct path.
QString aliasRoot()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/zantor-player/names/");
}

// Makes or reuses link -> target. True when link then points at target.
bool linkTo(const QByteArray &link, const QByteArray &target)
{
    char current[4096];
    const ssize_t n = ::readlink(link.constData(), current, sizeof current);
    if (n >= 0 && QByteArray(current, n) == target)
        return true;
    if (n >= 0)
        ::unlink(link.constData());
    return ::symlink(target.constData(), link.constData()) == 0;
}

} // namespace

QString FromBytes(const QByteArray &path)
{
    QString text;
    if (path.isEmpty() || isUtf8(path, &text))
        return text;
    // Relative names are taken from this process's folder, as the bytes are.
    QByteArray target = path;
    if (!target.startsWith('/')) {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return text;
        target = QByteArray(cwd) + '/' + target;
    }
    // The runtime folder is the user's own (mode 0700); one sub-folder per
    // distinct path keeps two files of the same readable name apart.
    const QString root = aliasRoot();
    if (root.isEmpty())
        return text;
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(target, QCryptographicHash::Sha256).toHex().left(16));
    const QString folder = root + key;
    if (!QDir().mkpath(folder))
        return text;
    const QString alias = folder + u'/' + readableName(target);
    if (!linkTo(QFile::encodeName(alias), target))
        return text;
    return alias;
}

QString Shown(const QString &path)
{
    const QString root = aliasRoot();
    if (root.isEmpty() || !path.startsWith(root))
        return path;
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    if (n <= 0)
        return path;
    QStringList parts;
    for (const QByteArray &part : QByteArray(target, n).split('/'))
        parts << textcodec::DecodeName(part);
    return parts.join(u'/');
}

QByteArray RealBytes(const QString &path)
{
    QByteArray real = QFile::encodeName(path);
    const QString root = aliasRoot();
    if (!root.isEmpty() && path.startsWith(root)) {
        char target[4096];
        const ssize_t n = ::readlink(real.constData(), target, sizeof target);
        if (n > 0)
            real = QByteArray(target, n);
    }
    return real;
}

QString Beside(const QString &path, QByteArrayView suffix)
{
    // The folder the file really lies in: an alias points there.
    const QByteArray real = RealBytes(path);
    const qsizetype slash = real.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : real.left(std::max<qsizetype>(slash, 1));
    const QByteArray name = real.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray base = dot < 0 ? name : name.left(dot);

    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    QByteArray exact, other;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView n(entry->d_name);
        if (n.size() != base.size() + suffix.size() ||
            qstrnicmp(n.data() + base.size(), suffix.size(), suffix.data(), suffix.size()) != 0)
            continue;
        const QByteArrayView stem = n.first(base.size());
        if (stem == base) {
            exact = n.toByteArray();
            break;
        }
        if (other.isEmpty() && qstrnicmp(stem.data(), stem.size(), base.data(), base.size()) == 0)
            other = n.toByteArray();
    }
    ::closedir(dir);
    const QByteArray found = exact.isEmpty() ? other : exact;
    if (found.isEmpty())
        return {};
    return FromBytes(folder == "/" ? '/' + found : folder + '/' + found);
}

bool IsLossy(const QString &path)
{
    return path.contains(QChar::ReplacementCharacter);
}

} // namespace names
