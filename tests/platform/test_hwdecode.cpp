#include "platform/mci/hwdecode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hardware decoding is asked for only where a graphics device exists.
TEST(HardwareDecoding, IsAskedForOnlyWithAGraphicsDevice)
{
    const struct
    {
        const char *files; // made under a fresh /dev stand-in, ';'-separated
        const char *mode;
    } cases[] = {
        {"", "no"},
        {"dri/", "no"},        // the folder alone
        {"dri/by-path", "no"}, // not a device
        {"null;zero", "no"},
        {"dri/renderD128", "auto-safe"},
        {"dri/card0", "auto-safe"},
        {"nvidia0", "auto-safe"},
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
    }
}

} // namespace
