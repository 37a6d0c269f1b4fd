// The player on the desktop: launches handed over by later launches, the
// media keys and sound applet (MPRIS), and the screensaver kept away while a
// video plays. Every command runs through the control panel's own handlers,
// so its state stays what the keys would have made it.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class Forms;
class QTimer;

namespace mpris {
class Service;
struct Status;
} // namespace mpris
namespace screensaver {
class Inhibitor;
}

namespace shell {

class DesktopLink final : public QObject
{
    Q_OBJECT
public:
    explicit DesktopLink(Forms &forms, QObject *parent = nullptr);
    ~DesktopLink() override;

    // Joins the session bus as an MPRIS player and starts following the
    // playback; false (and nothing else) when there is no session bus.
    bool StartBusServices();
    QString BusName() const;

    // What a later launch hands over: the windows come to the front; a disc
    // plays as the disc key plays it; files are added to the play list and
    // the first of them plays.
    void Open(const QStringList &files);
    // A later launch's names: what cannot be played is told in one message,
    // as at start-up; the rest opens as Open opens it.
    void OpenLaunched(const QStringList &files);
    // The disc a launch named, at start-up: it becomes the first optical
    // drive before the control panel arms its disc monitor.
    static bool UseLaunchedDisc(const QStringList &files);
    // Plays the first optical drive's disc as the disc key does.
    void PlayDisc();

    void Raise();
    // What the desktop is told about the playback, and the screensaver
    // inhibit that follows it.
    mpris::Status Status();
    void Refresh();

private:
    // Runs a command from outside once no medium is opening.
    void Run(std::function<void()> command);
    void Play();
    void SeekTo(qint64 units);

    Forms &m_forms;
    std::unique_ptr<mpris::Service> m_mpris;
    std::unique_ptr<screensaver::Inhibitor> m_inhibitor;
    QTimer *m_refresh;
    QString m_lastFile;
    quint64 m_track = 0;
};

} // namespace shell
