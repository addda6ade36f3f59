#include "core/windows1252.h"

namespace Windows1252 {
namespace {

// The code points of bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.isHighSurrogate())
            continue; // its low half stands for the whole character
        const char16_t u = c.unicode();
        char byte = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            byte = char(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (High[i] == u)
                    byte = char(0x80 + i);
        }
        bytes.append(byte);
    }
    return bytes;
}

QString decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = uchar(byte);
        const bool mapped = b >= 0x80 && b <= 0x9F && High[b - 0x80] != 0;
        text.append(QChar(mapped ? High[b - 0x80] : char16_t(b)));
    }
    return text;
}

} // namespace Windows1252
