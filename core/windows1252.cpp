#include "core/windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Windows1252 {
namespace {
constexpr const char *Name = "windows-1252";
} // namespace

QByteArray encode(const QString &text)
{
    // A character at a time, so that each one the code page lacks is one "?"
    // in place of the converter's own substitute, the control byte 0x1A.
    QStringEncoder encoder(Name, QStringConverter::Flag::Stateless);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QStringView character = QStringView(text).mid(i, length);
        const QByteArray one = encoder(character);
        const bool substituted = one == "\x1A" && character != u"\x1A";
        bytes.append(one.size() != 1 || substituted ? QByteArray("?") : one);
        i += length;
    }
    return bytes;
}

QString decode(const QByteArray &bytes)
{
    return QStringDecoder(Name, QStringConverter::Flag::Stateless).decode(bytes);
}

} // namespace Windows1252
