// The names a launch gives on the command line, looked at before they are
// played: a name that cannot be played at all (no such file, a folder, a disc
// image that cannot be read) is told to the user in one message, instead of
// the program showing nothing.
#pragma once

#include <QString>
#include <QStringList>

class TMbFm;

namespace shell {

struct LaunchCheck
{
    // What goes on to be played: every name, except a disc image named alone
    // that cannot be read (there is no disc to play).
    QStringList files;
    // The message for the user: each name that cannot be played and why;
    // empty when every name can be tried.
    QString problems;
};

LaunchCheck CheckLaunch(const QStringList &files);

// Writes a check's message, if it has one, to the standard error, and shows
// it once no medium is opening on the panel (keys are held back from an
// opening medium, so a box shown meanwhile could not be answered).
void TellLaunchProblems(const LaunchCheck &check, const TMbFm &panel);

} // namespace shell
