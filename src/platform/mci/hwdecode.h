// Whether the engine is to look for hardware decoding. It tries every method
// it knows for each medium it opens (loading their libraries, opening their
// devices), which costs the first picture some milliseconds on a machine that
// has no graphics device to decode with.
#pragma once

#include <QString>

namespace mci {

// "auto-safe" where devRoot holds a graphics device ("dri/renderD*",
// "dri/card*", "nvidia0"), else "no".
const char *hardwareDecodingFor(const QString &devRoot);

// The same for this machine's /dev, looked at once per run.
const char *hardwareDecoding();

} // namespace mci
