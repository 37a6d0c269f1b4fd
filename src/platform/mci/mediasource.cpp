#include "mediasource.h"

#include "asx.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace mci {

bool looksLikeAddress(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(text).hasMatch();
}

bool isAllowedAddress(const QString &text)
{
    static const QStringList schemes = {"http", "https", "mms", "mmsh", "mmst",
                                        "rtsp", "rtmp",  "ftp", "file"};
    const QUrl url(text);
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

MCIERROR resolveElement(const QString &element, QStringList &entries, DriveStream *stream)
{
    entries.clear();
    if (element.isEmpty())
        return MCIERR_FILENAME_REQUIRED;
    if (drives::HasDriveLetter(element)) {
        drives::Source source = drives::OpenSource(element);
        if (!source.ok())
            return MCIERR_FILE_NOT_FOUND;
        // A file the engine can open itself takes the ordinary path (lists,
        // folders and empty files included).
        if (!source.local.isEmpty())
            return resolveElement(source.local, entries, nullptr);
        if (!stream || source.reader->Size() == 0)
            return MCIERR_INVALID_FILE;
        stream->reader = std::move(source.reader);
        const qsizetype cut = std::max(element.lastIndexOf(u'\\'), element.lastIndexOf(u'/'));
        stream->name = element.mid(cut + 1);
        return 0;
    }
    const QFileInfo info(element);
    if (!info.exists()) {
        if (!looksLikeAddress(element))
            return MCIERR_FILE_NOT_FOUND;
        if (!isAllowedAddress(element))
            return MCIERR_UNSUPPORTED_ADDRESS;
        const QUrl url(element);
        if (url.isLocalFile())
            return resolveElement(url.toLocalFile(), entries);
        entries << element;
        return 0;
    }
    if (info.isDir())
        return MCIERR_INVALID_FILE;
    // Said plainly: the engine would only report a file it cannot open.
    if (!info.isReadable())
        return MCIERR_FILE_READ;
    if (info.size() == 0)
        return MCIERR_INVALID_FILE;
    if (IsAsx(element)) {
        entries = ParseAsx(info.absoluteFilePath());
        return entries.isEmpty() ? MCIERR_INVALID_FILE : 0;
    }
    // A video CD track on a disc the desktop mounted: the kernel cannot read
    // its Form 2 sectors, the drive layer can.
    if (stream && info.suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0) {
        if (auto reader = drives::ReaderForMountedDisc(info.absoluteFilePath())) {
            stream->reader = std::move(reader);
            stream->name = info.fileName();
            return 0;
        }
    }
    entries << info.absoluteFilePath();
    return 0;
}

} // namespace mci
