// The audio side of a disc that libcdio reads: its table of contents with
// CD-Text, and error-correcting reads of an optical drive's audio sectors.
#pragma once

#include "audiodisc.h"

#include <cdio/cdio.h>

#include <cstdint>

typedef struct cdrom_drive_s cdrom_drive_t;
typedef struct cdrom_paranoia_s cdrom_paranoia_t;

namespace drives::detail {

// The tracks of the disc libcdio opened, empty when it has none.
AudioToc ReadToc(CdIo_t *cdio);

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
