// What the disc tests build their fixtures with: files, the image-making
// programs, and video CD images of generated clips.
#pragma once

#include "platform/drives/drives.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testtools {

// Runs a program in a folder and waits for it. False, with a test failure
// naming the program and what it printed, when it fails.
bool Run(const QString &program, const QStringList &args, const QString &dir);
// A file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString &path);
// Writes a file, making its folders; false, with a test failure, when it cannot.
bool WriteFile(const QString &path, const QByteArray &data);
// What a reader gives from where it stands to its end, read `step` bytes at a
// time; a read error before the end fails the test.
QByteArray ReadToEnd(drives::Reader &reader, int step);
// The programs of the list that are not installed, joined by ", "; empty when all are.
QString Missing(const QStringList &programs);
// `tracks` MPEG-1 clips of `seconds` each (clip1.mpg, ...: a test picture with a
// 440 Hz, 660 Hz, ... tone) made into a video CD image <name>.cue with
// <name>.bin in `dir`.
bool MakeVideoCd(const QString &dir, int tracks, int seconds, const QString &name = "disc");

} // namespace testtools
