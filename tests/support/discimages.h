// Programs the disc tests make their images with: running them, and video CD
// images of generated clips.
#pragma once

#include <QString>
#include <QStringList>

namespace testtools {

// Runs a program in a folder and waits for it. False, with a test failure
// naming the program and what it printed, when it fails.
bool Run(const QString &program, const QStringList &args, const QString &dir);
// The programs of the list that are not installed, joined by ", "; empty when all are.
QString Missing(const QStringList &programs);
// `tracks` MPEG-1 clips of `seconds` each (clip1.mpg, ...: a test picture with a
// 440 Hz, 660 Hz, ... tone) made into a video CD image <name>.cue with
// <name>.bin in `dir`.
bool MakeVideoCd(const QString &dir, int tracks, int seconds, const QString &name = "disc");

} // namespace testtools
