/*
 * Reads a local file's title, artist, album and lyrics through TagLib and returns them as
 * QStrings. Before any file is opened, string handlers are installed so that ID3v1 and RIFF INFO
 * fields are decoded by textcodec instead of as Latin-1. Read takes the generic tag first. Where
 * an ID3v2 tag exists, each field is replaced by its frame unless a FLAC Vorbis comment already
 * holds it, and SYLT and USLT lyrics are read. Property-map lyrics are only a fallback, and every
 * result is truncated to the header's limits.
 */
#include "mediatags.h"

#include "textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <taglib/aifffile.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>

namespace mediatags {

namespace {

QString fromTagLib(const TagLib::String &s)
{
    // to8Bit(true) yields UTF-8 bytes, which fromStdString reads as UTF-8, so no character is
    // lost.
    return QString::fromStdString(s.to8Bit(true));
}

TagLib::String toTagLib(const QString &s)
{
    // UTF-8 carries any character back into TagLib; the handlers return their decoded text this
    // way.
    return TagLib::String(s.toUtf8().toStdString(), TagLib::String::UTF8);
}

// The bytes a string marked Latin-1 was stored as: TagLib reads each byte
// as the character of that number, so writing them back gives the bytes.
QByteArray storedBytes(const TagLib::String &s)
{
    // to8Bit(false) turns each character below 256 back into its byte, which recovers the bytes
    // exactly as they were stored.
    return QByteArray::fromStdString(s.to8Bit(false));
}

// The pieces of one frame stored as "Latin-1", judged together: one frame
// comes from one tool, in one encoding.
QStringList decodeLatin1(const QList<QByteArray> &pieces)
{
    // Pieces are joined with newlines so that detection sees the whole frame at once; a single
    // short value judged alone is easier to misread.
    QByteArray all;
    for (const QByteArray &p : pieces)
        all += p + '\n';
    const QByteArray encoding = textcodec::Detect(all);
    QStringList out;
    // Each piece is decoded on its own, so the output matches the input in count and order: two
    // pieces give two strings.
    for (const QByteArray &p : pieces)
        out << textcodec::DecodeAs(p, encoding);
    return out;
}

// A fixed-size field of ID3v1 or RIFF INFO: padded with NULs or blanks.
QString decodeField(const TagLib::ByteVector &data)
{
    QByteArray bytes(data.data(), qsizetype(data.size()));
    // Everything after the first NUL is padding: "Song\0\0\0" becomes "Song". Blank padding is
    // trimmed before and after decoding.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return textcodec::Decode(bytes.trimmed()).trimmed();
}

// ID3v1 and RIFF INFO text has no encoding of its own; TagLib would read it
// as Latin-1 whatever it is.
class Id3v1Text final : public TagLib::ID3v1::StringHandler
{
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        // The decoded Unicode text goes back into the tag, so later reads through TagLib see it
        // instead of Latin-1.
        return toTagLib(decodeField(data));
    }
};

class InfoText final : public TagLib::RIFF::Info::StringHandler
{
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        return toTagLib(decodeField(data));
    }
};

void installHandlers()
{
    // The handlers are statics because TagLib keeps pointers to them; the initialising lambda runs
    // once, so repeated calls to Read change nothing.
    static const Id3v1Text id3v1;
    static const InfoText info;
    static const bool installed = [] {
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::RIFF::Info::Tag::setStringHandler(&info);
        return true;
    }();
    (void)installed;
}

TagLib::ID3v2::Tag *id3v2Of(TagLib::File *file)
{
    // Each file type reaches its ID3v2 tag differently; null is returned where there is none, so
    // callers need no hasID3v2Tag check of their own.
    if (auto *f = dynamic_cast<TagLib::MPEG::File *>(file))
        return f->hasID3v2Tag() ? f->ID3v2Tag() : nullptr;
    if (auto *f = dynamic_cast<TagLib::FLAC::File *>(file))
        return f->hasID3v2Tag() ? f->ID3v2Tag() : nullptr;
    if (auto *f = dynamic_cast<TagLib::TrueAudio::File *>(file))
        return f->hasID3v2Tag() ? f->ID3v2Tag() : nullptr;
    if (auto *f = dynamic_cast<TagLib::RIFF::WAV::File *>(file))
        return f->hasID3v2Tag() ? f->ID3v2Tag() : nullptr;
    // For AIFF, tag() is itself the ID3v2 tag.
    if (auto *f = dynamic_cast<TagLib::RIFF::AIFF::File *>(file))
        return f->hasID3v2Tag() ? f->tag() : nullptr;
    return nullptr;
}

const TagLib::ID3v2::FrameList *framesOf(const TagLib::ID3v2::Tag &tag, const char *id)
{
    const TagLib::ID3v2::FrameListMap &map = tag.frameListMap();
    const auto it = map.find(TagLib::ByteVector(id));
    // The pointer refers into the tag's own map and is valid only while the tag lives.
    return it == map.end() ? nullptr : &it->second;
}

// A text frame's values, " / " between them as TagLib joins them.
QString textFrame(const TagLib::ID3v2::Tag &tag, const char *id)
{
    const TagLib::ID3v2::FrameList *frames = framesOf(tag, id);
    if (!frames)
        return {};
    // Frames are tried in order and the first one with non-empty text wins; an empty first TIT2
    // falls through to a second.
    for (const TagLib::ID3v2::Frame *frame : *frames) {
        const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frame);
        if (!text)
            continue;
        const TagLib::StringList values = text->fieldList();
        QStringList parts;
        // Frames marked Latin-1 are decoded again from their stored bytes; the other encodings
        // already give Unicode.
        if (text->textEncoding() == TagLib::String::Latin1) {
            QList<QByteArray> pieces;
            for (const TagLib::String &v : values)
                pieces << storedBytes(v);
            parts = decodeLatin1(pieces);
        } else {
            for (const TagLib::String &v : values)
                parts << fromTagLib(v);
        }
        // Empty values are dropped so that "A" and "" join as "A", not "A / ".
        parts.removeAll(QString());
        const QString joined = parts.join(QStringLiteral(" / ")).trimmed();
        if (!joined.isEmpty())
            return joined;
    }
    return {};
}

// Samples in one MPEG audio frame, by version and layer.
int samplesPerFrame(const TagLib::MPEG::Properties &p)
{
    if (p.layer() == 1)
        return 384;
    if (p.layer() == 3 && p.version() != TagLib::MPEG::Header::Version1)
        return 576;
    return 1152;
}

// One frame's lines. A karaoke frame holds syllables, each line's first one
// starting with a line break; a plain one a line per entry.
std::vector<TimedText> syncedLines(const TagLib::ID3v2::SynchronizedLyricsFrame &frame,
                                   double msPerUnit)
{
    // texts runs parallel to entries, so the counter i below pairs each entry with its decoded
    // text.
    const TagLib::ID3v2::SynchronizedLyricsFrame::SynchedTextList entries = frame.synchedText();
    QStringList texts;
    if (frame.textEncoding() == TagLib::String::Latin1) {
        QList<QByteArray> pieces;
        for (const auto &e : entries)
            pieces << storedBytes(e.text);
        texts = decodeLatin1(pieces);
    } else {
        for (const auto &e : entries)
            texts << fromTagLib(e.text);
    }
    const auto startsLine = [](const QString &t) {
        return t.startsWith(u'\n') || t.startsWith(u'\r');
    };
    // The first entry is skipped because it opens the first line either way. Entries "\nHel",
    // "lo", "\nWorld" mark a karaoke frame and give two lines, "Hello" and "World".
    const bool karaoke = std::any_of(texts.cbegin() + std::min<qsizetype>(texts.size(), 1),
                                     texts.cend(), startsLine);
    std::vector<TimedText> lines;
    qsizetype i = 0;
    for (const auto &e : entries) {
        const QString &text = texts[i++];
        // A plain frame starts a line with every entry; a karaoke frame starts one only at a
        // break. Reading stops at kMaxSyncedLines.
        if (!karaoke || lines.empty() || startsLine(text)) {
            if (lines.size() >= kMaxSyncedLines)
                break;
            // The multiplication's result is truncated toward zero.
            lines.push_back({qint64(e.time * msPerUnit), text});
        } else if (lines.back().text.size() < kMaxFieldChars) {
            lines.back().text += text;
        }
    }
    for (TimedText &line : lines)
        line.text = line.text.trimmed().left(kMaxFieldChars);
    return lines;
}

void readSynced(const TagLib::ID3v2::Tag &tag, TagLib::File *file, Tags &out)
{
    const TagLib::ID3v2::FrameList *frames = framesOf(tag, "SYLT");
    if (!frames)
        return;
    // Lyrics rather than other timed text (chords, events) where both are there.
    const TagLib::ID3v2::SynchronizedLyricsFrame *chosen = nullptr;
    for (const TagLib::ID3v2::Frame *f : *frames) {
        const auto *sylt = dynamic_cast<const TagLib::ID3v2::SynchronizedLyricsFrame *>(f);
        if (!sylt || sylt->synchedText().isEmpty())
            continue;
        // A later Lyrics frame replaces an earlier frame of another type; otherwise the first
        // non-empty frame is kept.
        if (!chosen || (chosen->type() != sylt->type() &&
                        sylt->type() == TagLib::ID3v2::SynchronizedLyricsFrame::Lyrics))
            chosen = sylt;
    }
    if (!chosen)
        return;
    double msPerUnit = 1;
    if (chosen->timestampFormat() == TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMpegFrames) {
        // Counted in the stream's frames: their length comes from its header.
        const auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file);
        if (!mpeg)
            return;
        // The FileRef was opened without audio properties, so the file is opened again by name to
        // read its header.
        TagLib::MPEG::File withProperties(mpeg->name(), true, TagLib::AudioProperties::Fast);
        const TagLib::MPEG::Properties *p = withProperties.audioProperties();
        if (!p || p->sampleRate() <= 0)
            return;
        // For MPEG-1 Layer III at 44100 Hz, one unit is 1152 × 1000 / 44100 ≈ 26.12 ms, so frame
        // 100 falls at 2612 ms.
        msPerUnit = samplesPerFrame(*p) * 1000.0 / p->sampleRate();
    } else if (chosen->timestampFormat() !=
               TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds) {
        // Any other timestamp format leaves syncedLyrics empty.
        return;
    }
    out.syncedLyrics = syncedLines(*chosen, msPerUnit);
}

QString unsyncedLyrics(const TagLib::ID3v2::Tag &tag)
{
    const TagLib::ID3v2::FrameList *frames = framesOf(tag, "USLT");
    if (!frames)
        return {};
    for (const TagLib::ID3v2::Frame *f : *frames) {
        const auto *uslt = dynamic_cast<const TagLib::ID3v2::UnsynchronizedLyricsFrame *>(f);
        if (!uslt || uslt->text().isEmpty())
            continue;
        if (uslt->textEncoding() == TagLib::String::Latin1)
            return decodeLatin1({storedBytes(uslt->text())}).first();
        return fromTagLib(uslt->text());
    }
    return {};
}

} // namespace

Tags Read(const QString &path)
{
    Tags out;
    // Only ordinary files: a pipe or a device would block the reader.
    if (!QFileInfo(path).isFile())
        return out;
    installHandlers();
    // encodeName gives the file system's bytes, so names that are not UTF-8 still open.
    const QByteArray name = QFile::encodeName(path);
    // false skips reading audio properties; only readSynced needs them, and it opens the file
    // again for that.
    const TagLib::FileRef ref(name.constData(), false);
    if (ref.isNull())
        return out;
    TagLib::File *file = ref.file();
    if (const TagLib::Tag *tag = ref.tag()) {
        out.title = fromTagLib(tag->title()).trimmed();
        out.artist = fromTagLib(tag->artist()).trimmed();
        out.album = fromTagLib(tag->album()).trimmed();
    }
    if (const TagLib::ID3v2::Tag *id3 = id3v2Of(file)) {
        // Each frame decided by its own bytes; where the ID3v2 tag lacks
        // one, the file's other tags (APE, ID3v1) still name the song. In a
        // FLAC file its Vorbis comments come first.
        auto *flac = dynamic_cast<TagLib::FLAC::File *>(file);
        const TagLib::Tag *before = flac && flac->hasXiphComment() ? flac->xiphComment() : nullptr;
        const struct
        {
            const char *id;
            QString *field;
            TagLib::String (TagLib::Tag::*get)() const;
        } fields[] = {{"TIT2", &out.title, &TagLib::Tag::title},
                      {"TPE1", &out.artist, &TagLib::Tag::artist},
                      {"TALB", &out.album, &TagLib::Tag::album}};
        for (const auto &f : fields) {
            const QString value = textFrame(*id3, f.id);
            // An ID3v2 value replaces the generic one unless the FLAC file's Vorbis comment has a
            // non-empty value for that field; with a Vorbis title, TIT2 is ignored.
            if (!value.isEmpty() && !(before && !(before->*f.get)().isEmpty()))
                *f.field = value;
        }
        readSynced(*id3, file, out);
        out.lyricsText = unsyncedLyrics(*id3);
    }
    // Other tag formats' lyrics are used only when ID3v2 gave neither synced nor plain lyrics;
    // LYRICS is tried before UNSYNCEDLYRICS.
    if (out.lyricsText.isEmpty() && out.syncedLyrics.empty()) {
        const TagLib::PropertyMap properties = file->properties();
        for (const char *key : {"LYRICS", "UNSYNCEDLYRICS"}) {
            const auto it = properties.find(key);
            if (it != properties.end() && !it->second.isEmpty()) {
                out.lyricsText = fromTagLib(it->second.front());
                break;
            }
        }
    }
    // The limits are applied here rather than during reading, so the generic tag's values are
    // bounded as well.
    out.title.truncate(kMaxFieldChars);
    out.artist.truncate(kMaxFieldChars);
    out.album.truncate(kMaxFieldChars);
    out.lyricsText.truncate(kMaxLyricsChars);
    return out;
}

} // namespace mediatags
