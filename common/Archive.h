#pragma once

#include "common/ArchiveException.h"
#include "common/Object.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

// Reader and writer of the class library's archive format: little-endian
// integers, length-prefixed code-page strings, WORD-counted object lists and
// object records with class and object indices. Every read is bounded by the
// bytes that remain: a count or length beyond them throws CArchiveException,
// never allocates on trust. Writes are buffered and go out on Flush() (also
// called by the destructor of a storing archive).
class CArchive {
public:
    enum Mode { load, store };

    CArchive(QIODevice* device, Mode mode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    // Fixed-size values: int/BOOL/DWORD 4 bytes, WORD 2, BYTE 1, float 4,
    // double 8, 64-bit 8. (No overloads for long: its size differs.)
    CArchive& operator<<(int32_t v);
    CArchive& operator<<(uint32_t v);
    CArchive& operator<<(int16_t v);
    CArchive& operator<<(uint16_t v);
    CArchive& operator<<(uint8_t v);
    CArchive& operator<<(int8_t v);
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(int64_t v);
    CArchive& operator<<(uint64_t v);
    CArchive& operator<<(const QString& text);

    CArchive& operator>>(int32_t& v);
    CArchive& operator>>(uint32_t& v);
    CArchive& operator>>(int16_t& v);
    CArchive& operator>>(uint16_t& v);
    CArchive& operator>>(uint8_t& v);
    CArchive& operator>>(int8_t& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(int64_t& v);
    CArchive& operator>>(uint64_t& v);
    CArchive& operator>>(QString& text);

    // Raw bytes (fixed records, byte arrays).
    void Write(const void* data, qint64 size);
    void Read(void* data, qint64 size);
    QByteArray ReadBytes(qint64 size);

    // Strings as raw code-page bytes (byte-wise compared texts, fixed forms).
    void WriteStringBytes(const QByteArray& bytes);
    QByteArray ReadStringBytes();

    // The WORD count of an object list (0xFFFF escape to a DWORD).
    void WriteCount(uint32_t count);
    uint32_t ReadCount();

    // Object records: new class (0xFFFF, schema, name), known class
    // (0x8000 | index), a repeated object (its index), null (0).
    void WriteObject(const CObject* object);
    // Reads an object record; the caller owns the result (null for a null
    // record). With expected set, an object of another class throws.
    CObject* ReadObject(const CRuntimeClass* expected = nullptr);

    // Object lists (CObList form) of one element type.
    template <typename T> void WriteObjectList(const std::vector<T*>& list) {
        WriteCount(static_cast<uint32_t>(list.size()));
        for (const T* element : list)
            WriteObject(element);
    }
    // Null elements are kept as nullptr.
    template <typename T> std::vector<std::unique_ptr<T>> ReadObjectList() {
        const uint32_t count = ReadCount();
        CheckCount(count, 2);
        std::vector<std::unique_ptr<T>> list;
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            list.emplace_back(static_cast<T*>(ReadObject(RUNTIME_CLASS(T))));
        return list;
    }

    // Bytes not yet read (loading) — for bounding counts and lengths.
    qint64 Remaining() const;
    // Throws unless count elements of at least minBytes each can still follow.
    void CheckCount(uint64_t count, qint64 minBytes) const;

    void Flush();

private:
    void WriteBuffered(const void* data, qint64 size);
    void FillAtLeast(qint64 size);

    QIODevice* m_device;
    Mode m_mode;
    QByteArray m_buffer;
    qint64 m_bufferPos = 0;
    struct IndexMaps;
    std::unique_ptr<IndexMaps> m_maps;
};
