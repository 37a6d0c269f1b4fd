// A disc named by a desktop launch, and that disc made the first optical drive.
#include "platform/drives/drives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(LaunchedDisc, WhatCountsAsADisc)
{
    QTemporaryDir dir;
    // Makes a folder, with its parents, or an empty file, and returns its path.
    const auto make = [&](const QString &name, bool folder) {
        const QString path = dir.filePath(name);
        if (folder)
            QDir().mkpath(path);
        else
            QFile(path).open(QIODevice::WriteOnly);
        return path;
    };
    // The vcd and dvd folders get the inner folders of disc layouts; plain gets a subfolder that
    // marks no disc.
    make(QStringLiteral("vcd/mpegav"), true);
    make(QStringLiteral("dvd/VIDEO_TS"), true);
    make(QStringLiteral("plain/sub"), true);
    const struct
    {
        QString path;
        bool disc;
    } cases[] = {
        {make(QStringLiteral("movie.iso"), false), true},
        {make(QStringLiteral("vcd.CUE"), false), true},
        {make(QStringLiteral("clip.mpg"), false), false},
        {dir.filePath(QStringLiteral("vcd")), true}, // a video CD's layout, any letter case
        {dir.filePath(QStringLiteral("dvd")), true},
        {dir.filePath(QStringLiteral("plain")), false},
        {dir.filePath(QStringLiteral("missing.iso")), false},
        {QStringLiteral("d:\\"), false},
        {QStringLiteral("/dev/null"), false}, // a device, but no optical drive
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A disc comes back as the same path, and anything else as an empty string.
        EXPECT_EQ(drives::LaunchedDisc(c.path), c.disc ? c.path : QString());
    }
    // A relative name is made absolute.
    const QString cwd = QDir::currentPath();
    // The current directory is moved into dir so the relative name resolves there, then restored.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(drives::LaunchedDisc(QStringLiteral("movie.iso")),
              dir.filePath(QStringLiteral("movie.iso")));
    QDir::setCurrent(cwd);
}

TEST(LaunchedDisc, PutFirstMovesTheOtherDrivesOn)
{
    QTemporaryDir dir;
    QStringList discs;
    for (const char *name : {"one", "two", "three"}) {
        const QString disc = dir.filePath(QString::fromLatin1(name));
        // Each disc holds a MARK_ folder named after it, so a drive's contents show which disc it
        // holds.
        QDir().mkpath(disc + QStringLiteral("/MARK_") + QString::fromLatin1(name));
        discs << disc;
    }
    drives::ScopedTable table({{'c', {drives::dtFixed, dir.path()}},
                               {'d', {drives::dtCdRom, discs[0]}},
                               {'e', {drives::dtCdRom, discs[1]}}});
    // Disc one is already on d, the first optical drive, so there is nothing to move.
    EXPECT_FALSE(drives::PutDiscFirst(discs[0]));
    EXPECT_TRUE(drives::DirectoryExists(QStringLiteral("d:\\MARK_one")));

    // Disc three takes d, and the others move on one letter each: one to e, and two to f, a new
    // optical drive. The fixed drive c is left alone.
    EXPECT_TRUE(drives::PutDiscFirst(discs[2]));
    EXPECT_TRUE(drives::DirectoryExists(QStringLiteral("d:\\MARK_three")));
    EXPECT_TRUE(drives::DirectoryExists(QStringLiteral("e:\\MARK_one")));
    EXPECT_TRUE(drives::DirectoryExists(QStringLiteral("f:\\MARK_two")));
    EXPECT_EQ(drives::GetDriveType(QStringLiteral("f:\\")), drives::dtCdRom);
    EXPECT_EQ(drives::GetDriveType(QStringLiteral("c:\\")), drives::dtFixed);
}

} // namespace
