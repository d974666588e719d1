#include "common/Archive.h"

#include "common/ClassRegistry.h"
#include "common/TextCodec.h"

#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <limits>

namespace {
// Tags of object records.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000;
constexpr uint32_t kMaxMapCount = 0x3FFFFFFE;

// String lengths: a byte below 0xFF, else 0xFF and a WORD below 0xFFFE, else
// 0xFF, WORD 0xFFFF and a DWORD. A WORD of 0xFFFE marks a UTF-16 string.
constexpr uint8_t kByteLengthEscape = 0xFF;
constexpr uint16_t kUnicodeMarker = 0xFFFE;
constexpr uint16_t kWordLengthEscape = 0xFFFF;
// List counts: a WORD below 0xFFFF, else 0xFFFF and a DWORD.
constexpr uint16_t kCountEscape = 0xFFFF;

constexpr qint64 kBufferSize = 64 * 1024;
constexpr uint16_t kMaxClassName = 64;
// Object records nested deeper than this are taken for damage: a crafted file
// would otherwise exhaust the stack.
constexpr int kMaxDepth = 256;
// How long a sequential device (socket, pipe) may stay silent before the read
// counts as ended.
constexpr int kReadWaitMs = 30000;

[[noreturn]] void ThrowEnd() {
    throw CArchiveException("archive ends before the data it announces");
}

QString DecodeText(const char* data, qint64 size) {
    return TextCodec::Decode(QByteArray::fromRawData(data, size));
}

// Restores the nesting depth when an object's Serialize returns or throws.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) {
        if (m_depth >= kMaxDepth)
            throw CArchiveException("object records nested too deeply");
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};
} // namespace

CArchive::CArchive(QIODevice* device, Mode mode) : m_device(device), m_mode(mode), m_buffer(kBufferSize) {
    if (!device || !(mode == load ? device->isReadable() : device->isWritable()))
        throw CArchiveException(mode == load ? "archive device is not open for reading"
                                             : "archive device is not open for writing");
    if (mode == load) {
        m_unread = m_buffer.data();
        m_loadTable.push_back(nullptr); // index 0: the null record
        if (!device->isSequential()) {
            m_deviceSize = device->size();
            m_devicePos = device->pos();
        }
    }
}

CArchive::~CArchive() {
    if (m_mode == store) {
        try {
            Flush();
        } catch (const CArchiveException&) {
            // A saver that needs to know calls Flush() itself.
        }
    } else if (m_device && m_deviceSize >= 0 && Buffered() > 0) {
        // Leave the device at the first byte this archive did not consume.
        m_device->seek(m_devicePos - Buffered());
    }
}

void CArchive::RequireLoading() const {
    if (m_mode != load)
        throw CArchiveException("reading from a storing archive");
}

void CArchive::RequireStoring() const {
    if (m_mode != store)
        throw CArchiveException("writing to a loading archive");
}

// ---- Reading

qint64 CArchive::Remaining() const {
    if (m_mode != load)
        return 0;
    if (m_deviceSize >= 0)
        return std::max<qint64>(0, m_deviceSize - m_devicePos) + Buffered();
    return Buffered() + m_device->bytesAvailable();
}

void CArchive::CheckCount(uint64_t count, qint64 minBytes) {
    RequireLoading();
    if (minBytes <= 0 || count == 0)
        return;
    if (count > uint64_t(std::numeric_limits<qint64>::max() / minBytes))
        ThrowEnd();
    const qint64 needed = qint64(count) * minBytes;
    if (m_deviceSize >= 0) {
        if (needed > Remaining())
            ThrowEnd();
    } else {
        FillAtLeast(needed);
    }
}

qint64 CArchive::ReadFromDevice(char* data, qint64 size) {
    for (;;) {
        const qint64 got = m_device->read(data, size);
        if (got > 0) {
            m_devicePos += got;
            return got;
        }
        if (got < 0 || m_deviceSize >= 0 || !m_device->waitForReadyRead(kReadWaitMs))
            return 0;
    }
}

// Makes at least size unread bytes buffered. The buffer grows only when it is
// full of bytes that arrived, so its size never follows a count on trust.
void CArchive::FillAtLeast(qint64 size) {
    if (Buffered() >= size)
        return;
    if (m_deviceSize >= 0 && size > Remaining())
        ThrowEnd();
    const qint64 buffered = Buffered();
    std::memmove(m_buffer.data(), m_unread + m_pos, size_t(buffered));
    m_pos = 0;
    m_end = buffered;
    while (m_end < size) {
        const auto capacity = qint64(m_buffer.size());
        if (m_end == capacity) {
            m_buffer.resize(size_t(std::min(size, capacity * 2)));
            m_unread = m_buffer.data();
        }
        const qint64 got = ReadFromDevice(m_buffer.data() + m_end, qint64(m_buffer.size()) - m_end);
        if (got <= 0)
            ThrowEnd();
        m_end += got;
    }
}

void CArchive::ReadSlow(void* data, qint64 size) {
    if (size < 0)
        throw CArchiveException("negative read size");
    RequireLoading();
    auto* out = static_cast<char*>(data);
    const qint64 fromBuffer = std::min(Buffered(), size);
    std::memcpy(out, m_unread + m_pos, size_t(fromBuffer));
    m_pos += fromBuffer;
    out += fromBuffer;
    size -= fromBuffer;
    if (size >= qint64(m_buffer.size())) {
        // Large blocks go straight from the device into the caller's memory.
        if (m_deviceSize >= 0 && size > Remaining())
            ThrowEnd();
        while (size > 0) {
            const qint64 got = ReadFromDevice(out, size);
            if (got <= 0)
                ThrowEnd();
            out += got;
            size -= got;
        }
        return;
    }
    FillAtLeast(size);
    std::memcpy(out, m_unread + m_pos, size_t(size));
    m_pos += size;
}

QByteArray CArchive::ReadBytes(qint64 size) {
    if (size < 0)
        throw CArchiveException("negative read size");
    CheckCount(uint64_t(size), 1);
    QByteArray bytes(size, Qt::Uninitialized);
    Read(bytes.data(), size);
    return bytes;
}

qint64 CArchive::ReadLength() {
    uint8_t byteLength = 0;
    *this >> byteLength;
    if (byteLength != kByteLengthEscape)
        return byteLength;
    uint16_t wordLength = 0;
    *this >> wordLength;
    if (wordLength == kUnicodeMarker)
        throw CArchiveException("UTF-16 string in an 8-bit archive");
    if (wordLength != kWordLengthEscape)
        return wordLength;
    uint32_t dwordLength = 0;
    *this >> dwordLength;
    return dwordLength;
}

QByteArray CArchive::ReadStringBytes() {
    return ReadBytes(ReadLength());
}

QByteArrayView CArchive::ReadStringView() {
    const qint64 length = ReadLength();
    FillAtLeast(length);
    const QByteArrayView bytes(m_unread + m_pos, length);
    m_pos += length;
    return bytes;
}

CArchive& CArchive::operator>>(QString& text) {
    const qint64 length = ReadLength();
    if (Buffered() >= length) {
        // Decoded straight from the buffer, without a copy.
        text = DecodeText(m_unread + m_pos, length);
        m_pos += length;
    } else {
        text = TextCodec::Decode(ReadBytes(length));
    }
    return *this;
}

uint32_t CArchive::ReadCount() {
    uint16_t wordCount = 0;
    *this >> wordCount;
    if (wordCount != kCountEscape)
        return wordCount;
    uint32_t count = 0;
    *this >> count;
    return count;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
    RequireLoading();
    uint16_t wordTag = 0;
    *this >> wordTag;
    const CRuntimeClass* runtimeClass = nullptr;
    if (wordTag == kNewClassTag) {
        runtimeClass = ReadNewClass();
    } else {
        uint32_t tag = 0;
        if (wordTag == kBigObjectTag)
            *this >> tag;
        else
            tag = (uint32_t(wordTag & kClassTag) << 16) | (wordTag & ~kClassTag);
        if (tag == kNullTag)
            return nullptr;
        if (!(tag & kBigClassTag))
            throw CArchiveException("reference to an earlier object (every object read has one owner)");
        runtimeClass = KnownClass(tag & ~kBigClassTag);
    }
    if (expected && runtimeClass != expected)
        throw CArchiveException(std::string("object of class ") + runtimeClass->m_lpszClassName + " where " +
                                expected->m_lpszClassName + " belongs");
    return ReadObjectData(runtimeClass);
}

const CRuntimeClass* CArchive::ReadNewClass() {
    uint16_t schema = 0;
    uint16_t nameLength = 0;
    *this >> schema >> nameLength;
    if (nameLength == 0 || nameLength >= kMaxClassName)
        throw CArchiveException("malformed class name in archive");
    char name[kMaxClassName];
    Read(name, nameLength);
    const QByteArray className(name, nameLength);
    const CRuntimeClass* runtimeClass = CClassRegistry::Find(className);
    if (!runtimeClass)
        throw CArchiveException("unknown class " + className.toStdString() + " in archive");
    if (runtimeClass->m_wSchema != schema)
        throw CArchiveException("class " + className.toStdString() + " stored with schema " + std::to_string(schema) +
                                ", expected " + std::to_string(runtimeClass->m_wSchema));
    NextIndex();
    m_loadTable.push_back(runtimeClass);
    return runtimeClass;
}

const CRuntimeClass* CArchive::KnownClass(uint32_t index) const {
    if (index == 0 || index >= m_loadTable.size() || !m_loadTable[index])
        throw CArchiveException("bad class index " + std::to_string(index) + " in archive");
    return m_loadTable[index];
}

CObject* CArchive::ReadObjectData(const CRuntimeClass* runtimeClass) {
    const DepthGuard depth(m_depth);
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    if (!object)
        throw CArchiveException(std::string("class ") + runtimeClass->m_lpszClassName + " cannot be created");
    NextIndex();
    m_loadTable.push_back(nullptr);
    object->Serialize(*this);
    return object.release();
}

uint32_t CArchive::NextIndex() {
    if (m_mapCount >= kMaxMapCount)
        throw CArchiveException("too many objects in one archive");
    return m_mapCount++;
}

// ---- Writing

void CArchive::Write(const void* data, qint64 size) {
    if (size < 0)
        throw CArchiveException("negative write size");
    if (m_mode == store && qint64(m_buffer.size()) - m_pos >= size) {
        std::memcpy(m_buffer.data() + m_pos, data, size_t(size));
        m_pos += size;
    } else {
        WriteSlow(data, size);
    }
}

void CArchive::WriteSlow(const void* data, qint64 size) {
    RequireStoring();
    FlushBuffer();
    if (size >= qint64(m_buffer.size())) {
        if (m_device->write(static_cast<const char*>(data), size) != size)
            throw CArchiveException("writing the archive failed");
        return;
    }
    std::memcpy(m_buffer.data(), data, size_t(size));
    m_pos = size;
}

void CArchive::FlushBuffer() {
    const qint64 pending = m_pos;
    m_pos = 0;
    if (pending > 0 && m_device->write(m_buffer.data(), pending) != pending)
        throw CArchiveException("writing the archive failed");
}

void CArchive::Flush() {
    if (m_mode != store)
        return;
    FlushBuffer();
    // Push the device's own buffer too, so that a full disk shows here.
    auto* file = qobject_cast<QFileDevice*>(m_device);
    if (file && !file->flush())
        throw CArchiveException("writing the archive failed: " + file->errorString().toStdString());
}

void CArchive::WriteLength(qint64 length) {
    if (length < kByteLengthEscape) {
        *this << uint8_t(length);
    } else if (length < kUnicodeMarker) {
        *this << kByteLengthEscape << uint16_t(length);
    } else {
        *this << kByteLengthEscape << kWordLengthEscape << uint32_t(length);
    }
}

void CArchive::WriteStringBytes(const QByteArray& bytes) {
    WriteLength(bytes.size());
    Write(bytes.constData(), bytes.size());
}

CArchive& CArchive::operator<<(const QString& text) {
    WriteStringBytes(TextCodec::Encode(text));
    return *this;
}

void CArchive::WriteCount(uint32_t count) {
    if (count < kCountEscape)
        *this << uint16_t(count);
    else
        *this << kCountEscape << count;
}

void CArchive::WriteTag(uint32_t index, bool isClass) {
    if (index < kBigObjectTag)
        *this << uint16_t(isClass ? (kClassTag | index) : index);
    else
        *this << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
}

void CArchive::WriteObject(const CObject* object) {
    RequireStoring();
    if (!object) {
        *this << kNullTag;
        return;
    }
    if (const auto known = m_storeMap.constFind(object); known != m_storeMap.cend()) {
        WriteTag(*known, false);
        return;
    }
    const CRuntimeClass* runtimeClass = object->GetRuntimeClass();
    if (const auto known = m_storeMap.constFind(runtimeClass); known != m_storeMap.cend()) {
        WriteTag(*known, true);
    } else {
        const auto nameLength = uint16_t(std::strlen(runtimeClass->m_lpszClassName));
        *this << kNewClassTag << runtimeClass->m_wSchema << nameLength;
        Write(runtimeClass->m_lpszClassName, nameLength);
        m_storeMap.insert(runtimeClass, NextIndex());
    }
    m_storeMap.insert(object, NextIndex());
    // Storing reads the object only; Serialize is one function for both ways.
    const_cast<CObject*>(object)->Serialize(*this);
}
