#include "platform/mci/hwdecode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hardware decoding and the GPU output are asked for only where a graphics
// device exists; elsewhere the software output alone is named.
TEST(GraphicsDevice, HardwareDecodingAndTheGpuOutputAreAskedForOnlyWithOne)
{
    const struct
    {
        const char *files; // made under a fresh /dev stand-in, ';'-separated
        const char *mode;
        const char *outputs;
    } cases[] = {
        {"", "no", "x11"},
        {"dri/", "no", "x11"},        // the folder alone
        {"dri/by-path", "no", "x11"}, // not a device
        {"null;zero", "no", "x11"},
        {"dri/renderD128", "auto-safe", "gpu,x11"},
        {"dri/card0", "auto-safe", "gpu,x11"},
        {"nvidia0", "auto-safe", "gpu,x11"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dev;
        ASSERT_TRUE(dev.isValid());
        for (const QString &name : QString::fromLatin1(c.files).split(';', Qt::SkipEmptyParts)) {
            const QString path = dev.filePath(name);
            QDir().mkpath(QFileInfo(path).path());
            if (!name.endsWith('/')) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
        EXPECT_STREQ(mci::hardwareDecodingFor(dev.path()), c.mode) << c.files;
        EXPECT_STREQ(mci::videoOutputsFor(dev.path()), c.outputs) << c.files;
    }
}

} // namespace
