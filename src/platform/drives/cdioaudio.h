// The audio side of a disc that libcdio reads: its table of contents with
// CD-Text, and error-correcting reads of an optical drive's audio sectors.
#pragma once

#include "audiodisc.h"

#include <cdio/cdio.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct cdrom_drive_s cdrom_drive_t;
typedef struct cdrom_paranoia_s cdrom_paranoia_t;

namespace drives::detail {

// The tracks of the disc libcdio opened, empty when it has none.
AudioToc ReadToc(CdIo_t *cdio);

// Where a track of the table of contents starts, and whether it is audio.
struct TocEntry
{
    int number = 0;
    std::int32_t start = 0;
    bool audio = true;
};
// Between the sessions of a multi-session disc (an Enhanced CD's audio, then
// its data): the first session's lead-out (6750 sectors), the second's
// lead-in (4500) and the pre-gap of its first track (150).
inline constexpr std::int32_t kSessionGapSectors = 6750 + 4500 + 150;
// The tracks of a table in disc order, each up to the next or, for the last,
// to `leadout`. `lastSession` is where the disc's last session starts (0 for
// a disc of one session, or when the drive does not say): the track before it
// ends at its own session's lead-out, not at the next track. Empty when the
// table contradicts itself.
std::vector<AudioTrack> TrackSpans(const std::vector<TocEntry> &entries, std::int32_t leadout,
                                   std::int32_t lastSession);

// The character code of a disc's CD-Text, from its raw packs as the drive
// hands them out (a 4-byte header, then packs of 18 bytes): the first byte of
// the first block's size-information pack (type 0x8F). 0x00 is ISO-8859-1,
// 0x01 ASCII, 0x80 Shift-JIS, 0x81 Korean, 0x82 Mandarin; -1 when the packs
// hold none.
int CdTextCharCode(const unsigned char *raw, std::size_t size);

// A CD-Text value as libcdio hands it out (UTF-8, having read the bytes as
// Latin-1 where it did not know the code), read by the disc's character code.
QString CdTextValue(const char *value, int charCode);

// Audio sectors of an optical drive read through libcdio-paranoia, which
// re-reads and matches overlapping reads to mend what a scratch breaks. A
// sector that still fails after a few tries fails the read instead of being
// retried for ever. Not thread-safe: the caller serialises.
class ParanoiaReader
{
public:
    explicit ParanoiaReader(CdIo_t *cdio) : cdio_(cdio) {}
    ~ParanoiaReader();
    ParanoiaReader(const ParanoiaReader &) = delete;
    ParanoiaReader &operator=(const ParanoiaReader &) = delete;
    bool Read(lsn_t first, unsigned count, unsigned char *out);

    static constexpr int kRetries = 3;

private:
    bool start();

    CdIo_t *cdio_;
    cdrom_drive_t *drive_ = nullptr;
    cdrom_paranoia_t *paranoia_ = nullptr;
    bool tried_ = false;
    lsn_t next_ = -1; // where the last read ended; another start seeks
};

} // namespace drives::detail
