/*
 * Pure string helpers for drive-letter paths, none of which touches the file system. They tell an
 * "x:" path apart from a Linux path, split it into its letter and inner path, recognise a root,
 * join a folder and a name, and match names against ";"-separated wildcard patterns.
 */
#include "table.h"

#include <QRegularExpression>
#include <QStringList>

namespace drives {

namespace {

bool IsLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsSlash(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Wildcard match of one pattern: "*" any run, "?" any one character.
bool Matches(QStringView name, QStringView pattern)
{
    // Greedy matching that backtracks to the last star: starP is where the star stands and starN
    // is how much of the name it has taken; on a mismatch the star takes one more character. For
    // "a*c" against "abcc", the star takes nothing, then "b", then "bc", at which point the final
    // "c" matches the last character.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end match the empty rest, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

namespace detail {

bool SplitDrivePath(const QString &path, char *letter, QString *inside)
{
    if (!HasDriveLetter(path))
        return false;
    QStringList parts;
    for (const QString &part :
         path.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    *letter = char(path[0].toLower().toLatin1());
    *inside = parts.join(u'/');
    return true;
}

char RootLetter(const QString &rootPath)
{
    // Only "x:", "x:\" and "x:/" are accepted; "x:\a" is longer than three characters and gives 0.
    if (!HasDriveLetter(rootPath) || rootPath.size() > 3)
        return 0;
    if (rootPath.size() == 3 && !IsSlash(rootPath[2]))
        return 0;
    return char(rootPath[0].toLower().toLatin1());
}

bool MatchesPatterns(const QString &name, const QString &patterns)
{
    for (const QString &raw : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = raw.trimmed();
        // "*.*" matches everything before any wildcard matching, because Matches alone would
        // require a dot; blank patterns between semicolons match nothing.
        if (pattern == u"*.*" || (!pattern.isEmpty() && Matches(name, pattern)))
            return true;
    }
    return false;
}

} // namespace detail

bool HasDriveLetter(const QString &path)
{
    return path.size() >= 2 && IsLetter(path[0]) && path[1] == u':';
}

QString RootPath(char letter)
{
    return QStringLiteral("%1:\\").arg(QLatin1Char(letter));
}

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (IsSlash(folder.back()))
        return folder + name;
    // A drive-letter folder is joined with a backslash and any other folder with a forward slash;
    // a folder that already ends in either slash is joined directly.
    return folder + (HasDriveLetter(folder) ? u'\\' : u'/') + name;
}

} // namespace drives
