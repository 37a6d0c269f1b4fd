// Colours stored as 0x00BBGGRR numbers: red in the lowest byte.
#pragma once

#include <QColor>

namespace packs {

inline QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace packs
