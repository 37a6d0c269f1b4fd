/*
 * Builds ID3 tag bytes by hand and splices them onto MP3 files. Encode turns text into the bytes
 * of one ID3v2 text encoding. Frame wraps a body in a version 2.3 frame header, and the text, SYLT
 * and USLT builders all rely on it. Id3v2 joins frames behind a tag header with a
 * seven-bits-per-byte size, and Id3v1 lays out the fixed 128-byte trailer. WithoutId3v2 and
 * WriteTagged strip an MP3's own leading tag and write the new front and back bytes around its
 * remaining bytes.
 */
#include "tagbytes.h"

#include <QFile>

#include <initializer_list>
#include <iterator>

namespace tagbytes {

namespace {

QByteArray bytes(std::initializer_list<char> chars)
{
    return QByteArray(std::data(chars), qsizetype(chars.size()));
}

QByteArray bigEndian(quint32 v)
{
    // Most significant byte first, as frame sizes and SYLT times are stored; for example, 300
    // gives bytes 00 00 01 2C.
    return bytes({char(v >> 24), char(v >> 16), char(v >> 8), char(v)});
}

QByteArray terminator(Encoding encoding)
{
    // Both UTF-16 encodings end a string with two zero bytes; Latin-1 and UTF-8 end it with one.
    return encoding == Utf16 || encoding == Utf16Be ? QByteArray(2, '\0') : QByteArray(1, '\0');
}

} // namespace

QByteArray Encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Latin1:
        return text.toLatin1();
    case Utf8:
        return text.toUtf8();
    case Utf16:
    case Utf16Be: {
        // Only Utf16 starts with the FF FE byte order mark and writes each unit low byte first;
        // Utf16Be has no mark and writes the high byte first. Each QChar is one UTF-16 unit, so a
        // surrogate pair is written as two units.
        QByteArray out = encoding == Utf16 ? QByteArray("\xFF\xFE", 2) : QByteArray();
        for (const QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out += encoding == Utf16 ? bytes({lo, hi}) : bytes({hi, lo});
        }
        return out;
    }
    }
    // Reached only for a value outside the enum, which encodes as nothing.
    return {};
}

QByteArray Frame(const char (&id)[5], const QByteArray &body)
{
    // A four-byte id, then the body size as a plain 32-bit big-endian number (not seven bits a
    // byte), two zero flag bytes and the body; a 5-byte body gets size bytes 00 00 00 05.
    return QByteArray(id, 4) + bigEndian(quint32(body.size())) + QByteArray(2, '\0') + body;
}

QByteArray TextFrame(const char (&id)[5], Encoding encoding, const QByteArray &text)
{
    // The encoding byte leads the body, followed by the text exactly as given, with no terminator
    // added.
    return Frame(id, char(encoding) + text);
}

QByteArray SyltFrame(Encoding encoding, TimeFormat format,
                     const std::vector<std::pair<QByteArray, quint32>> &lines)
{
    QByteArray body;
    body += char(encoding);
    // A three-byte language field, then the time stamp format and the content type byte.
    body += "chi";
    body += char(format);
    body += char(1);              // lyrics
    body += terminator(encoding); // no description
    for (const auto &[text, time] : lines)
        body += text + terminator(encoding) + bigEndian(time);
    return Frame("SYLT", body);
}

QByteArray UsltFrame(Encoding encoding, const QByteArray &text)
{
    // Encoding, three-byte language, an empty descriptor, then the lyrics with no terminator.
    return Frame("USLT", char(encoding) + QByteArray("chi") + terminator(encoding) + text);
}

QByteArray Id3v2(const QList<QByteArray> &frames)
{
    QByteArray body;
    for (const QByteArray &f : frames)
        body += f;
    const quint32 n = quint32(body.size());
    // The tag's size in seven bits a byte.
    const QByteArray size = bytes(
        {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F), char(n & 0x7F)});
    // "ID3", version 3.0, zero flags, then the size of the frames alone; 200 bytes of frames give
    // size bytes 00 00 01 48.
    return QByteArray("ID3\x03\x00\x00", 6) + size + body;
}

QByteArray Id3v1(const QByteArray &title, const QByteArray &artist, const QByteArray &album)
{
    const auto field = [](const QByteArray &f) {
        QByteArray out = f.left(30);
        // Every field comes out exactly 30 bytes: longer ones are cut and shorter ones padded with
        // NULs.
        out.append(30 - out.size(), '\0');
        return out;
    };
    QByteArray tag = "TAG" + field(title) + field(artist) + field(album);
    // Four zero year bytes and a 30-byte comment of NULs make the tag 128 bytes in all.
    tag += QByteArray(4, '\0') + QByteArray(30, '\0');
    tag += char(0xFF); // no genre
    return tag;
}

QByteArray WithoutId3v2(const QByteArray &mp3)
{
    // Bytes that do not start with "ID3", or are shorter than the 10-byte header, come back
    // unchanged.
    if (!mp3.startsWith("ID3") || mp3.size() < 10)
        return mp3;
    const auto b = [&mp3](int i) { return quint32(uchar(mp3[i])) & 0x7F; };
    // Header bytes 6 to 9 hold seven bits each; 00 00 01 48 means 200, so 210 bytes are dropped
    // with the header.
    qsizetype size = 10 + ((b(6) << 21) | (b(7) << 14) | (b(8) << 7) | b(9));
    if (uchar(mp3[5]) & 0x10) // a footer follows
        size += 10;
    return mp3.mid(size);
}

bool WriteTagged(const QString &path, const QString &source, const QByteArray &front,
                 const QByteArray &back)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // False when either file cannot be opened or the write fails; the written file keeps the
    // source's bytes after its leading tag.
    return out.write(front + WithoutId3v2(in.readAll()) + back) >= 0;
}

} // namespace tagbytes
