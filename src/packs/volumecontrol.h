// Keeps a slider and the wave-output level in step.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class TSlider;

class TVolumeControl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 500;

    explicit TVolumeControl(QObject *parent = nullptr);

    TSlider *WaveTrackBar() const { return m_slider; }
    // Binds the slider (nullptr unbinds) and shows the current level on it.
    void SetWaveTrackBar(TSlider *slider);

    // Slider value v as the wave-output level v * 256 on both channels.
    static quint16 levelForValue(int v);

private:
    void writeLevel();
    void refresh();

    QPointer<TSlider> m_slider;
    QTimer m_timer;
    bool m_refreshing = false;
};
