#include "hwdecode.h"

#include <QDir>
#include <QFileInfo>

namespace mci {

bool hasGraphicsDevice(const QString &devRoot)
{
    const QDir root(devRoot);
    const QDir dri(root.filePath(QStringLiteral("dri")));
    return !dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")},
                          QDir::Files | QDir::System)
                .isEmpty() ||
           QFileInfo::exists(root.filePath(QStringLiteral("nvidia0")));
}

const char *hardwareDecodingFor(const QString &devRoot)
{
    return hasGraphicsDevice(devRoot) ? "auto-safe" : "no";
}

const char *videoOutputsFor(const QString &devRoot)
{
    return hasGraphicsDevice(devRoot) ? "gpu,x11" : "x11";
}

namespace {

bool machineHasGraphicsDevice()
{
    static const bool has = hasGraphicsDevice(QStringLiteral("/dev"));
    return has;
}

} // namespace

const char *hardwareDecoding()
{
    return machineHasGraphicsDevice() ? "auto-safe" : "no";
}

const char *videoOutputs()
{
    return machineHasGraphicsDevice() ? "gpu,x11" : "x11";
}

} // namespace mci
