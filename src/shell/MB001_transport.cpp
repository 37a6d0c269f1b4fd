// The control panel's transport: the eight keys, the list rules, seeking,
// looping, playing the play list and the once-a-second status timers.
#include "MB001.h"

#include "WJLBF.h"
#include "controls/KemBUTTF.h"
#include "guard.h"
#include "listrules.h"
#include "lyricsclock.h"
#include "packs/lcddisplay.h"
#include "packs/slider.h"
#include "platform/mci/mci.h"
#include "skin.h"

#include <QAction>
#include <QListWidget>
#include <QTimer>

listrules::ListState TMbFm::CurrentListState() const
{
    listrules::ListState s;
    s.disc = DiscSource;
    s.loop = m_n20->isChecked();
    s.fileIndex = FileIndex;
    s.fileCount = FileCount;
    if (DiscSource) {
        s.entries = m_fileListBox1->count();
    } else if (m_playList) {
        s.selected = m_playList->ItemIndex();
        s.entries = m_playList->ListBox1()->count();
    }
    return s;
}

bool TMbFm::ApplyMove(const listrules::Move &move)
{
    if (DiscSource) {
        FileIndex = move.state.fileIndex;
        if (move.entry >= 0)
            CurrentFile = m_fileListBox1->item(move.entry)->text();
    } else if (m_playList) {
        m_playList->SetItemIndex(move.state.selected);
        if (move.entry >= 0)
            CurrentFile = m_playList->ListBox1()->item(move.entry)->text();
    }
    return move.entry >= 0;
}

bool TMbFm::NextItem()
{
    return ApplyMove(listrules::NextItem(CurrentListState()));
}

bool TMbFm::PreviousItem()
{
    return ApplyMove(listrules::PreviousItem(CurrentListState()));
}

void TMbFm::Timer1Timer()
{
    // With the next item cued, the device itself says when it has taken over.
    if (!m_kemMedia1->Cued())
        AdvanceAtEnd();
    ShowPosition();
}

void TMbFm::ShowPosition()
{
    const TDeviceMode mode = m_kemMedia1->Mode();
    if (mode == dmPaused) {
        // Nothing moves while paused: the single medium's tick stops rather
        // than wake the player every second, and the pause key that resumes
        // starts it again.
        m_statusTimer->stop();
        return;
    }
    if (mode != dmPlaying)
        return;
    const std::int32_t position = m_kemMedia1->Position();
    const std::int32_t t = position / MCI_FRAMES_PER_SECOND;
    m_lcdd2->SetValue(t % 60);
    m_lcdd1->SetValue(t / 60);
    // A held thumb is the user's: moving it to the play position would lose
    // the seek its release is about to ask for.
    if (m_slider3->Tracking())
        return;
    m_slider3->SetMaxValue(m_kemMedia1->Length());
    m_slider3->SetValue(position);
}

void TMbFm::StartStatusTimer()
{
    // The list timer shows the position itself.
    if (!m_timer1->isActive())
        m_statusTimer->start();
}

void TMbFm::KemBUTT3Click()
{
    const TDeviceMode mode = m_kemMedia1->Mode();
    if (mode == dmPlaying || mode == dmPaused) {
        m_kemMedia1->Pause();
        m_lyrics->Sync();
        if (mode == dmPaused)
            StartStatusTimer(); // resumed: the display follows again
    }
}

void TMbFm::KemBUTT4Click()
{
    AutoAdvance = false;
    m_timer1->stop();
    m_statusTimer->stop();
    m_kemMedia1->Close();
    ForgetSong();
}

void TMbFm::PlayAdjacent(bool (TMbFm::*advance)())
{
    if (m_kemMedia1->Mode() == dmNotReady)
        return;
    AutoAdvance = false;
    if ((this->*advance)())
        PlayFile(CurrentFile);
    AutoAdvance = true;
    CueNextItem();
}

void TMbFm::KemBUTT5Click()
{
    PlayAdjacent(&TMbFm::NextItem);
}

void TMbFm::KemBUTT2Click()
{
    PlayAdjacent(&TMbFm::PreviousItem);
}

void TMbFm::MoveWhilePlaying(const std::function<void()> &reposition)
{
    if (m_kemMedia1->Mode() != dmPlaying)
        return;
    reposition(); // drops what was cued
    m_kemMedia1->Play();
    m_lyrics->Sync();
    AutoAdvance = true;
    CueNextItem();
}

void TMbFm::KemBUTT6Click()
{
    MoveWhilePlaying([this] { m_kemMedia1->Step(); });
}

void TMbFm::KemBUTT7Click()
{
    MoveWhilePlaying([this] { m_kemMedia1->Back(); });
}

void TMbFm::Slider3StopTracking()
{
    MoveWhilePlaying([this] { m_kemMedia1->SetPosition(m_slider3->Value()); });
}

void TMbFm::SeekBy(int seconds)
{
    MoveWhilePlaying([this, seconds] {
        // A disc counts in tracks, minutes and seconds, not on one line: no seek.
        const std::uint8_t format = m_kemMedia1->TimeFormat();
        if (format == MCI_FORMAT_TMSF)
            return;
        const int perSecond = format == MCI_FORMAT_MILLISECONDS ? 1000 : MCI_FRAMES_PER_SECOND;
        m_slider3->SetMaxValue(m_kemMedia1->Length());
        m_slider3->SetValue(m_kemMedia1->Position() + seconds * perSecond);
        m_kemMedia1->SetPosition(m_slider3->Value());
    });
}

void TMbFm::StepVolume(int steps)
{
    m_slider2->SetValue(m_slider2->Value() + steps * m_slider2->Increment());
}

void TMbFm::N20Click()
{
    m_n20->setChecked(!m_n20->isChecked());
    // The disc list's next item is another now.
    if (m_kemMedia1->Cued())
        CueNextItem();
}

void TMbFm::N22Click()
{
    if (!m_playList || m_playList->exec() != 1)
        return;
    PlayPlayList();
}

void TMbFm::KemBUTT8Click()
{
    N22Click();
}

void TMbFm::BuildTransport()
{
    struct Key
    {
        TKemBUTT **button;
        int left;
        const char *picture;
        void (TMbFm::*handler)();
        const char *name; // for screen readers only: the keys show no hint
    };
    const Key keys[] = {
        {&m_kemBUTT1, 1, "key-play", &TMbFm::KemBUTT1Click, "播放光盘"},
        {&m_kemBUTT3, 35, "key-pause", &TMbFm::KemBUTT3Click, "暂停"},
        {&m_kemBUTT4, 69, "key-stop", &TMbFm::KemBUTT4Click, "停止"},
        {&m_kemBUTT5, 103, "key-next", &TMbFm::KemBUTT5Click, "下一个"},
        {&m_kemBUTT2, 137, "key-previous", &TMbFm::KemBUTT2Click, "上一个"},
        {&m_kemBUTT6, 171, "key-stepforward", &TMbFm::KemBUTT6Click, "步进"},
        {&m_kemBUTT7, 205, "key-stepback", &TMbFm::KemBUTT7Click, "步退"},
        {&m_kemBUTT8, 239, "key-playlist", &TMbFm::KemBUTT8Click, "文件列表播放"},
    };
    for (const Key &k : keys) {
        auto *b = new TKemBUTT(m_panel7);
        b->setGeometry(k.left, 1, 34, 28);
        skin::SetUpKey(b, QString::fromLatin1(k.picture));
        b->setAccessibleName(QString::fromUtf8(k.name));
        *k.button = b;
        if (k.handler)
            connect(b, &TKemBUTT::clicked, this,
                    shell::guarded([this, h = k.handler] { (this->*h)(); }));
    }
    connect(m_slider3, &TSlider::OnStopTracking, this,
            shell::guarded([this] { Slider3StopTracking(); }));
    connect(m_timer1, &QTimer::timeout, this, shell::guarded([this] { Timer1Timer(); }));
    connect(m_kemMedia1, &TKemMedia::OnNotify, this, shell::guarded([this] { MediaNotified(); }));
    connect(m_kemMedia1, &TKemMedia::OnCueEnded, this,
            shell::guarded([this](TKemMedia *, TNotifyResult result) { CueEnded(result); }));
    connect(m_statusTimer, &QTimer::timeout, this, shell::guarded([this] { ShowPosition(); }));
}
