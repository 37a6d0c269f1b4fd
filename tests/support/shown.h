// Whether a program a test started has a window on the X screen: by then it
// has built everything it builds before showing its windows (the disc
// monitor has looked at the drive once, for one).
#pragma once

#include <QProcess>
#include <QStringList>

namespace testtools {

inline bool ShowsAWindow(const QProcess &program)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                  QString::number(program.processId())});
    return search.waitForFinished(5000) && search.exitCode() == 0 &&
           !search.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace testtools
