// Short texts (a tag, a name, a line, a few subtitles) decided by what their
// candidate readings give, where a statistical detector would guess on too
// few bytes: Chinese characters of common use in GB18030 or Big5, or words of
// one script and one language's letters in one of Windows' single-byte code
// pages. textcodec asks it before its detector.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace textcodec::readings {

// The single-byte code pages a reading is tried in, in the order a tie is
// given to: Western, Central European, Cyrillic, Greek.
inline constexpr const char *kSingleByte[] = {"WINDOWS-1252", "WINDOWS-1250", "WINDOWS-1251",
                                              "WINDOWS-1253"};

// The encodings whose reading of bytes (not UTF-8, some of them above 0x7F)
// gives a plausible text, the likeliest first; empty where none does.
QList<QByteArray> Plausible(QByteArrayView bytes);

} // namespace textcodec::readings
