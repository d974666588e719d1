#pragma once

#include <cstddef>

#include <QByteArray>
#include <QString>

// The one boundary between QString and stored or transmitted text: every
// archive, INI file, fixed record, log and SDK record holds text in the
// Chinese code page (GB18030, which reads and writes GBK).
namespace TextCodec {

QByteArray Encode(const QString& text);
QString Decode(const QByteArray& bytes);
// Decodes a NUL-terminated fixed field: stops at the first zero byte or at size.
QString DecodeField(const char* field, int size);
// Compares two encoded fields byte by byte as unsigned characters, up to
// the first NUL or size bytes: below, equal or above 0.
int CompareFields(const char* a, const char* b, size_t size);

// The longest prefix of encoded bytes that is at most maxBytes long and ends
// on a character boundary (never splits a double- or four-byte character).
QByteArray CutToBytes(const QByteArray& encoded, int maxBytes);

// Encodes text into a fixed field of exactly fieldSize bytes, zero-padded.
// The text is cut on a character boundary to fieldSize - 1 bytes so that the
// field stays terminated; with terminated == false it may fill the whole field.
QByteArray EncodeFixed(const QString& text, int fieldSize, bool terminated = true);
// The same, written into a caller's buffer.
void EncodeFixed(const QString& text, char* field, int fieldSize, bool terminated = true);

} // namespace TextCodec
