// The CD audio device ("CDAudio"): an audio disc's tracks played through the
// engine, its positions in milliseconds, 40 ms frames, minutes/seconds/frames
// or track/minutes/seconds/frames, and the drive's tray.
//
// Opened with the type alone it plays the first optical drive's disc, from
// its first audio track to the end of its last. Opened with an element that
// names a track of a drive ("d:\Track02.cda") it plays that track alone: its
// length is the track's and its positions count from the track's start, so
// it stands in the shell's lists as any file does.
//
// Data tracks are counted and numbered with the others, but never played.
// With the door opened, or the disc gone from the drive, the device reports
// no medium and refuses to play.
#pragma once

#include "../drives/audiodisc.h"
#include "mci.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

namespace mci {

class EngineDevice;

// Status item "type track N" (with MCI_TRACK), and its two answers.
inline constexpr std::uint32_t MCI_CDA_STATUS_TYPE_TRACK = 0x00004001;
inline constexpr std::uint32_t MCI_CDA_TRACK_AUDIO = 1088;
inline constexpr std::uint32_t MCI_CDA_TRACK_OTHER = 1089;

class CdAudioDevice final : public QObject, public Driver
{
    Q_OBJECT
public:
    // Where the device finds the audio disc of a drive letter.
    using DiscSource = std::function<std::shared_ptr<drives::AudioDisc>(char letter)>;
    explicit CdAudioDevice(DiscSource source = drives::DriveAudioDisc);
    ~CdAudioDevice() override;

    MCIERROR open(const OpenRequest &request) override;

    // True for an element that names a track file in a drive's root.
    static bool namesTrack(const std::string &element);

protected:
    bool event(QEvent *event) override;

private:
    // As for the engine's device, play and resume are told when they end.
    MCIERROR run(std::uint32_t command, std::uint32_t flags, void *parms) override;
    MCIERROR play(std::uint32_t flags, MCI_PLAY_PARMS *p);
    MCIERROR resume(std::uint32_t flags, MCI_GENERIC_PARMS *p);
    MCIERROR seek(std::uint32_t flags, MCI_SEEK_PARMS *p);
    MCIERROR status(std::uint32_t flags, MCI_STATUS_PARMS *p);
    MCIERROR set(std::uint32_t flags, MCI_SET_PARMS *p);
    MCIERROR devcaps(MCI_GETDEVCAPS_PARMS *p) const;
    MCIERROR forward(std::uint32_t command, std::uint32_t flags, void *parms);
    // The track that follows the open one (MCI_CUE_NEXT), and the engine's
    // word on it.
    MCIERROR cue(std::uint32_t flags, MCI_CUE_NEXT_PARMS *p);
    void cueEnded(std::uint32_t outcome);

    // Sectors are counted from the disc's first; the engine plays the scope
    // [m_first, m_first + m_count) as one WAV stream, timed in milliseconds.
    std::int32_t end() const { return m_first + m_count; }
    // A disc is in and the door shut: the device can play.
    bool ready() const;
    std::int32_t position() const;
    std::uint32_t engineStatus(std::uint32_t item) const;
    const drives::AudioTrack *trackAt(std::int32_t sector) const;
    std::uint32_t toUnits(std::int32_t sector) const;
    std::uint32_t lengthUnits(std::int32_t sectors) const;
    // A position in the current format as a sector of the scope; false when
    // it lies outside.
    bool toSector(std::uint32_t units, std::int32_t &sector) const;
    std::uint32_t engineMs(std::int32_t sector) const;

    DiscSource m_source;
    std::shared_ptr<drives::AudioDisc> m_disc;
    char m_letter = 0;
    bool m_doorOpen = false; // opened by this device, until it closes it
    std::int32_t m_first = 0;
    std::int32_t m_count = 0;
    bool m_oneTrack = false; // opened on one track ("d:\Track02.cda")
    // The cued track's scope, who hears of it, and what hears the engine's word.
    std::int32_t m_cuedFirst = 0;
    std::int32_t m_cuedCount = 0;
    QPointer<QObject> m_cueTarget;
    std::unique_ptr<QObject> m_cueRelay;
    std::unique_ptr<EngineDevice> m_engine;
    std::uint32_t m_engineLength = 0; // the engine's length of the scope, in ms
    std::uint32_t m_timeFormat = MCI_FORMAT_FRAMES;
    // Where a seek left the device, reported until it plays: exact, where
    // the engine's clock would round.
    std::int32_t m_heldAt = -1;
    // Callers of the plays that asked to be told of their end, oldest first:
    // the engine tells this device, in the same order.
    std::deque<QPointer<QObject>> m_notifyTargets;
};

} // namespace mci
