#include "launch.h"

#include "MB001.h"
#include "forms.h"
#include "guard.h"
#include "platform/desktop/singleinstance.h"
#include "platform/drives/cuesheet.h"
#include "platform/drives/disc.h"
#include "platform/drives/drives.h"
#include "platform/mci/mediasource.h"
#include "platform/names.h"
#include "playlistfiles.h"
#include "utilities/KemCDDiskf.h"
#include "whenidle.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>

namespace shell {

namespace {

// A path as this launch's folder resolves it; a path on a drive letter
// ("d:\MPEGAV\AVSEQ01.DAT") and an address stand as they are.
QString Absolute(const QString &name)
{
    return drives::HasDriveLetter(name) || mci::looksLikeAddress(name)
               ? name
               : QFileInfo(name).absoluteFilePath();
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

QString ProblemLine(const QString &name, const QString &why)
{
    return QStringLiteral("%1：%2").arg(names::Shown(name), why);
}

namespace {

QString ProblemsText(const QStringList &lines)
{
    return lines.isEmpty() ? QString()
                           : QStringLiteral("无法打开下列文件：\n%1").arg(lines.join(u'\n'));
}

// A named disc: it becomes the first drive and plays as the disc key plays
// it, unless it plays already or the disc monitor starts it by itself.
void PlayNamedDisc(TMbFm &panel, const QString &disc)
{
    const TDeviceMode mode = panel.KemMedia1()->Mode();
    const bool changed = drives::PutDiscFirst(disc);
    // The disc the player is on already (the disc monitor started it as it
    // went in) goes on.
    if (!changed && panel.DiscSource && (mode == dmPlaying || mode == dmPaused))
        return;
    // A disc that went in as the first drive is seen by the armed disc
    // monitor, which starts it by itself.
    if (changed && panel.KemCDDisk1()->CheckSNChange())
        return;
    panel.KemBUTT1Click();
}

} // namespace

Launch CheckLaunch(const QStringList &names)
{
    Launch launch;
    const QString disc = DiscNamedAlone(names);
    for (const QString &name : names) {
        const QString why = Problem(name, disc);
        if (why.isEmpty())
            launch.files << name;
        else
            launch.told << ProblemLine(name, why);
    }
    // A play-list file plays as the files it names, in its place.
    launch.fromList = NamesPlayList(launch.files);
    launch.files = OpenPlayLists(launch.files, &launch.told);
    launch.problems = ProblemsText(launch.told);
    // Decided again on what goes on to be played, when the check left names out.
    launch.disc = launch.files == names ? disc : DiscNamedAlone(launch.files);
    return launch;
}

void TellProblems(const QStringList &lines, const TMbFm &panel)
{
    if (lines.isEmpty())
        return;
    const QString text = ProblemsText(lines);
    // Also for whoever started the program from a terminal or a script.
    std::fprintf(stderr, "zantor-player: %s\n", qPrintable(text));
    QTimer::singleShot(0, &panel, [panel = QPointer<const TMbFm>(&panel), text] {
        if (panel)
            RunWhenIdle(*panel, panel, [text] { ShowError(text, QStringLiteral("错误")); });
    });
}

void OpenNames(TMbFm &panel, const QStringList &names, Way way)
{
    PlayLaunch(panel, CheckLaunch(names), way);
}

void PlayLaunch(TMbFm &panel, const Launch &launch, Way way)
{
    QStringList told = launch.told;
    // Told however the play ends, an error of the device included.
    const auto tell = qScopeGuard([&] { TellProblems(told, panel); });
    if (!launch.disc.isEmpty()) {
        PlayNamedDisc(panel, launch.disc);
        return;
    }
    if (launch.files.isEmpty())
        return;
    const bool once = launch.files.size() == 1 && !launch.fromList &&
                      (way == Way::CommandLine || way == Way::Dialog);
    told << (once ? panel.PlayOnce(Absolute(launch.files.first()))
                  : panel.AppendAndPlay(launch.files));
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
    // Resolved now, against the folder the program was started in.
    Launch resolved = launch;
    for (QString &file : resolved.files)
        file = Absolute(file);
    TMbFm *panel = m_forms.MbFm();
    QTimer::singleShot(
        0, panel, guarded([panel, resolved] { PlayLaunch(*panel, resolved, Way::CommandLine); }));
}

void Launcher::Listen(singleinstance::Instance &instance)
{
    connect(
        &instance, &singleinstance::Instance::Requested, this,
        [this](const QStringList &names) { Open(names); }, Qt::QueuedConnection);
}

void Launcher::Open(const QStringList &names, Way way)
{
    // Hidden, closed or minimised windows come back as the menu would bring them.
    RunGuarded([this] { m_forms.MbFm()->ShowWindows(); });
    if (names.isEmpty())
        return;
    Run([this, names, way] { OpenNames(*m_forms.MbFm(), names, way); });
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
