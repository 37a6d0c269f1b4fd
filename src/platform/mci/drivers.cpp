// Which driver serves an open request.
#include "cdaudiodevice.h"
#include "enginedevice.h"
#include "mci.h"

#include <QString>

namespace mci {

DriverFactory defaultDriverFactory()
{
    return [](const OpenRequest &request, MCIERROR &error) -> std::unique_ptr<Driver> {
        const QString type = QString::fromStdString(request.deviceType).toLower();
        // An audio disc, or one of its tracks named as a file of its drive.
        if (type == QLatin1String("cdaudio") ||
            (type.isEmpty() && CdAudioDevice::namesTrack(request.element)))
            return std::make_unique<CdAudioDevice>();
        // Every file and address goes to the engine; the named video and sound
        // types are served by it too.
        static const QStringList engineTypes = {
            "", "mpegvideo", "avivideo", "digitalvideo", "waveaudio", "sequencer", "mmmovie"};
        if (engineTypes.contains(type)) {
            if (request.element.empty()) {
                error = MCIERR_FILENAME_REQUIRED;
                return nullptr;
            }
            return std::make_unique<EngineDevice>();
        }
        error = MCIERR_DEVICE_TYPE_REQUIRED;
        return nullptr;
    };
}

} // namespace mci
