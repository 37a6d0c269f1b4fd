// Which line of a song's lyrics is sung now. The device's position is read
// when playback starts, resumes, seeks or steps, and about once a second
// while it plays; in between the clock counts on by itself and wakes only
// when the line changes. Nothing runs while the device is paused or stopped.
#pragma once

#include "utilities/lyrics.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class TKemMedia;

namespace shell {

class LyricsClock final : public QObject
{
    Q_OBJECT
public:
    explicit LyricsClock(TKemMedia *media, QObject *parent = nullptr);

    // The lyrics of the medium the device has open, from then on followed.
    void Load(const QString &mediaFile, lyrics::Lyrics lyrics);
    // No lyrics: the panel goes back to black.
    void Clear();
    // Reads the device's mode and position once and follows from there.
    void Sync();

    const lyrics::Lyrics &Lyrics() const { return m_lyrics; }
    // The medium the lyrics belong to; empty when none are loaded.
    QString MediaFile() const { return m_mediaFile; }
    int CurrentLine() const { return m_line; }
    bool Ticking() const { return m_timer.isActive(); }

    // The device's position is read again after this long of playing.
    static constexpr int kResyncMs = 1000;

signals:
    // New lyrics, none, or another current line.
    void Changed();

private:
    void Tick();
    void Arm();
    qint64 Estimate() const;
    void Show(int line);

    TKemMedia *m_media;
    lyrics::Lyrics m_lyrics;
    QString m_mediaFile;
    int m_line = -1;
    QTimer m_timer; // a child of the clock's, found as such
    QElapsedTimer m_sinceSync;
    qint64 m_syncedMs = 0; // the position read at the last sync
};

} // namespace shell
