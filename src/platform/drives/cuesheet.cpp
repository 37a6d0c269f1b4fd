#include "cuesheet.h"

#include "platform/names.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>

namespace drives {

namespace {

// The first value of a line after its command: a quoted string (to its
// closing quote, or the line's end) or a word. *rest is what follows it.
QByteArray value(QByteArray line, QByteArray *rest = nullptr)
{
    line = line.trimmed();
    QByteArray out;
    qsizetype end;
    if (line.startsWith('"')) {
        end = line.indexOf('"', 1);
        if (end < 0)
            end = line.size();
        out = line.mid(1, end - 1);
        ++end;
    } else {
        end = 0;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        out = line.left(end);
    }
    if (rest)
        *rest = line.mid(end).trimmed();
    return out;
}

// The path of a data file the sheet names: as decoded, or, when no file lies
// there and one lies under the name's own bytes (a GBK name), that one.
QString dataPath(const QString &folder, const QByteArray &name, const QString &decoded)
{
    const QString path = QDir(folder).absoluteFilePath(decoded);
    if (QFileInfo::exists(path))
        return path;
    const QByteArray raw = QFile::encodeName(QDir(folder).absolutePath()) + '/' + name;
    struct stat st;
    return ::stat(raw.constData(), &st) == 0 ? names::FromBytes(raw) : path;
}

// "mm:ss:ff" as sectors; -1 when it is not a time.
qint32 cueTime(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 3)
        return -1;
    qint32 sectors = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        if (!ok || v < 0 || (i > 0 && v >= (i == 1 ? 60 : 75)))
            return -1;
        sectors = i == 0 ? v : sectors * (i == 1 ? 60 : 75) + v;
    }
    return sectors;
}

} // namespace

CueSheet ParseCue(const QByteArray &bytes, const QString &folder)
{
    CueSheet sheet;
    QByteArray all = bytes;
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    // The whole sheet decides, as a name would: UTF-8 where all of it is,
    // else GB18030.
    QStringDecoder check(QStringDecoder::Utf8);
    const QString whole = check.decode(all);
    const bool utf8 = !check.hasError();
    const auto text = [utf8](const QByteArray &b) {
        return utf8 ? QString::fromUtf8(b) : textcodec::DecodeAs(b, "GB18030");
    };
    bool anyData = false;
    for (QByteArray line : all.split('\n')) {
        line = line.trimmed();
        const qsizetype space = line.indexOf(' ') < 0 ? line.indexOf('\t') : line.indexOf(' ');
        const QByteArray command = (space < 0 ? line : line.left(space)).toUpper();
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        if (command == "FILE") {
            QByteArray after;
            const QByteArray name = value(rest, &after);
            if (!name.isEmpty()) {
                sheet.dataFiles << dataPath(folder, name, text(name));
                // Raw sectors, whatever the type says, lie in .bin, .img and .raw.
                const QByteArray type = value(after).toUpper();
                const QByteArray suffix = name.mid(name.lastIndexOf('.') + 1).toLower();
                anyData = anyData || type.isEmpty() || type == "BINARY" || type == "MOTOROLA" ||
                          suffix == "bin" || suffix == "img" || suffix == "raw";
            }
        } else if (command == "INDEX" && !sheet.tracks.isEmpty() && !sheet.dataFiles.isEmpty()) {
            QByteArray after;
            const bool first = value(rest, &after).toInt() == 1;
            const qint32 at = cueTime(value(after));
            CueTrack &track = sheet.tracks.last();
            if (first && at >= 0 && track.start < 0) {
                track.file = int(sheet.dataFiles.size()) - 1;
                track.start = at;
            }
        } else if (command == "TRACK") {
            bool ok = false;
            const int number = value(rest).toInt(&ok);
            if (ok && number > 0)
                sheet.tracks.append({number, {}, {}});
        } else if (command == "TITLE" || command == "PERFORMER") {
            const QString v = text(value(rest)).trimmed();
            CueTrack *track = sheet.tracks.isEmpty() ? nullptr : &sheet.tracks.last();
            if (command == "TITLE")
                (track ? track->title : sheet.title) = v;
            else
                (track ? track->performer : sheet.performer) = v;
        }
    }
    sheet.audioFiles = !sheet.dataFiles.isEmpty() && !anyData;
    return sheet;
}

CueSheet ReadCue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCueBytes)
        return {};
    return ParseCue(file.read(kMaxCueBytes), QFileInfo(path).absolutePath());
}

} // namespace drives
