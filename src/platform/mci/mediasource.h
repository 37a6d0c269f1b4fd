// Turns an element given at open (file, address or .ASX play list) into the
// list of entries the engine plays, refusing what cannot be played.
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

// Entries of an .ASX list in order; nested lists are expanded up to maxDepth
// levels; local paths are taken relative to the list's folder. Only ordinary
// files of at most 4 MiB are read as lists, and a list that names one of the
// lists it is nested in (itself included) is skipped there. At most
// kMaxListEntries entries are kept (the first ones) and kMaxListReads list
// files read, so lists that name each other many times over end quickly.
inline constexpr int kMaxListEntries = 10000;
inline constexpr int kMaxListReads = 1000;
QStringList parseAsx(const QString &path, int maxDepth = 8);
// The same for a list's bytes, as if read from a file in folder.
QStringList parseAsxText(const QByteArray &bytes, const QString &folder, int maxDepth = 8);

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
