#include "launchcheck.h"

#include "MB001.h"
#include "guard.h"
#include "platform/drives/cuesheet.h"
#include "platform/drives/disc.h"
#include "platform/drives/drives.h"
#include "platform/names.h"
#include "playlistfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace shell {

namespace {

// Why a disc image cannot be played; empty when it reads as a disc.
QString ImageProblem(const QString &image)
{
    if (QFileInfo(image).suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) == 0)
        for (const QString &data : drives::ReadCue(image).dataFiles)
            if (!QFileInfo(data).isFile())
                return QStringLiteral("找不到光盘映像的数据文件“%1”").arg(names::Shown(data));
    drives::VolumeInfo info;
    const std::unique_ptr<drives::Disc> disc = drives::OpenCdioDisc(image);
    if (!disc || !disc->Volume(info))
        return QStringLiteral("无法读取光盘映像：文件已损坏或不是光盘映像");
    return {};
}

// Why a name cannot be played; empty when it can be tried.
QString Problem(const QString &file, bool alone)
{
    if (alone) {
        const QString disc = drives::LaunchedDisc(file);
        if (!disc.isEmpty())
            return QFileInfo(disc).isFile() ? ImageProblem(disc) : QString();
    }
    if (drives::DirectoryExists(file))
        return QStringLiteral("这是一个文件夹，不是媒体文件");
    if (!drives::FileExists(file))
        return QStringLiteral("找不到该文件");
    // A file of this machine (not a path on a disc's drive letter) that holds
    // nothing, or that this user may not read, gives the engine nothing to
    // play either.
    if (!drives::HasDriveLetter(file) && QFileInfo(file).isFile()) {
        QFile f(file);
        if (f.size() == 0)
            return QStringLiteral("文件是空的（0 字节）");
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("无法读取该文件（没有读取权限）");
    }
    return {};
}

void ShowWhenIdle(const QPointer<const TMbFm> &panel, const QString &text)
{
    if (!panel)
        return;
    if (panel->Opening()) {
        QTimer::singleShot(100, panel, [panel, text] { ShowWhenIdle(panel, text); });
        return;
    }
    ShowError(text, QStringLiteral("错误"));
}

} // namespace

LaunchCheck CheckLaunch(const QStringList &files)
{
    LaunchCheck check;
    QStringList lines;
    for (const QString &file : files) {
        const QString why = Problem(file, files.size() == 1);
        if (why.isEmpty())
            check.files << file;
        else
            lines << QStringLiteral("%1：%2").arg(names::Shown(file), why);
    }
    // A play-list file plays as the files it names, in its place.
    check.files = OpenPlayLists(check.files, &lines);
    if (!lines.isEmpty())
        check.problems = QStringLiteral("无法打开下列文件：\n%1").arg(lines.join(u'\n'));
    return check;
}

QStringList CheckDropped(const QStringList &files, const TMbFm &panel)
{
    const LaunchCheck check = CheckLaunch(files);
    TellLaunchProblems(check, panel);
    return check.files;
}

void TellLaunchProblems(const LaunchCheck &check, const TMbFm &panel)
{
    if (check.problems.isEmpty())
        return;
    // Also for whoever started the program from a terminal or a script.
    std::fprintf(stderr, "zantor-player: %s\n", qPrintable(check.problems));
    QTimer::singleShot(0, &panel, [panel = QPointer<const TMbFm>(&panel), text = check.problems] {
        ShowWhenIdle(panel, text);
    });
}

} // namespace shell
