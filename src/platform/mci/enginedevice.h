// The media device that plays files and addresses through the playback engine.
#pragma once

#include "drivestream.h"
#include "enginekeeper.h"
#include "mci.h"
#include "mediasource.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <memory>

struct mpv_handle;
namespace engine {
struct Library;
}
struct mpv_event;
class QWindow;

namespace mci {

class EngineDevice final : public QObject, public Driver, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    EngineDevice();
    ~EngineDevice() override;

    MCIERROR open(const OpenRequest &request) override;
    // Opens a stream that another device makes (a CD's audio as WAV).
    MCIERROR openStream(DriveStream stream, AudioChannels channels);
    // Cues a stream that another device makes to follow the open element, as
    // MCI_CUE_NEXT does; the outcome is posted to callback.
    MCIERROR cueStream(DriveStream stream, MciCallback callback);

    // Open returns once the medium is open and its decoders chosen, before the
    // first picture: the caller can place the picture window first, and the
    // engine then draws the first frame once, at its final size. This is how
    // long an open may wait for the medium before giving up.
    static constexpr int kOpenTimeoutMs = 15000;
    // An open waits this long before it starts calling the wait hook, then
    // calls it once per slice.
    static constexpr qint64 kWaitQuietlyMs = 100;
    static constexpr qint64 kWaitSliceMs = 50;

    // A property of the engine as text ("sub-text"), for tests and diagnostics.
    QString engineProperty(const char *name) const;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

private:
    enum class State { Stopped, Playing, Paused };

    MCIERROR openEntries(QStringList entries, DriveStream stream, AudioChannels channels);
    // Waits for the first entry to open or for the engine to give up on all
    // (addresses: every entry is a network address).
    // Events of entries before firstId (a kept engine's earlier medium) are old news.
    MCIERROR waitForOpen(bool addresses, std::int64_t firstId);
    MCIERROR run(std::uint32_t command, std::uint32_t flags, void *parms) override;
    MCIERROR close();
    MCIERROR halt(bool pause); // MCI_PAUSE or MCI_STOP
    MCIERROR resume(std::uint32_t flags, MCI_GENERIC_PARMS *p);
    MCIERROR play(std::uint32_t flags, MCI_PLAY_PARMS *p);
    MCIERROR seek(std::uint32_t flags, MCI_SEEK_PARMS *p);
    MCIERROR step(std::uint32_t flags, MCI_ANIM_STEP_PARMS *p);
    MCIERROR status(std::uint32_t flags, MCI_STATUS_PARMS *p);
    MCIERROR set(std::uint32_t flags, MCI_SET_PARMS *p);
    MCIERROR devcaps(MCI_GETDEVCAPS_PARMS *p) const;
    MCIERROR window(std::uint32_t flags, MCI_ANIM_WINDOW_PARMS *p);
    MCIERROR put(std::uint32_t flags, MCI_ANIM_RECT_PARMS *p);
    MCIERROR where(std::uint32_t flags, MCI_ANIM_RECT_PARMS *p) const;

    // The element that follows the open one (enginecue.cpp).
    MCIERROR cue(std::uint32_t flags, MCI_CUE_NEXT_PARMS *p);
    MCIERROR cueEntry(const QString &entry, MciCallback callback, bool notify);
    // Takes the cued element out of the engine and tells its caller outcome
    // (nothing with outcome 0).
    void dropCue(std::uint32_t outcome);
    void onCuedStarted();
    void onCuedFailed();
    // The open element's length and picture, read from the engine.
    void readMediumFacts();
    // The subtitle files that go with an entry, as the engine is to load them.
    static QList<QByteArray> subtitleFiles(const QString &entry);
    // Appends an entry, with its subtitle files, to the engine's play list
    // (engineload.cpp); false when the engine refuses it.
    bool appendEntry(const QString &entry);
    // Loads entries into the engine, the first to play; what the engine held
    // before goes. The engine's id of the first entry.
    std::int64_t loadEntries(const QStringList &entries);

    // Ends the running play's notification with outcome, if one is pending.
    void endPlayNotify(std::uint32_t outcome);
    void pauseEngine();
    // Seeks to seconds (absolute) and waits for the frame there when wait is set.
    bool seekTo(double seconds, bool wait);
    bool waitForRestart(int timeoutMs, double target = -1);
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void onEndReached();
    void checkPlayTo();
    void applyVolume();
    void applyChannels();
    void logDroppedFrames();

    double timePos() const;
    std::int64_t unitsFromSeconds(double s) const;
    double secondsFromUnits(std::uint32_t units) const;
    std::uint32_t lengthUnits() const;
    std::uint32_t positionUnits() const;

    // The engine, made for this device or kept from one closed before; m_lib
    // and m_mpv are its library and handle.
    std::unique_ptr<EngineCore> m_core;
    const engine::Library *m_lib = nullptr;
    mpv_handle *m_mpv = nullptr;
    bool m_opened = false;      // the open succeeded: the core may be kept for the next
    bool m_readsDisc = false;   // a medium or cue of this device lies on a drive: not kept
    std::int64_t m_firstId = 0; // the engine's id of this device's first entry
    // The window the engine draws into. Once placed in one of our own windows
    // it is that window's child and goes with it, hence not a unique_ptr.
    QPointer<QWindow> m_host;
    std::unique_ptr<QWindow> m_foreignParent; // another program's window named by MCI_WINDOW
    bool m_parented = false;                  // placed inside the window named by MCI_WINDOW
    bool m_destinationSet = false;
    // Where MCI_WINDOW / MCI_PUT place the host, applied in one step so the
    // engine never sees an intermediate (full video) size.
    QRect m_placement;
    bool m_placementPending = false;
    bool m_outputMapped = false; // the engine's output window is mapped in the host
    bool m_showWanted = false;   // the host is to be shown once it has
    bool m_atStart = false;      // opened and not yet played, sought or stepped
    void createHost();
    void schedulePlacement();
    void showHost();
    void startEngine();
    void onOutputMapped();
    void watchHostChildren();
    void applyPlacement();
    // The medium has no picture (any more): the host is hidden.
    void dropPicture();

    State m_state = State::Stopped;
    bool m_atEnd = false;
    bool m_hasVideo = false;
    QSize m_videoSize;
    double m_duration = 0;
    std::uint32_t m_timeFormat = MCI_FORMAT_FRAMES;
    // Which source channels are heard; a new device starts with the request's.
    bool m_leftOn = true;
    bool m_rightOn = true;
    bool m_paced = false; // sound goes to a file, held to real time

    QPointer<QObject> m_notifyTarget; // callback of the play that asked for a notification
    bool m_notifyPending = false;
    bool m_playToArmed = false;
    double m_playTo = 0;
    QTimer m_playToTimer;

    // The cued element: its engine play list entry (0 for none), whether the
    // engine has begun on it, and who hears of it.
    std::int64_t m_cuedId = 0;
    bool m_cuedStarting = false;
    QString m_cuedName;
    QPointer<QObject> m_cueTarget;
    bool m_cueNotify = false;
};

} // namespace mci
