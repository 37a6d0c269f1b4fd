#include "volumecontrol.h"

#include "slider.h"

#include "platform/waveout.h"

#include <algorithm>

TVolumeControl::TVolumeControl(QObject *parent) : QObject(parent)
{
    // The level changes only through waveout, which tells of every change:
    // the refresh tick is armed by a change rather than running all the time,
    // so an idle player is not woken twice a second for nothing.
    m_timer.setInterval(kRefreshMs);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TVolumeControl::refresh);
    connect(waveout::Notifier::instance(), &waveout::Notifier::changed, this, [this] {
        if (!m_timer.isActive())
            m_timer.start();
    });
}

void TVolumeControl::SetWaveTrackBar(TSlider *slider)
{
    if (slider == m_slider)
        return;
    if (m_slider)
        disconnect(m_slider, nullptr, this, nullptr);
    m_slider = slider;
    if (!m_slider)
        return;
    connect(m_slider, &TSlider::OnChange, this, &TVolumeControl::writeLevel);
    refresh();
}

quint16 TVolumeControl::levelForValue(int v)
{
    return quint16(std::clamp<qint64>(qint64(v) * 256, 0, 0xFFFF));
}

void TVolumeControl::writeLevel()
{
    // A change made by refresh() only shows the device's level; writing it
    // back would round the level and lose the balance between the channels.
    if (m_refreshing || !m_slider)
        return;
    const quint16 level = levelForValue(m_slider->Value());
    waveout::setVolume({level, level});
}

void TVolumeControl::refresh()
{
    if (!m_slider)
        return;
    const waveout::Level level = waveout::volume();
    m_refreshing = true;
    m_slider->SetValue((int(level.left) + int(level.right)) / 512);
    m_refreshing = false;
}
