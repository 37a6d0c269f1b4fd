// Tags as bytes, as the tools that wrote them lay them out: ID3v2.3 frames
// (text, SYLT, USLT) in any of their encodings, whatever the text really is,
// and an ID3v1 tag. Built by hand so that a fixture holds exactly the bytes
// an older tool would have written.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace tagbytes {

// ID3v2 text encodings.
enum Encoding : char { Latin1 = 0, Utf16 = 1, Utf16Be = 2, Utf8 = 3 };
// SYLT time stamp formats.
enum TimeFormat : char { MpegFrames = 1, Milliseconds = 2 };

// text in an encoding: UTF-16 with its byte order mark (little-endian).
QByteArray Encode(const QString &text, Encoding encoding);

QByteArray Frame(const char (&id)[5], const QByteArray &body);
// A text frame (TIT2, TPE1, TALB) holding bytes as they are.
QByteArray TextFrame(const char (&id)[5], Encoding encoding, const QByteArray &text);
// Synchronised lyrics: each text (already encoded) with its time.
QByteArray SyltFrame(Encoding encoding, TimeFormat format,
                     const std::vector<std::pair<QByteArray, quint32>> &lines);
QByteArray UsltFrame(Encoding encoding, const QByteArray &text);
// An ID3v2.3 tag of these frames.
QByteArray Id3v2(const QList<QByteArray> &frames);
// An ID3v1 tag: fields padded with NULs, cut to 30 bytes.
QByteArray Id3v1(const QByteArray &title, const QByteArray &artist, const QByteArray &album);

// An MP3's bytes without the ID3v2 tag its encoder put in front.
QByteArray WithoutId3v2(const QByteArray &mp3);
// Writes front + the MP3 at source (its own tag left out) + back to path.
bool WriteTagged(const QString &path, const QString &source, const QByteArray &front,
                 const QByteArray &back = {});

} // namespace tagbytes
