#include "cuesheet.h"

#include "cuefile.h"

#include "platform/textcodec.h"

#include <QFile>
#include <QFileInfo>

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

// Whether a FILE line names raw sectors rather than an audio file to decode:
// BINARY, MOTOROLA, no type, or a .bin, .img or .raw file whatever its type.
bool rawSectors(const QByteArray &name, const QByteArray &type)
{
    const QByteArray suffix = name.mid(name.lastIndexOf('.') + 1).toLower();
    return type.isEmpty() || type == "BINARY" || type == "MOTOROLA" || suffix == "bin" ||
           suffix == "img" || suffix == "raw";
}

// The sheet as bytes in one encoding and the name of it: UTF-16 (after its
// mark) turned into UTF-8, a UTF-8 mark dropped, and otherwise the encoding
// the whole sheet's bytes show.
QByteArray sheetText(const QByteArray &bytes, QByteArray *encoding)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        *encoding = "UTF-8";
        return textcodec::Decode(bytes).toUtf8();
    }
    QByteArray all = bytes;
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    *encoding = textcodec::Detect(all);
    return all;
}

// A mixed-mode rip: data tracks in raw files of their own (often not
// ripped at all), the audio tracks in audio files. The album is the audio
// tracks: the raw files and their tracks are left out.
void keepAudioOfMixedMode(CueSheet &sheet, const QList<bool> &raw,
                          const QList<std::pair<int, bool>> &trackFiles)
{
    const qsizetype files = sheet.dataFiles.size();
    QList<bool> audioTracks(files, false), anyTracks(files, false);
    for (const auto &[file, audio] : trackFiles)
        if (file >= 0) {
            anyTracks[file] = true;
            audioTracks[file] = audioTracks[file] || audio;
        }
    bool anyAudioFile = false;
    for (qsizetype f = 0; f < files; ++f) {
        if (raw[f] && (audioTracks[f] || !anyTracks[f]))
            return; // sound in raw sectors: a disc image
        anyAudioFile = anyAudioFile || !raw[f];
    }
    if (!anyAudioFile)
        return;
    QList<int> index(files, -1);
    QStringList kept;
    for (qsizetype f = 0; f < files; ++f)
        if (!raw[f]) {
            index[f] = int(kept.size());
            kept << sheet.dataFiles[f];
        }
    QList<CueTrack> tracks;
    for (qsizetype t = 0; t < sheet.tracks.size(); ++t) {
        const auto &[file, audio] = trackFiles[t];
        if (!audio || (file >= 0 && raw[file]))
            continue;
        CueTrack track = sheet.tracks[t];
        track.file = track.file >= 0 ? index[track.file] : -1;
        tracks << track;
    }
    sheet.dataFiles = kept;
    sheet.tracks = tracks;
    sheet.audioFiles = true;
}

} // namespace

CueSheet ParseCue(const QByteArray &bytes, const QString &folder)
{
    CueSheet sheet;
    QByteArray encoding;
    QByteArray all = sheetText(bytes, &encoding);
    // Lines end in LF, CR LF, or (older Macs) CR alone.
    all.replace('\r', '\n');
    const auto text = [&encoding](const QByteArray &b) { return textcodec::DecodeAs(b, encoding); };
    QList<bool> raw;                        // each file: raw sectors
    QList<std::pair<int, bool>> trackFiles; // each track: its file, and whether AUDIO
    for (QByteArray line : all.split('\n')) {
        line = line.trimmed();
        const qsizetype space = line.indexOf(' ') < 0 ? line.indexOf('\t') : line.indexOf(' ');
        const QByteArray command = (space < 0 ? line : line.left(space)).toUpper();
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        if (command == "FILE") {
            QByteArray after;
            const QByteArray name = value(rest, &after);
            if (!name.isEmpty()) {
                raw << rawSectors(name, value(after).toUpper());
                sheet.dataFiles << LocateCueFile(folder, name, encoding, !raw.last());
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
            QByteArray mode;
            const int number = value(rest, &mode).toInt(&ok);
            if (ok && number > 0) {
                sheet.tracks.append({number, {}, {}});
                trackFiles.append(
                    {int(sheet.dataFiles.size()) - 1, value(mode).toUpper() == "AUDIO"});
            }
        } else if (command == "TITLE" || command == "PERFORMER") {
            const QString v = text(value(rest)).trimmed();
            CueTrack *track = sheet.tracks.isEmpty() ? nullptr : &sheet.tracks.last();
            if (command == "TITLE")
                (track ? track->title : sheet.title) = v;
            else
                (track ? track->performer : sheet.performer) = v;
        }
    }
    sheet.audioFiles = !sheet.dataFiles.isEmpty() && !raw.contains(true);
    if (raw.contains(true))
        keepAudioOfMixedMode(sheet, raw, trackFiles);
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
