/*
 * Appends integers, counted texts and class markers to one byte array; each call returns the
 * object, so calls chain in file order. Numbers pass through Raw, which copies their memory in the
 * host's byte order.
 */
#pragma once

#include "common/TextCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// Builds decoder.cfg bytes field by field, as the file layout lists them.
class DecoderBytes {
public:
    DecoderBytes& Int(int32_t v) { return Raw(&v, 4); }
    DecoderBytes& Word(uint16_t v) { return Raw(&v, 2); }
    DecoderBytes& Byte(uint8_t v) { return Raw(&v, 1); }
    // A short string: BYTE length and the code-page bytes.
    DecoderBytes& Str(const QString& text) {
        const QByteArray bytes = TextCodec::Encode(text);
        // The length counts encoded bytes, not characters, and one byte holds at most 255.
        Byte(uint8_t(bytes.size()));
        m_bytes += bytes;
        return *this;
    }
    DecoderBytes& NewClass(const char* name, uint16_t schema = 0) {
        // On a little-endian host "AB" with schema 0 gives FF FF 00 00 02 00 41 42, without a
        // terminator.
        Word(0xFFFF).Word(schema).Word(uint16_t(qstrlen(name)));
        m_bytes += name;
        return *this;
    }
    // The high bit marks a reference: index 1 becomes 0x8001.
    DecoderBytes& ClassRef(uint16_t index) { return Word(uint16_t(0x8000 | index)); }
    DecoderBytes& Bytes(const QByteArray& bytes) {
        m_bytes += bytes;
        return *this;
    }
    const QByteArray& Data() const { return m_bytes; }

private:
    DecoderBytes& Raw(const void* data, int size) {
        m_bytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    QByteArray m_bytes;
};
