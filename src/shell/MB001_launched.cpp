// Playing what the user hands in (a launch, a drop, the open dialog, the play
// list's confirmation, the desktop's play button): once or as play-list
// entries. An entry that cannot be played is passed over and told; when
// nothing handed in can be played, what played before plays on from where it
// was, so that a bad file never ends the film.
#include "MB001.h"

#include "WJLBF.h"
#include "launch.h"
#include "platform/drives/drives.h"
#include "platform/mci/mediasource.h"

#include <QListWidget>
#include <QTimer>

TMbFm::Resume TMbFm::Now()
{
    Resume r;
    r.discSource = DiscSource;
    r.currentFile = CurrentFile;
    r.autoAdvance = AutoAdvance;
    r.fileIndex = FileIndex;
    r.selected = m_playList ? m_playList->ItemIndex() : -1;
    r.listTimer = m_timer1->isActive();
    r.statusTimer = m_statusTimer->isActive();
    const TDeviceMode mode = m_kemMedia1->Mode();
    if (mode != dmPlaying && mode != dmPaused)
        return r;
    r.file = m_kemMedia1->FileName();
    r.type = m_kemMedia1->DeviceType();
    r.position = m_kemMedia1->Position();
    r.paused = mode == dmPaused;
    return r;
}

void TMbFm::GoBack(const Resume &before)
{
    DiscSource = before.discSource;
    CurrentFile = before.currentFile;
    AutoAdvance = before.autoAdvance;
    FileIndex = before.fileIndex;
    if (m_playList)
        m_playList->SetItemIndex(before.selected);
    const auto timers = [this, &before] {
        before.listTimer ? m_timer1->start() : m_timer1->stop();
        before.statusTimer ? m_statusTimer->start() : m_statusTimer->stop();
    };
    // Nothing played, or what played was never closed (the new name was
    // turned away before it reached the device).
    if (before.file.isEmpty() ||
        (m_kemMedia1->DeviceOpen() && m_kemMedia1->FileName() == before.file)) {
        timers();
        return;
    }
    m_kemMedia1->SetDeviceType(before.type);
    m_kemMedia1->SetFileName(before.file);
    ForgetSong();
    m_cued.clear();
    try {
        if (!OpenMedium())
            return;
        m_kemMedia1->SetPosition(before.position);
        m_kemMedia1->Play();
        if (before.paused)
            m_kemMedia1->Pause();
    } catch (const EMCIDeviceError &) {
        // Gone meanwhile (a disc taken out, a file removed): nothing to go back to.
        m_kemMedia1->Close();
        AutoAdvance = false;
        m_timer1->stop();
        m_statusTimer->stop();
        return;
    }
    FollowMedium(before.file);
    timers();
    CueNextItem();
}

QString TMbFm::TryPlay(const QString &fileName)
{
    if (!FileThere(fileName)) {
        if (mci::looksLikeAddress(fileName))
            return QStringLiteral("不能打开这种地址");
        return drives::DirectoryExists(fileName) ? QStringLiteral("这是一个文件夹，不是媒体文件")
                                                 : QStringLiteral("找不到该文件");
    }
    try {
        PlayFile(fileName);
    } catch (const EMCIDeviceError &e) {
        // Nothing half open stays behind.
        m_kemMedia1->Close();
        ForgetSong();
        return e.message();
    }
    return {};
}

QStringList TMbFm::PlayOnce(const QString &file)
{
    const Resume before = Now();
    const QString why = TryPlay(file);
    if (why.isEmpty())
        return {};
    GoBack(before);
    return {shell::ProblemLine(file, why)};
}

QStringList TMbFm::PlayListFrom(int first, int count, bool *played)
{
    *played = false;
    QStringList told;
    QListWidget *entries = m_playList->ListBox1();
    for (int i = 0; i < count && entries->count() > 0; ++i) {
        const int at = (first + i) % entries->count();
        DiscSource = false;
        m_playList->SetItemIndex(at);
        CurrentFile = entries->item(at)->text();
        const QString why = TryPlay(CurrentFile);
        if (!why.isEmpty()) {
            told << shell::ProblemLine(CurrentFile, why);
            continue;
        }
        AutoAdvance = true;
        m_statusTimer->stop();
        m_timer1->start();
        CueNextItem();
        *played = true;
        break;
    }
    return told;
}

void TMbFm::PlayPlayList()
{
    DiscSource = false;
    if (!m_playList || m_playList->ListBox1()->count() == 0)
        return;
    if (m_playList->ItemIndex() < 0)
        m_playList->SetItemIndex(0);
    Resume before = Now();
    // The list is what plays now, whatever else played before.
    before.discSource = false;
    bool played = false;
    const QStringList told =
        PlayListFrom(m_playList->ItemIndex(), m_playList->ListBox1()->count(), &played);
    if (!played)
        GoBack(before);
    shell::TellProblems(told, *this);
}

QStringList TMbFm::AppendAndPlay(const QStringList &files)
{
    if (!m_playList || files.isEmpty())
        return {};
    const Resume before = Now();
    const int first = m_playList->ListBox1()->count();
    m_playList->AppendFiles(files);
    const int added = m_playList->ListBox1()->count() - first;
    if (added == 0)
        return {};
    bool played = false;
    const QStringList told = PlayListFrom(first, added, &played);
    if (!played)
        GoBack(before);
    return told;
}

void TMbFm::PlayAgain()
{
    if (DiscSource) {
        // The disc's current track, the disc playing on from it.
        if (FileIndex < 0 || FileIndex >= m_fileListBox1->count()) {
            KemBUTT1Click();
            return;
        }
        CurrentFile = m_fileListBox1->item(FileIndex)->text();
        AutoAdvance = true;
        m_statusTimer->stop();
        m_timer1->start();
        PlayFile(CurrentFile);
        CueNextItem();
        return;
    }
    const QString last = m_kemMedia1->FileName();
    const bool listItem = m_playList && m_playList->ItemIndex() >= 0 && last == CurrentFile;
    if (last.isEmpty() || listItem) {
        PlayPlayList();
        return;
    }
    shell::TellProblems(PlayOnce(last), *this);
}
