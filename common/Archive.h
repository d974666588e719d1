#pragma once

#include "common/ArchiveException.h"
#include "common/Object.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

// Reader and writer of the class library's archive format: little-endian
// integers, length-prefixed code-page strings, WORD-counted object lists and
// object records with class and object indices. Every read is bounded by the
// bytes that remain: a count or length beyond them throws CArchiveException,
// never allocates on trust. Writes are buffered and go out on Flush() (also
// called by the destructor of a storing archive, which swallows errors: a
// saver calls Flush() itself to learn of them).
class CArchive {
public:
    enum Mode { load, store };

    // The device must be open for reading (load) or writing (store); it is
    // not owned. A loading archive reads ahead and, on a random-access
    // device, seeks back to the first unread byte when it is destroyed.
    CArchive(QIODevice* device, Mode mode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    // Fixed-size values as the stored format's types are: int/long/BOOL/DWORD
    // 4 bytes, WORD 2, char/BYTE 1, float 4, double 8, long long 8. A long
    // beyond 32 bits throws instead of being cut.
    CArchive& operator<<(int32_t v) { return WriteValue(v); }
    CArchive& operator<<(uint32_t v) { return WriteValue(v); }
    CArchive& operator<<(int16_t v) { return WriteValue(v); }
    CArchive& operator<<(uint16_t v) { return WriteValue(v); }
    CArchive& operator<<(uint8_t v) { return WriteValue(v); }
    CArchive& operator<<(int8_t v) { return WriteValue(v); }
    CArchive& operator<<(float v) { return WriteValue(v); }
    CArchive& operator<<(double v) { return WriteValue(v); }
    CArchive& operator<<(long long v) { return WriteValue(v); }
    CArchive& operator<<(unsigned long long v) { return WriteValue(v); }
    CArchive& operator<<(long v) { return WriteValue(Narrow<int32_t>(v)); }
    CArchive& operator<<(unsigned long v) { return WriteValue(Narrow<uint32_t>(v)); }
    CArchive& operator<<(char v) { return WriteValue(v); }
    CArchive& operator<<(const QString& text);

    CArchive& operator>>(int32_t& v) { return ReadValue(v); }
    CArchive& operator>>(uint32_t& v) { return ReadValue(v); }
    CArchive& operator>>(int16_t& v) { return ReadValue(v); }
    CArchive& operator>>(uint16_t& v) { return ReadValue(v); }
    CArchive& operator>>(uint8_t& v) { return ReadValue(v); }
    CArchive& operator>>(int8_t& v) { return ReadValue(v); }
    CArchive& operator>>(float& v) { return ReadValue(v); }
    CArchive& operator>>(double& v) { return ReadValue(v); }
    CArchive& operator>>(long long& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned long long& v) { return ReadValue(v); }
    CArchive& operator>>(long& v) { return ReadWidened<int32_t>(v); }
    CArchive& operator>>(unsigned long& v) { return ReadWidened<uint32_t>(v); }
    CArchive& operator>>(char& v) { return ReadValue(v); }
    CArchive& operator>>(QString& text);

    // Raw bytes (fixed records, byte arrays).
    void Write(const void* data, qint64 size);
    void Read(void* data, qint64 size) {
        if (m_mode == load && size >= 0 && Buffered() >= size) {
            std::memcpy(data, m_unread + m_pos, size_t(size));
            m_pos += size;
        } else {
            ReadSlow(data, size);
        }
    }
    QByteArray ReadBytes(qint64 size);

    // Strings as raw code-page bytes (byte-wise compared texts, fixed forms).
    void WriteStringBytes(const QByteArray& bytes);
    QByteArray ReadStringBytes();
    // The same without a copy: the bytes stay valid until the next read.
    QByteArrayView ReadStringView();

    // The WORD count of an object list (0xFFFF escape to a DWORD).
    void WriteCount(uint32_t count);
    uint32_t ReadCount();

    // Object records: new class (0xFFFF, schema, name), known class
    // (0x8000 | index), an object written before (its index), null (0).
    // Objects are known by address: each must stay alive until the archive is
    // destroyed, or a later object at the same address is taken for it.
    void WriteObject(const CObject* object);
    // Reads an object record; the caller owns the result (null for a null
    // record). The class must be registered and its schema must match; with
    // expected set, an object of another class throws. A reference to an
    // object read before throws too: every object read has one owner.
    CObject* ReadObject(const CRuntimeClass* expected = nullptr);

    // Object lists (CObList form) of one element type; the elements may be
    // raw or owning pointers, null ones included.
    template <typename List> void WriteObjectList(const List& list) {
        WriteCount(static_cast<uint32_t>(list.size()));
        for (const auto& element : list)
            WriteObject(AsObject(element));
    }
    // Null elements are kept as nullptr.
    template <typename T> std::vector<std::unique_ptr<T>> ReadObjectList() {
        const uint32_t count = ReadCount();
        CheckCount(count, 2);
        std::vector<std::unique_ptr<T>> list;
        for (uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<T> element(static_cast<T*>(ReadObject(RUNTIME_CLASS(T))));
            list.push_back(std::move(element));
        }
        return list;
    }

    // Bytes not yet read (loading). On a device of unknown size (sequential)
    // only what is already buffered or available: a lower bound.
    qint64 Remaining() const;
    // Throws unless count elements of at least minBytes each can still
    // follow. On a sequential device those bytes are read ahead first, so a
    // count is never trusted beyond the data that actually arrived.
    void CheckCount(uint64_t count, qint64 minBytes);

    // Writes the buffered bytes to the device; throws when it takes fewer.
    void Flush();

private:
    template <typename T> CArchive& WriteValue(T v);
    template <typename T> CArchive& ReadValue(T& v);
    template <typename Stored, typename T> static Stored Narrow(T v);
    template <typename Stored, typename T> CArchive& ReadWidened(T& v) {
        Stored stored = 0;
        ReadValue(stored);
        v = stored;
        return *this;
    }

    void RequireLoading() const;
    void RequireStoring() const;
    qint64 Buffered() const { return m_end - m_pos; }
    void FillAtLeast(qint64 size);
    qint64 ReadFromDevice(char* data, qint64 size);
    void ReadSlow(void* data, qint64 size);
    void WriteSlow(const void* data, qint64 size);
    void FlushBuffer();

    void WriteLength(qint64 length);
    qint64 ReadLength();
    void WriteTag(uint32_t index, bool isClass);
    const CRuntimeClass* ReadNewClass();
    const CRuntimeClass* KnownClass(uint32_t index) const;
    CObject* ReadObjectData(const CRuntimeClass* runtimeClass);
    uint32_t NextIndex();

    static const CObject* AsObject(const CObject* object) { return object; }
    template <typename T> static const CObject* AsObject(const std::unique_ptr<T>& object) { return object.get(); }

    QIODevice* m_device;
    Mode m_mode;
    // Loading: unread bytes are [m_unread + m_pos, m_unread + m_end) of the
    // buffer. Storing: pending bytes are [0, m_pos) of the buffer.
    std::vector<char> m_buffer;
    const char* m_unread = nullptr;
    qint64 m_pos = 0;
    qint64 m_end = 0;
    // Random-access devices: their size and the device position after the
    // bytes buffered so far; -1 for sequential devices.
    qint64 m_deviceSize = -1;
    qint64 m_devicePos = 0;

    // Indices of classes and objects, shared, counted from 1 in order of
    // first appearance. Loading keeps the class of each index (null for an
    // object); storing maps classes and objects to their index.
    std::vector<const CRuntimeClass*> m_loadTable;
    QHash<const void*, uint32_t> m_storeMap;
    uint32_t m_mapCount = 1;
    int m_depth = 0;
};

template <typename T> CArchive& CArchive::WriteValue(T v) {
    // The archive is little-endian, like every machine this runs on.
    static_assert(std::endian::native == std::endian::little);
    if (m_mode == store && qint64(m_buffer.size()) - m_pos >= qint64(sizeof(T))) {
        std::memcpy(m_buffer.data() + m_pos, &v, sizeof(T));
        m_pos += sizeof(T);
    } else {
        WriteSlow(&v, sizeof(T));
    }
    return *this;
}

template <typename Stored, typename T> Stored CArchive::Narrow(T v) {
    if (!std::in_range<Stored>(v))
        throw CArchiveException("value beyond the 32 bits of its stored type");
    return static_cast<Stored>(v);
}

template <typename T> CArchive& CArchive::ReadValue(T& v) {
    static_assert(std::endian::native == std::endian::little);
    if (m_mode == load && Buffered() >= qint64(sizeof(T))) {
        std::memcpy(&v, m_unread + m_pos, sizeof(T));
        m_pos += sizeof(T);
    } else {
        ReadSlow(&v, sizeof(T));
    }
    return *this;
}
