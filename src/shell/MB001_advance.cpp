// The list's advance: the end of an item acted on when the device reports it,
// and the next item cued in the device ahead of the end, so that its sound and
// picture follow without a break. Which item comes next is the list rules' word.
#include "MB001.h"

#include "WJLBF.h"
#include "lyricsclock.h"
#include "packs/slider.h"

#include <QListWidget>
#include <QTimer>

void TMbFm::AdvanceAtEnd()
{
    // The end of an item is seen as "within one unit of the length": this relies on
    // the device reporting position = length once it has played to the end
    // (the engine device does so; its engine alone would stop a frame short).
    // A medium of unknown length (a live stream) reads length 0: it has ended
    // only when the device has stopped at its end.
    const TDeviceMode mode = m_kemMedia1->Mode();
    const std::int32_t length = mode == dmStopped || mode == dmPlaying ? m_kemMedia1->Length() : 0;
    const bool ended = length > 0 ? length - m_kemMedia1->Position() <= 1 : mode == dmStopped;
    if (!AutoAdvance || !ended)
        return;
    if (!NextItem()) {
        // An empty list has nothing to move on to: stop looking.
        AutoAdvance = false;
    } else if (FileThere(CurrentFile)) {
        AutoAdvance = true;
        // Not the error guard: a failed advance is the one place where the
        // device's error is swallowed rather than shown.
        try {
            PlayFile(CurrentFile);
            CueNextItem();
        } catch (const EMCIDeviceError &) {
            AutoAdvance = false; // advancing stops quietly until the user acts
        }
    }
    // A missing file: the next tick moves on one entry further.
}

void TMbFm::MediaNotified()
{
    // A play that ended: the end test runs now, not at the next tick.
    if (m_kemMedia1->NotifyResult() != nrSuccessful || !m_timer1->isActive() || m_kemMedia1->Cued())
        return;
    AdvanceAtEnd();
    ShowPosition();
}

void TMbFm::CueNextItem()
{
    m_cued.clear();
    // Only a list that plays on by itself has a next item to cue.
    if (!AutoAdvance || !m_timer1->isActive() || !m_kemMedia1->DeviceOpen())
        return;
    const listrules::Move move = listrules::NextItem(CurrentListState());
    if (move.entry < 0)
        return;
    const QString next = DiscSource ? m_fileListBox1->item(move.entry)->text()
                                    : m_playList->ListBox1()->item(move.entry)->text();
    // A missing file is left to the end test, which moves past it.
    if (FileThere(next) && m_kemMedia1->CueNext(next))
        m_cued = next;
}

void TMbFm::CueEnded(TNotifyResult result)
{
    if (m_cued.isEmpty() || result == nrAborted || result == nrSuperseded)
        return; // dropped by a command that goes on from where it leads
    // The device has gone on into the cued item: the state moves on as the
    // end test would have moved it.
    const QString cued = std::exchange(m_cued, QString());
    const bool moved = NextItem();
    if (result == nrFailure) {
        // An unplayable entry stops list play, as its failed open would.
        AutoAdvance = false;
        m_kemMedia1->Close();
        ForgetSong();
        return;
    }
    if (!moved || CurrentFile != cued) {
        // The list changed under the cue: what the rule names now plays.
        if (moved && FileThere(CurrentFile)) {
            try {
                PlayFile(CurrentFile);
                CueNextItem();
            } catch (const EMCIDeviceError &) {
                AutoAdvance = false;
            }
        }
        return;
    }
    m_kemMedia1->SetFileName(CurrentFile);
    ForgetSong();
    FollowMedium(CurrentFile);
    ShowPosition();
    CueNextItem();
}
