// Launching: the names the player is given from outside (the command line at
// start-up, a later launch's hand-over, a file opened over the session bus, a
// drop on a window), what kind of name each is and how it is played.
//
// Every path goes through CheckLaunch: a name that cannot be played at all
// (no such file, a folder, an empty or unreadable file, a disc image that
// cannot be read) is told to the user in one message and left out, instead
// of the program showing nothing or stopping at it. Of what is left, a disc
// named alone (an image, an optical device, the folder a disc is mounted on)
// plays as the disc key plays a disc; anything else is a media file.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Forms;
class TMbFm;
namespace singleinstance {
class Instance;
}

namespace shell {

// A launch's names, looked at before they are played.
struct Launch
{
    // What goes on to be played: every name that was not told, in order.
    QStringList files;
    // The message for the user: each name that cannot be played and why;
    // empty when every name can be tried.
    QString problems;
    // What backs the disc the launch names, as a drive (see
    // drives::LaunchedDisc); empty when the names are media files.
    QString disc;
};

// The names on the command line, as their bytes: one that is not UTF-8 (GBK
// from an older system) still names its file.
QStringList CommandLineNames(int argc, char **argv);

// What backs the disc a launch's names make: their only name, when that is a
// disc. Empty for anything else, and for more names than one.
QString DiscNamedAlone(const QStringList &names);

Launch CheckLaunch(const QStringList &names);

// Files dropped on a window: the check's files, its message told as below.
QStringList CheckDropped(const QStringList &files, const TMbFm &panel);

// Writes a check's message, if it has one, to the standard error, and shows
// it once no medium is opening on the panel (keys are held back from an
// opening medium, so a box shown meanwhile could not be answered).
void TellLaunchProblems(const Launch &launch, const TMbFm &panel);

// Hands the names to a player already on this display, as this launch's
// folder resolves them (it runs elsewhere); true when it took them.
bool HandOver(singleinstance::Instance &instance, const QStringList &names);

// Plays what a launch names, in the windows of this player.
class Launcher final : public QObject
{
    Q_OBJECT
public:
    explicit Launcher(Forms &forms, QObject *parent = nullptr);

    // At start-up, before the windows are made: the disc a launch names
    // becomes the first optical drive, so that the control panel arms its
    // disc monitor on it.
    static void UseDisc(const Launch &launch);
    // At start-up, once the windows are shown: plays what the launch kept
    // once the loop runs, and tells what the check left out.
    void Start(const Launch &launch);

    // Takes the names later launches hand to `instance`.
    void Listen(singleinstance::Instance &instance);
    // A later launch's names: checked as at start-up, then opened as Open
    // opens them.
    void OpenLaunched(const QStringList &names);
    // Names from outside: the windows come to the front; a disc plays as
    // the disc key plays it; files are added to the play list and the first
    // of them plays.
    void Open(const QStringList &files);
    // Plays the first optical drive's disc as the disc key does.
    void PlayDisc();

signals:
    // A command from outside has run: whoever follows the playback looks again.
    void Ran();

private:
    void OpenFiles(const QStringList &files);
    void Run(std::function<void()> command);

    Forms &m_forms;
};

} // namespace shell
