// The player's wave-output level: one stereo level that every open engine
// device plays at. Stands in for the sound card's wave-out volume.
#pragma once

#include <QObject>

#include <cstdint>

namespace waveout {

// Left and right levels, 0 ... 0xFFFF each.
struct Level
{
    std::uint16_t left = 0xFFFF;
    std::uint16_t right = 0xFFFF;
};

Level volume();
void setVolume(Level level);

// Emits changed() whenever the level actually changes.
class Notifier : public QObject
{
    Q_OBJECT
public:
    static Notifier *instance();
signals:
    void changed(waveout::Level level);
};

} // namespace waveout
