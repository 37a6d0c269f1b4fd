// Paths of the media files made for the tests by tests/media/make-media.sh.
#pragma once

#include <QString>

namespace testmedia {
inline QString path(const char *name)
{
    return QStringLiteral(ZANTOR_MEDIA_DIR "/") + QLatin1String(name);
}
} // namespace testmedia
