/*
 * Helpers the disc tests use to run outside programs, read and write files, drain a drives::Reader
 * and build video CD images. Failures are reported through Google Test (ADD_FAILURE, EXPECT_EQ),
 * so callers only need to act on the returned bool or data. MakeVideoCd calls Run once per clip
 * with ffmpeg, then once with vcdimager, all in the same folder.
 */
#include "discimages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace testtools {

bool Run(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits up to 120000 ms (two minutes). A timeout, a crash or a nonzero exit code each count as
    // failure, and because the channels are merged, readAll reports stdout and stderr together.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode()) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAll().toStdString();
        return false;
    }
    return true;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    // The result of mkpath is not checked here; if the folder cannot be made, the open below fails
    // and reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as failure, just as a failed open does.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    return true;
}

QByteArray ReadToEnd(drives::Reader &reader, int step)
{
    QByteArray all;
    QByteArray buffer(step, '\0');
    for (;;) {
        const std::int64_t n = reader.Read(buffer.data(), step);
        // Zero marks the end. A negative value is recorded as a failure, but the bytes gathered so
        // far are still returned.
        if (n <= 0) {
            EXPECT_EQ(n, 0) << "read error before the end";
            return all;
        }
        all.append(buffer.constData(), qsizetype(n));
    }
}

QString Missing(const QStringList &programs)
{
    QStringList missing;
    for (const QString &p : programs)
        if (QStandardPaths::findExecutable(p).isEmpty())
            missing << p;
    return missing.join(QStringLiteral(", "));
}

bool MakeVideoCd(const QString &dir, int tracks, int seconds, const QString &name)
{
    QStringList clips;
    for (int i = 1; i <= tracks; ++i) {
        const QString clip = QStringLiteral("clip%1.mpg").arg(i);
        // The tone is 220 + 220 * i Hz: clip 1 gets 440 Hz, clip 2 gets 660 Hz.
        if (!Run(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=352x288:rate=25", "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=%1").arg(220 + 220 * i), "-t",
                  QString::number(seconds), "-target", "pal-vcd", clip},
                 dir))
            return false;
        clips << clip;
    }
    // Clips are passed in the order they were made, so track n is clipn.mpg.
    return Run(QStringLiteral("vcdimager"),
               QStringList{"-t", "vcd2", "-c", name + ".cue", "-b", name + ".bin"} + clips, dir);
}

} // namespace testtools
