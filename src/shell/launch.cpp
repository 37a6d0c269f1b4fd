#include "launch.h"

#include "MB001.h"
#include "forms.h"
#include "guard.h"
#include "platform/desktop/singleinstance.h"
#include "platform/drives/cuesheet.h"
#include "platform/drives/disc.h"
#include "platform/drives/drives.h"
#include "platform/names.h"
#include "playlistfiles.h"
#include "utilities/KemCDDiskf.h"
#include "whenidle.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace shell {

namespace {

// A path as this launch's folder resolves it; a path on a drive letter
// ("d:\MPEGAV\AVSEQ01.DAT") stands as it is.
QString Absolute(const QString &name)
{
    return drives::HasDriveLetter(name) ? name : QFileInfo(name).absoluteFilePath();
}

// Why a disc image cannot be played; empty when it reads as a disc.
QString ImageProblem(const QString &image)
{
    if (QFileInfo(image).suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) == 0) {
        const drives::CueSheet sheet = drives::ReadCue(image);
        for (const QString &data : sheet.dataFiles)
            if (!QFileInfo(data).isFile())
                return (sheet.audioFiles ? QStringLiteral("找不到音频文件“%1”")
                                         : QStringLiteral("找不到光盘映像的数据文件“%1”"))
                    .arg(names::Shown(data));
    }
    drives::VolumeInfo info;
    const std::unique_ptr<drives::Disc> disc = drives::OpenCdioDisc(image);
    if (!disc || !disc->Volume(info))
        return QStringLiteral("无法读取光盘映像：文件已损坏或不是光盘映像");
    return {};
}

// Why a name cannot be played; empty when it can be tried. `disc` backs the
// disc the name makes when it is named alone.
QString Problem(const QString &file, const QString &disc)
{
    // An image has to read as a disc; a drive or a folder is read as it plays.
    if (!disc.isEmpty())
        return QFileInfo(disc).isFile() ? ImageProblem(disc) : QString();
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

} // namespace

QStringList CommandLineNames(int argc, char **argv)
{
    QStringList names;
    for (int i = 1; i < argc; ++i)
        names << names::FromBytes(QByteArray(argv[i]));
    return names;
}

QString DiscNamedAlone(const QStringList &names)
{
    return names.size() == 1 ? drives::LaunchedDisc(names.first()) : QString();
}

Launch CheckLaunch(const QStringList &names)
{
    Launch launch;
    const QString disc = DiscNamedAlone(names);
    QStringList lines;
    for (const QString &name : names) {
        const QString why = Problem(name, disc);
        if (why.isEmpty())
            launch.files << name;
        else
            lines << QStringLiteral("%1：%2").arg(names::Shown(name), why);
    }
    // A play-list file plays as the files it names, in its place.
    launch.files = OpenPlayLists(launch.files, &lines);
    if (!lines.isEmpty())
        launch.problems = QStringLiteral("无法打开下列文件：\n%1").arg(lines.join(u'\n'));
    // Decided again on what goes on to be played, when the check left names out.
    launch.disc = launch.files == names ? disc : DiscNamedAlone(launch.files);
    return launch;
}

QStringList CheckDropped(const QStringList &files, const TMbFm &panel)
{
    const Launch launch = CheckLaunch(files);
    TellLaunchProblems(launch, panel);
    return launch.files;
}

void TellLaunchProblems(const Launch &launch, const TMbFm &panel)
{
    if (launch.problems.isEmpty())
        return;
    // Also for whoever started the program from a terminal or a script.
    std::fprintf(stderr, "zantor-player: %s\n", qPrintable(launch.problems));
    QTimer::singleShot(0, &panel, [panel = QPointer<const TMbFm>(&panel), text = launch.problems] {
        if (panel)
            RunWhenIdle(*panel, panel, [text] { ShowError(text, QStringLiteral("错误")); });
    });
}

bool HandOver(singleinstance::Instance &instance, const QStringList &names)
{
    QStringList absolute;
    for (const QString &name : names)
        absolute << Absolute(name);
    return instance.Start(absolute) == singleinstance::Instance::HandedOver;
}

Launcher::Launcher(Forms &forms, QObject *parent) : QObject(parent), m_forms(forms) {}

void Launcher::UseDisc(const Launch &launch)
{
    if (!launch.disc.isEmpty())
        drives::PutDiscFirst(launch.disc);
}

void Launcher::Start(const Launch &launch)
{
    if (!launch.disc.isEmpty())
        QTimer::singleShot(0, this, guarded([this] { PlayDisc(); }));
    else
        OpenFiles(launch.files);
    TellLaunchProblems(launch, *m_forms.MbFm());
}

void Launcher::OpenFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    TMbFm *panel = m_forms.MbFm();
    if (files.size() == 1) {
        const QString first = Absolute(files.first());
        QTimer::singleShot(0, panel, guarded([panel, first] { panel->PlayFile(first); }));
        return;
    }
    QTimer::singleShot(0, panel, guarded([panel, files] { panel->AppendAndPlay(files); }));
}

void Launcher::Listen(singleinstance::Instance &instance)
{
    connect(
        &instance, &singleinstance::Instance::Requested, this,
        [this](const QStringList &names) { OpenLaunched(names); }, Qt::QueuedConnection);
}

void Launcher::OpenLaunched(const QStringList &names)
{
    const Launch launch = CheckLaunch(names);
    Open(launch.files);
    TellLaunchProblems(launch, *m_forms.MbFm());
}

void Launcher::Open(const QStringList &files)
{
    // Hidden, closed or minimised windows come back as the menu would bring them.
    RunGuarded([this] { m_forms.MbFm()->ShowWindows(); });
    if (files.isEmpty())
        return;
    const QString disc = DiscNamedAlone(files);
    if (disc.isEmpty()) {
        Run([this, files] { m_forms.MbFm()->AppendAndPlay(files); });
        return;
    }
    TMbFm *panel = m_forms.MbFm();
    const TDeviceMode mode = panel->KemMedia1()->Mode();
    const bool changed = drives::PutDiscFirst(disc);
    // The disc the player is on already (the disc monitor started it as it
    // went in) goes on.
    if (!changed && panel->DiscSource && (mode == dmPlaying || mode == dmPaused))
        return;
    // A disc that went in as the first drive is seen by the armed disc
    // monitor, which starts it by itself.
    if (changed && panel->KemCDDisk1()->CheckSNChange())
        return;
    Run([this] { PlayDisc(); });
}

void Launcher::PlayDisc()
{
    m_forms.MbFm()->KemBUTT1Click();
}

void Launcher::Run(std::function<void()> command)
{
    RunWhenIdle(*m_forms.MbFm(), this, [this, command = std::move(command)] {
        RunGuarded(command);
        emit Ran();
    });
}

} // namespace shell
