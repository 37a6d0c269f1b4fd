// The names a launch gives (the command line, a second launch's hand-over, a
// drop), looked at before they are played: a name that cannot be played at
// all (no such file, a folder, an empty or unreadable file, a disc image that
// cannot be read) is told to the user in one message and left out, instead of
// the program showing nothing or stopping at it.
#pragma once

#include <QString>
#include <QStringList>

class TMbFm;

namespace shell {

struct LaunchCheck
{
    // What goes on to be played: every name that was not told, in order.
    QStringList files;
    // The message for the user: each name that cannot be played and why;
    // empty when every name can be tried.
    QString problems;
};

LaunchCheck CheckLaunch(const QStringList &files);

// Files dropped on a window: the check's files, its message told as below.
QStringList CheckDropped(const QStringList &files, const TMbFm &panel);

// Writes a check's message, if it has one, to the standard error, and shows
// it once no medium is opening on the panel (keys are held back from an
// opening medium, so a box shown meanwhile could not be answered).
void TellLaunchProblems(const LaunchCheck &check, const TMbFm &panel);

} // namespace shell
