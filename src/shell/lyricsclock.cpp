/*
 * Follows the sung lyric line. Sync reads the device position once; a single-shot timer then
 * estimates the position from elapsed time and wakes at the next line change or at the resync
 * deadline, whichever comes first. Tick re-reads the device once kResyncMs has passed, and
 * otherwise only redraws and re-arms. Changed fires only when the lyrics or the line differ.
 */
#include "lyricsclock.h"

#include "media/KemMEDIAP.h"
#include "platform/mci/mci.h"

#include <algorithm>

namespace shell {

LyricsClock::LyricsClock(TKemMedia *media, QObject *parent) : QObject(parent), m_media(media)
{
    m_timer.setParent(this);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

void LyricsClock::Load(const QString &mediaFile, lyrics::Lyrics lyrics)
{
    if (lyrics.isEmpty()) {
        Clear();
        return;
    }
    m_lyrics = std::move(lyrics);
    m_mediaFile = mediaFile;
    // Reset so the first Show after Sync compares against no line at all.
    m_line = -1;
    emit Changed();
    Sync();
}

void LyricsClock::Clear()
{
    m_timer.stop();
    // Nothing is loaded, so there is no Changed, and repeated clears stay silent.
    if (m_lyrics.isEmpty() && m_mediaFile.isEmpty())
        return;
    m_lyrics = {};
    m_mediaFile.clear();
    m_line = -1;
    emit Changed();
}

void LyricsClock::Sync()
{
    m_timer.stop();
    if (m_lyrics.isEmpty())
        return;
    const TDeviceMode mode = m_media->Mode();
    if (mode == dmNotReady) {
        // The device closed: the medium is gone, and its lyrics with it.
        Clear();
        return;
    }
    // The device reads the 40 ms unit it is in: its middle is the best guess.
    m_syncedMs = qint64(m_media->Position()) * MCI_MS_PER_FRAME + MCI_MS_PER_FRAME / 2;
    m_sinceSync.start();
    Show(lyrics::LineAt(m_lyrics, m_syncedMs));
    if (mode == dmPlaying)
        Arm();
}

qint64 LyricsClock::Estimate() const
{
    return m_syncedMs + m_sinceSync.elapsed();
}

void LyricsClock::Arm()
{
    const qint64 elapsed = m_sinceSync.elapsed();
    qint64 wait = kResyncMs - elapsed;
    const qint64 now = m_syncedMs + elapsed;
    if (const auto next = lyrics::NextChangeMs(m_lyrics, now))
        wait = std::min(wait, *next - now);
    // The wait stays within 1..kResyncMs ms. A change already past fires at once, and no wait
    // outlasts a resync.
    m_timer.start(int(std::clamp<qint64>(wait, 1, kResyncMs)));
}

void LyricsClock::Tick()
{
    if (m_sinceSync.elapsed() >= kResyncMs) {
        try {
            Sync();
        } catch (const EMCIDeviceError &) {
            Clear(); // closed under us
        }
        return;
    }
    Show(lyrics::LineAt(m_lyrics, Estimate()));
    Arm();
}

void LyricsClock::Show(int line)
{
    if (line == m_line)
        return;
    m_line = line;
    emit Changed();
}

} // namespace shell
