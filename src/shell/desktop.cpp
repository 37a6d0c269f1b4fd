#include "desktop.h"

#include "MB001.h"
#include "Maxf.h"
#include "WJLBF.h"
#include "XSPFM.h"
#include "desktopmimetypes.h"
#include "drops.h"
#include "forms.h"
#include "guard.h"
#include "launch.h"
#include "packs/slider.h"
#include "platform/desktop/mpris.h"
#include "platform/desktop/screensaver.h"
#include "platform/desktop/sessionbus.h"
#include "platform/mci/mci.h"
#include "platform/mci/mediasource.h"
#include "whenidle.h"

#include <QListWidget>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace shell {

namespace {

// The device's time units in the desktop's microseconds.
constexpr qint64 kMicrosecondsPerUnit = qint64(MCI_MS_PER_FRAME) * 1000;
// How often the desktop's view of the playback is brought up to date.
constexpr int kRefreshMs = 500;

QString Title(const QString &fileName)
{
    const qsizetype cut =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    // An address keeps its whole text.
    if (mci::looksLikeAddress(fileName))
        return fileName;
    return fileName.mid(cut + 1);
}

QString Url(const QString &fileName)
{
    if (mci::looksLikeAddress(fileName))
        return fileName;
    if (fileName.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(fileName).toString(QUrl::FullyEncoded);
    return {};
}

} // namespace

DesktopLink::DesktopLink(Forms &forms, Launcher &launcher, QObject *parent)
    : QObject(parent), m_forms(forms), m_launcher(launcher), m_refresh(new QTimer(this))
{
    m_refresh->setInterval(kRefreshMs);
    connect(m_refresh, &QTimer::timeout, this, [this] { Refresh(); });
    connect(&m_launcher, &Launcher::Ran, this, [this] { Refresh(); });
}

DesktopLink::~DesktopLink() = default;

bool DesktopLink::StartBusServices()
{
    if (m_mpris || !sessionbus::Available())
        return false;
    TMbFm *panel = m_forms.MbFm();
    mpris::Handlers h;
    h.play = [this] { Run([this] { Play(); }); };
    h.pause = [this, panel] {
        Run([panel] {
            if (panel->KemMedia1()->Mode() == dmPlaying)
                panel->KemBUTT3Click();
        });
    };
    h.playPause = [this, panel] {
        Run([this, panel] {
            const TDeviceMode mode = panel->KemMedia1()->Mode();
            if (mode == dmPlaying || mode == dmPaused)
                panel->KemBUTT3Click();
            else
                Play();
        });
    };
    h.stop = [this, panel] { Run([panel] { panel->KemBUTT4Click(); }); };
    h.next = [this, panel] { Run([panel] { panel->KemBUTT5Click(); }); };
    h.previous = [this, panel] { Run([panel] { panel->KemBUTT2Click(); }); };
    h.raise = [this] { Raise(); };
    h.quit = [this, panel] { Run([panel] { panel->N4Click(); }); };
    h.seek = [this, panel](qint64 offset) {
        Run([this, panel, offset] {
            TKemMedia *media = panel->KemMedia1();
            if (media->Mode() != dmPlaying)
                return;
            const qint64 target = media->Position() + offset / kMicrosecondsPerUnit;
            // Past the end a seek goes on to the next item.
            if (target >= media->Length())
                panel->KemBUTT5Click();
            else
                SeekTo(std::max<qint64>(target, 0));
        });
    };
    h.setPosition = [this](qint64 position) {
        Run([this, position] { SeekTo(position / kMicrosecondsPerUnit); });
    };
    h.openUri = [this](const QString &uri) {
        // The road every way in takes: checked, a list read into the play
        // list, a disc played as a disc.
        const QString file = LocalFileOf(QUrl(uri));
        if (!file.isEmpty())
            m_launcher.Open({file}, Way::Bus);
    };
    h.setVolume = [panel](double volume) {
        panel->Slider2()->SetValue(int(std::lround(volume * 255)));
    };
    mpris::Identity identity{QStringLiteral("Zantor媒体播放器"),
                             QStringLiteral("zantor-player"),
                             kDesktopMimeTypes,
                             {QStringLiteral("file")}};
    m_mpris = std::make_unique<mpris::Service>(identity, h, [this] { return Status(); });
    if (!m_mpris->Register(QStringLiteral("zantor"))) {
        m_mpris.reset();
        return false;
    }
    m_inhibitor = std::make_unique<screensaver::Inhibitor>(QStringLiteral("zantor-player"),
                                                           QStringLiteral("正在播放视频"));
    m_refresh->start();
    return true;
}

QString DesktopLink::BusName() const
{
    return m_mpris ? m_mpris->BusName() : QString();
}

void DesktopLink::Run(std::function<void()> command)
{
    RunWhenIdle(*m_forms.MbFm(), this, [this, command = std::move(command)] {
        RunGuarded(command);
        Refresh();
    });
}

void DesktopLink::Play()
{
    TMbFm *panel = m_forms.MbFm();
    const TDeviceMode mode = panel->KemMedia1()->Mode();
    if (mode == dmPaused) {
        panel->KemBUTT3Click();
        return;
    }
    if (mode == dmPlaying)
        return;
    // Nothing playing: the current item again from its start.
    panel->PlayAgain();
}

void DesktopLink::SeekTo(qint64 units)
{
    TMbFm *panel = m_forms.MbFm();
    // As the position slider's thumb let go there.
    panel->Slider3()->SetValue(int(std::min<qint64>(units, INT32_MAX)));
    panel->Slider3StopTracking();
    if (m_mpris)
        m_mpris->SignalSeeked();
}

void DesktopLink::Raise()
{
    // Hidden, closed or minimised windows come back as the menu would bring them.
    RunGuarded([this] { m_forms.MbFm()->ShowWindows(); });
}

mpris::Status DesktopLink::Status()
{
    mpris::Status s;
    TMbFm *panel = m_forms.MbFm();
    TKemMedia *media = panel->KemMedia1();
    const int listed = panel->DiscSource ? panel->FileCount : m_forms.WJLBFM()->ListBox1()->count();
    s.volume = panel->Slider2()->Value() / 255.0;
    const TDeviceMode mode = media->Mode();
    s.canPlay = mode == dmPlaying || mode == dmPaused || panel->DiscSource || listed > 0 ||
                !media->FileName().isEmpty();
    if (mode == dmNotReady) {
        m_lastFile.clear();
        return s;
    }
    if (media->FileName() != m_lastFile || m_track == 0) {
        m_lastFile = media->FileName();
        ++m_track;
    }
    s.track = m_track;
    s.title = Title(m_lastFile);
    s.url = Url(m_lastFile);
    // Named by the disc's CD-Text, the file's tags or its lyrics, as far as
    // they name it; a device opened other than by PlayFile by its disc alone.
    const SongName song =
        panel->SongFile() == m_lastFile ? panel->Song() : NameOf(m_lastFile, {}, {});
    if (!song.title.isEmpty())
        s.title = song.title;
    s.artist = song.artist;
    s.album = song.album;
    s.playback = mode == dmPlaying  ? mpris::Status::Playing
                 : mode == dmPaused ? mpris::Status::Paused
                                    : mpris::Status::Stopped;
    try {
        s.position = qint64(media->Position()) * kMicrosecondsPerUnit;
        s.length = qint64(media->Length()) * kMicrosecondsPerUnit;
    } catch (const EMCIDeviceError &) {
        // Closed meanwhile: no position to show.
    }
    s.canPause = mode == dmPlaying || mode == dmPaused;
    s.canSeek = mode == dmPlaying && s.length > 0;
    // Next and previous act on any open device, with a list to move in.
    s.canGoNext = s.canGoPrevious = listed > 0;
    return s;
}

void DesktopLink::Refresh()
{
    if (m_mpris)
        m_mpris->Refresh();
    if (m_inhibitor) {
        TKemMedia *media = m_forms.MbFm()->KemMedia1();
        m_inhibitor->SetInhibited(media->Mode() == dmPlaying && media->HasVideo());
    }
}

} // namespace shell
