#include "common/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace {
// GB18030 is a superset of GBK: it decodes every GBK file and encodes the
// characters of GBK to the same bytes.
constexpr const char* kCodePage = "GB18030";

// The bytes the GB18030 character that starts at p takes (1, 2 or 4); may
// be more than available when the text ends inside the character.
int NeededLength(const char* p, int available) {
    const auto lead = static_cast<unsigned char>(p[0]);
    if (lead < 0x81 || lead == 0xFF)
        return 1;
    if (available < 2)
        return 2;
    const auto second = static_cast<unsigned char>(p[1]);
    return second >= 0x30 && second <= 0x39 ? 4 : 2;
}

// The code page's single byte 0x80 is the euro sign, which GB18030 writes
// with two bytes: the converter is given the text between euro signs only.
constexpr char kEuroByte = '\x80';
constexpr char16_t kEuro = 0x20AC;

QStringEncoder& Encoder() {
    thread_local QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    return encoder;
}

QByteArray EncodeText(QStringView text) {
    return Encoder().encode(text);
}

// Fixed fields encode on the stack when their text fits this many bytes.
constexpr int kFixedEncodeRoom = 2048;

bool IsAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The length of the longest prefix of at most maxBytes that ends on a
// character boundary.
int CutLength(const char* encoded, int size, int maxBytes) {
    int pos = 0;
    while (pos < size) {
        const int length = std::min(NeededLength(encoded + pos, size - pos), size - pos);
        if (pos + length > maxBytes)
            break;
        pos += length;
    }
    return pos;
}

QString DecodeText(QByteArrayView bytes) {
    thread_local QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}
} // namespace

namespace TextCodec {

QByteArray Encode(const QString& text) {
    // The code page keeps ASCII as it is; most stored text is ASCII.
    if (IsAscii(text))
        return text.toLatin1();
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype euro = text.indexOf(QChar(kEuro)); euro >= 0; euro = text.indexOf(QChar(kEuro), start)) {
        bytes += EncodeText(QStringView(text).sliced(start, euro - start)) + kEuroByte;
        start = euro + 1;
    }
    return bytes + EncodeText(QStringView(text).sliced(start));
}

QString Decode(const QByteArray& bytes) {
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // Walks the characters for euro bytes and for a last character that the
    // text cuts short (the converter would drop it without a trace).
    QString text;
    const int size = static_cast<int>(bytes.size());
    int start = 0;
    int pos = 0;
    while (pos < size) {
        const int needed = NeededLength(bytes.constData() + pos, size - pos);
        if (needed > size - pos) {
            text += DecodeText(QByteArrayView(bytes).sliced(start, pos - start)) + QChar::ReplacementCharacter;
            return text;
        }
        if (bytes[pos] == kEuroByte) {
            text += DecodeText(QByteArrayView(bytes).sliced(start, pos - start)) + QChar(kEuro);
            start = pos + 1;
        }
        pos += needed;
    }
    return text + DecodeText(QByteArrayView(bytes).sliced(start));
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
    return encoded.left(CutLength(encoded.constData(), static_cast<int>(encoded.size()), maxBytes));
}

QByteArray EncodeFixed(const QString& text, int fieldSize, bool terminated) {
    QByteArray field(fieldSize, '\0');
    EncodeFixed(text, field.data(), fieldSize, terminated);
    return field;
}

void EncodeFixed(const QString& text, char* field, int fieldSize, bool terminated) {
    if (fieldSize <= 0)
        return;
    const int maxBytes = terminated ? fieldSize - 1 : fieldSize;
    std::memset(field, 0, static_cast<size_t>(fieldSize));
    if (maxBytes == 0)
        return;
    if (IsAscii(text)) {
        const int length = std::min(static_cast<int>(text.size()), maxBytes);
        for (int i = 0; i < length; ++i)
            field[i] = static_cast<char>(text[i].unicode());
        return;
    }
    // Every character takes at least a byte per UTF-16 unit: the units
    // beyond maxBytes cannot reach the field (a pair cut there goes whole).
    QStringView head = QStringView(text).left(maxBytes);
    if (head.size() < text.size() && head.back().isHighSurrogate() && text[head.size()].isLowSurrogate())
        head.chop(1);
    char encoded[kFixedEncodeRoom];
    if (head.contains(QChar(kEuro)) || Encoder().requiredSpace(head.size()) > qsizetype(sizeof encoded)) {
        const QByteArray bytes = CutToBytes(Encode(text), maxBytes);
        std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
        return;
    }
    const int size = static_cast<int>(Encoder().appendToBuffer(encoded, head) - encoded);
    std::memcpy(field, encoded, static_cast<size_t>(CutLength(encoded, size, maxBytes)));
}

} // namespace TextCodec

int TextCodec::CompareFields(const char* a, const char* b, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}
