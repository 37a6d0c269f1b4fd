/*
 * Chooses the engine's hardware decoding mode and picture outputs by whether a device directory
 * holds a DRI render or card node or an nvidia0 node. The functions ending in For look at the
 * given root on each call. hardwareDecoding and videoOutputs look at /dev once, on the first call
 * to either, and keep that answer for the whole run.
 */
#include "hwdecode.h"

#include <QDir>
#include <QFileInfo>

namespace mci {

bool hasGraphicsDevice(const QString &devRoot)
{
    const QDir root(devRoot);
    const QDir dri(root.filePath(QStringLiteral("dri")));
    // QDir::System is needed because device nodes are not regular files. A missing dri directory
    // gives an empty list, so nvidia0 on its own still counts.
    return !dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")},
                          QDir::Files | QDir::System)
                .isEmpty() ||
           QFileInfo::exists(root.filePath(QStringLiteral("nvidia0")));
}

namespace {

// What the engine is given with and without a graphics device.
const char *decodingWith(bool device)
{
    return device ? "auto-safe" : "no";
}

const char *outputsWith(bool device)
{
    return device ? "gpu,x11" : "x11";
}

bool machineHasGraphicsDevice()
{
    // Computed once per run, so a device that appears later is not seen.
    static const bool has = hasGraphicsDevice(QStringLiteral("/dev"));
    return has;
}

} // namespace

const char *hardwareDecodingFor(const QString &devRoot)
{
    return decodingWith(hasGraphicsDevice(devRoot));
}

const char *videoOutputsFor(const QString &devRoot)
{
    return outputsWith(hasGraphicsDevice(devRoot));
}

const char *hardwareDecoding()
{
    return decodingWith(machineHasGraphicsDevice());
}

const char *videoOutputs()
{
    return outputsWith(machineHasGraphicsDevice());
}

} // namespace mci
