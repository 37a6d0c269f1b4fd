/*
 * Turns a failed open into an MCI error by reading what the engine logged before looking at its
 * own end-file error. The order of the tests is the rule: the server's answer is checked first,
 * then a name that did not resolve, then no answer, then no route. A 410, for example, matches the
 * first pattern and is reported as not found, though the broader HTTP pattern would also match it.
 */
#include "engineerrors.h"

#include "enginelibrary.h"

#include <QRegularExpression>

namespace mci {

// A network address that failed says how, rather than being taken for a
// damaged file.
MCIERROR errorFromEndFile(int engineError, const QString &log, bool addresses)
{
    static const QRegularExpression notFound(QStringLiteral("HTTP error (404|410) "));
    // The three-digit status must be followed by a space, so only a whole 4xx or 5xx status ends
    // up as a refused address.
    static const QRegularExpression httpError(QStringLiteral("HTTP error [45][0-9][0-9] "));
    static const QRegularExpression unresolved(
        QStringLiteral("Failed to resolve hostname|Name or service not known|"
                       "No address associated with hostname|Temporary failure in name resolution"));
    static const QRegularExpression noAnswer(
        QStringLiteral("Connection timed out|Operation timed out"));
    static const QRegularExpression unreachable(
        QStringLiteral("Connection refused|Network is unreachable|No route to host|"
                       "Cannot open control connection|Cannot open connection"));
    // A scheme followed by "://" marks the failed open as a network one even when the entries were
    // not all addresses.
    static const QRegularExpression addressFailed(
        QStringLiteral("Failed to open [A-Za-z][A-Za-z0-9+.-]*://"));
    // What the server answered, then why none answered.
    if (notFound.match(log).hasMatch())
        return MCIERR_ADDRESS_NOT_FOUND;
    if (httpError.match(log).hasMatch())
        return MCIERR_ADDRESS_REFUSED;
    if (unresolved.match(log).hasMatch())
        return MCIERR_ADDRESS_UNKNOWN_HOST;
    if (noAnswer.match(log).hasMatch())
        return MCIERR_OPEN_TIMEOUT;
    if (unreachable.match(log).hasMatch())
        return MCIERR_ADDRESS_UNREACHABLE;
    // The stream of an address could not be opened at all.
    if (engineError == MPV_ERROR_LOADING_FAILED &&
        (addresses || addressFailed.match(log).hasMatch()))
        return MCIERR_ADDRESS_UNREACHABLE;
    // A loading failure reaching here named no address, so, like an unknown format or an empty
    // list, it counts as a bad file; any error not listed is the driver's.
    switch (engineError) {
    case MPV_ERROR_LOADING_FAILED:
    case MPV_ERROR_UNKNOWN_FORMAT:
    case MPV_ERROR_NOTHING_TO_PLAY:
        return MCIERR_INVALID_FILE;
    case MPV_ERROR_AO_INIT_FAILED:
    case MPV_ERROR_VO_INIT_FAILED:
        return MCIERR_HARDWARE;
    default:
        return MCIERR_DRIVER;
    }
}

} // namespace mci
