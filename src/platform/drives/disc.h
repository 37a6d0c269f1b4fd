// What a drive's medium offers, whatever holds it: a folder, a disc image or
// an optical drive read by sectors. Paths inside a disc are "/"-separated from
// its root ("MPEGAV/AVSEQ01.DAT") and matched without regard to letter case.
#pragma once

#include "drives.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace drives {

class AudioDisc;

class Disc
{
public:
    virtual ~Disc() = default;
    struct Entry
    {
        QString name; // as the disc spells it
        bool folder = false;
        bool hidden = false;
    };
    // The entries of a folder of the disc ("" is the root); empty when the
    // folder is not there. `found` tells an empty folder from a missing one.
    virtual QList<Entry> Entries(const QString &folder, bool *found) = 0;
    // A reader of a file of the disc, null when it is not there.
    virtual std::unique_ptr<Reader> Open(const QString &file) = 0;
    // A Linux path for the file when the engine can open it directly (a
    // folder-backed disc), else empty.
    virtual QString LocalPath(const QString &file)
    {
        (void)file;
        return {};
    }
    // The volume facts; false when there is no readable medium.
    virtual bool Volume(VolumeInfo &info) = 0;
    // The disc's audio tracks; null when it has none.
    virtual std::shared_ptr<AudioDisc> Audio() { return nullptr; }
};

// A disc image (.iso; .cue with its .bin) or an optical device (/dev/sr0),
// read with libcdio; a .cue over audio files is an album (cuealbum.h). Null
// when nothing readable is there.
std::unique_ptr<Disc> OpenCdioDisc(const QString &imageOrDevice);
// Whether the device (opened non-blocking) reports that its medium changed
// since the last ask. `Unknown` when the drive cannot be asked or cannot tell;
// `Yes` for a path that is gone; `No` for an image or folder, which is watched
// by its file instead.
enum class MediaChange { No, Yes, Unknown };
MediaChange DeviceMediaChange(const QString &device);

// The serial of a volume descriptor (2048 bytes): byte i is added, wrapping at
// 256, to the (i mod 4)-th of four sums; serial = s0 << 24 | s1 << 16 | s2 << 8 | s3.
std::uint32_t DescriptorSerial(const unsigned char *descriptor);

} // namespace drives
