// What the engine is to use of the machine's graphics device: hardware
// decoding and the GPU picture output. Looking for hardware decoding costs
// the first picture some milliseconds on a machine that has no graphics
// device to decode with (the engine tries every method it knows for each
// medium: loading their libraries, opening their devices), and the GPU
// output would only fail there.
#pragma once

#include <QString>

namespace mci {

// True where devRoot holds a graphics device ("dri/renderD*", "dri/card*",
// "nvidia0").
bool hasGraphicsDevice(const QString &devRoot);

// "auto-safe" where devRoot holds a graphics device, else "no".
const char *hardwareDecodingFor(const QString &devRoot);

// The engine's picture outputs, in the order it tries them: "gpu,x11" (the
// OpenGL output, else the software one) where devRoot holds a graphics
// device, else "x11".
const char *videoOutputsFor(const QString &devRoot);

// The same for this machine's /dev, looked at once per run.
const char *hardwareDecoding();
const char *videoOutputs();

} // namespace mci
