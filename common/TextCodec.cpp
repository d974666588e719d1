#include "common/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace {
// GB18030 is a superset of GBK: it decodes every GBK file and encodes the
// characters of GBK to the same bytes.
constexpr const char* kCodePage = "GB18030";

// Length of the GB18030 character that starts at p (1, 2 or 4 bytes).
int CharLength(const char* p, int available) {
    const auto lead = static_cast<unsigned char>(p[0]);
    if (lead < 0x81 || lead == 0xFF || available < 2)
        return 1;
    const auto second = static_cast<unsigned char>(p[1]);
    if (second >= 0x30 && second <= 0x39)
        return available >= 4 ? 4 : available;
    return 2;
}
} // namespace

namespace TextCodec {

QByteArray Encode(const QString& text) {
    // The code page keeps ASCII as it is; most stored text is ASCII.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    // Opening a converter costs far more than a short conversion: one per
    // thread, stateless so that no call sees what an earlier one left.
    thread_local QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString Decode(const QByteArray& bytes) {
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    thread_local QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString DecodeField(const char* field, int size) {
    if (size <= 0)
        return QString();
    const void* end = std::memchr(field, 0, static_cast<size_t>(size));
    const int length = end ? static_cast<int>(static_cast<const char*>(end) - field) : size;
    return Decode(QByteArray(field, length));
}

QByteArray CutToBytes(const QByteArray& encoded, int maxBytes) {
    if (maxBytes <= 0)
        return {};
    if (encoded.size() <= maxBytes)
        return encoded;
    int pos = 0;
    while (pos < encoded.size()) {
        const int length = CharLength(encoded.constData() + pos, encoded.size() - pos);
        if (pos + length > maxBytes)
            break;
        pos += length;
    }
    return encoded.left(pos);
}

QByteArray EncodeFixed(const QString& text, int fieldSize, bool terminated) {
    QByteArray field(fieldSize, '\0');
    EncodeFixed(text, field.data(), fieldSize, terminated);
    return field;
}

void EncodeFixed(const QString& text, char* field, int fieldSize, bool terminated) {
    if (fieldSize <= 0)
        return;
    const QByteArray bytes = CutToBytes(Encode(text), terminated ? fieldSize - 1 : fieldSize);
    std::memset(field, 0, static_cast<size_t>(fieldSize));
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace TextCodec
