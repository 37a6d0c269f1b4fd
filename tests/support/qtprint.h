// Lets failing expectations print Qt strings as text instead of raw bytes.
// Every test file gets it (tests/CMakeLists.txt includes it first), so the
// overloads are seen wherever a QString or QByteArray is compared.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Bytes as a string literal: UTF-8 text as it is, other bytes as \xNN.
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    const bool utf8 = QString::fromUtf8(b).toUtf8() == b;
    *os << '"';
    for (const char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (u == '"' || u == '\\') {
            *os << '\\' << c;
        } else if ((u >= 0x20 && u < 0x7F) || (u >= 0x80 && utf8)) {
            *os << c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(u));
            *os << escaped;
        }
    }
    *os << '"';
}
