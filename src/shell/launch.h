// Launching: the names the player is given from outside (the command line at
// start-up, a later launch's hand-over, a file opened over the session bus, a
// drop on a window, the open dialog), what kind of name each is and how it is
// played.
//
// Every way goes through one road, OpenNames: CheckLaunch first, where a name
// that cannot be played at all (no such file, a folder, an empty or unreadable
// file, a disc image that cannot be read) is left out; then a disc named alone
// (an image, an album under a cue sheet, an optical device, the folder a disc
// is mounted on) plays as the disc key plays a disc, and anything else as
// media files: a play-list file as its entries. What cannot be played, found
// by the check or by the device refusing it, is told in one message that
// names each, and what played before plays on when nothing new could.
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
    // Each name that cannot be played and why (ProblemLine), and the message
    // for the user made of them; empty when every name can be tried.
    QStringList told;
    QString problems;
    // What backs the disc the launch names, as a drive (see
    // drives::LaunchedDisc); empty when the names are media files.
    QString disc;
    // A play-list file was among the names: what it gave plays as a list.
    bool fromList = false;
};

// How names come in. A file named alone on the command line or chosen in the
// open dialog plays once; files that come any other way go on the play list.
enum class Way { CommandLine, SecondLaunch, Drop, Dialog, Bus };

// The names on the command line, as their bytes: one that is not UTF-8 (GBK
// from an older system) still names its file.
QStringList CommandLineNames(int argc, char **argv);

// What backs the disc a launch's names make: their only name, when that is a
// disc. Empty for anything else, and for more names than one.
QString DiscNamedAlone(const QStringList &names);

Launch CheckLaunch(const QStringList &names);

// One line of a message that tells what cannot be played: "name：why".
QString ProblemLine(const QString &name, const QString &why);

// Writes the lines, if there are any, as one message to the standard error,
// and shows it in one box once no medium is opening on the panel (keys are
// held back from an opening medium, so a box shown meanwhile could not be
// answered).
void TellProblems(const QStringList &lines, const TMbFm &panel);

// The one road of every way in: the names checked, played on the panel as
// the way plays them, and what could not be played told in one box.
void OpenNames(TMbFm &panel, const QStringList &names, Way way);
// The same for names checked already (at start-up, before the windows).
void PlayLaunch(TMbFm &panel, const Launch &launch, Way way);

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
    // Names from outside the windows (a later launch, the desktop's bus):
    // the windows come to the front, then the names take the one road once
    // no medium is opening.
    void Open(const QStringList &names, Way way = Way::SecondLaunch);
    // Plays the first optical drive's disc as the disc key does.
    void PlayDisc();

signals:
    // A command from outside has run: whoever follows the playback looks again.
    void Ran();

private:
    void Run(std::function<void()> command);

    Forms &m_forms;
};

} // namespace shell
