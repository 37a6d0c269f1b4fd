#include "playlistfiles.h"

#include "platform/drives/drives.h"
#include "platform/mci/playlistfile.h"
#include "platform/names.h"

#include <QFileInfo>

#include <algorithm>

namespace shell {

namespace {

bool isList(const QString &file)
{
    // A path on a drive letter is the drive layer's; lists are read from
    // this machine's files.
    return mci::IsPlayListFile(file) && !drives::HasDriveLetter(file) && QFileInfo(file).isFile();
}

} // namespace

QStringList OpenPlayLists(const QStringList &files, QStringList *problems)
{
    QStringList out;
    for (const QString &file : files) {
        if (!isList(file)) {
            out << file;
            continue;
        }
        const QStringList entries = mci::ReadPlayListFile(file);
        if (entries.isEmpty())
            *problems
                << QStringLiteral("%1：播放列表里没有可以播放的文件或地址").arg(names::Shown(file));
        out << entries;
    }
    return out;
}

bool NamesPlayList(const QStringList &files)
{
    return std::any_of(files.cbegin(), files.cend(), isList);
}

} // namespace shell
