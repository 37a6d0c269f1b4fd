// The player on the desktop: the media keys and sound applet (MPRIS), and
// the screensaver kept away while a video plays. Every command runs through
// the control panel's own handlers, so its state stays what the keys would
// have made it.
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

class Launcher;

class DesktopLink final : public QObject
{
    Q_OBJECT
public:
    // Files opened over the bus are launched through `launcher`.
    DesktopLink(Forms &forms, Launcher &launcher, QObject *parent = nullptr);
    ~DesktopLink() override;

    // Joins the session bus as an MPRIS player and starts following the
    // playback; false (and nothing else) when there is no session bus.
    bool StartBusServices();
    QString BusName() const;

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
    Launcher &m_launcher;
    std::unique_ptr<mpris::Service> m_mpris;
    std::unique_ptr<screensaver::Inhibitor> m_inhibitor;
    QTimer *m_refresh;
    QString m_lastFile;
    quint64 m_track = 0;
};

} // namespace shell
