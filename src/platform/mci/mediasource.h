// Turns an element given at open (file, address or .ASX play list) into the
// list of entries the engine plays, refusing what cannot be played.
#pragma once

#include "mci.h"

#include <QString>
#include <QStringList>

namespace mci {

// Addresses the engine may open: network streams and file URLs only, so a
// typed or listed address cannot reach the engine's special protocols.
bool isAllowedAddress(const QString &text);
// True for text that names a scheme ("http://...").
bool looksLikeAddress(const QString &text);

// Entries of an .ASX list in order; nested lists are expanded up to maxDepth
// levels; local paths are taken relative to the list's folder. Only ordinary
// files of at most 4 MiB are read as lists, and a list that names one of the
// lists it is nested in (itself included) is skipped there.
QStringList parseAsx(const QString &path, int maxDepth = 8);

// The entries to play for an element, or an error code.
MCIERROR resolveElement(const QString &element, QStringList &entries);

} // namespace mci
