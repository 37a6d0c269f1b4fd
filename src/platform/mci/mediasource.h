// Turns an element given at open (file, address or .ASX play list) into the
// list of entries the engine plays, refusing what cannot be played. The lists
// themselves are read by asx.h.
#pragma once

#include "../drives/drives.h"
#include "mci.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace mci {

// Addresses the engine may open: network streams and file URLs only, so a
// typed or listed address cannot reach the engine's special protocols.
bool isAllowedAddress(const QString &text);
// True for text that names a scheme ("http://...").
bool looksLikeAddress(const QString &text);

// A file on a drive that only the drive layer can read (a disc's sectors, a
// file inside an image): the engine reads it through the device's stream.
struct DriveStream
{
    std::unique_ptr<drives::Reader> reader;
    QString name; // the file's name, for the engine's format hints and the log
};

// The entries to play for an element, or an error code. An element with a
// drive letter is looked up through the drive layer; when it can only be read
// through a reader, entries stay empty and the reader goes to `stream` (a
// caller that cannot take one gets MCIERR_INVALID_FILE).
MCIERROR resolveElement(const QString &element, QStringList &entries,
                        DriveStream *stream = nullptr);

} // namespace mci
