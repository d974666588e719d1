/*
 * Keeps the server address book in memory and moves it to and from its file as fixed 148-byte
 * records. Load cuts the file into records through RecordOf, Save joins them again through
 * BytesOf, and both walk the same field table so the two directions agree on the layout. Replace
 * and Remove touch only the memory copy until Save is called.
 */
#include "config/ServerAddressBook.h"

#include "common/ProgramFolder.h"
#include "common/SafeFile.h"

#include <QIODevice>
#include <QtEndian>
#include <array>
#include <cstring>
#include <utility>

namespace {
constexpr qint64 kRecordBytes = sizeof(SERVER_ADDR_INFO);

// The text fields in their stored order, with their sizes.
template <class Record> auto TextFields(Record& record)
{
    // Each pair holds a pointer into the record passed in, so writing through it fills that
    // record. The template lets BytesOf use the same table on a const record.
    return std::array{std::pair{record.szName, SERVER_ADDR_INFO::kNameSize},
                      std::pair{record.szAddress, SERVER_ADDR_INFO::kAddressSize},
                      std::pair{record.szUser, SERVER_ADDR_INFO::kUserSize},
                      std::pair{record.szPassword, SERVER_ADDR_INFO::kPasswordSize}};
}

SERVER_ADDR_INFO RecordOf(const char* bytes)
{
    SERVER_ADDR_INFO record;
    for (auto [field, size] : TextFields(record)) {
        std::memcpy(field, bytes, size_t(size));
        bytes += size;
    }
    // The four texts have moved the pointer on by 40 + 40 + 32 + 32 = 144 bytes, which leaves it
    // at the port.
    record.nPort = qFromLittleEndian<int32_t>(bytes);
    return record;
}

QByteArray BytesOf(const SERVER_ADDR_INFO& record)
{
    QByteArray bytes;
    for (auto [field, size] : TextFields(record))
        bytes.append(field, size);
    char port[sizeof(int32_t)];
    qToLittleEndian<int32_t>(record.nPort, port);
    return bytes.append(port, sizeof port);
}
} // namespace

QString CServerAddressBook::Path()
{
    return CProgramFolder::File(QString::fromLatin1(kFileName));
}

bool CServerAddressBook::Load()
{
    m_records.clear();
    m_strDamagedCopy.clear();
    const SafeFile::LoadResult result = SafeFile::Load(Path(), [this](QIODevice& file) {
        const QByteArray bytes = file.readAll();
        // Only whole records are taken: 300 bytes give records at 0 and 148, and the 4 bytes left
        // over make the check below report damage.
        for (qint64 at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes)
            m_records.push_back(RecordOf(bytes.constData() + at));
        return bytes.size() % kRecordBytes == 0;
    });
    if (result == SafeFile::LoadResult::Damaged)
        m_strDamagedCopy = Path() + QStringLiteral(".bad");
    // Results other than Damaged count as success, so a book left empty by a missing file can
    // still be saved.
    return result != SafeFile::LoadResult::Damaged;
}

bool CServerAddressBook::Save() const
{
    QByteArray bytes;
    bytes.reserve(int(m_records.size() * kRecordBytes));
    for (const SERVER_ADDR_INFO& record : m_records)
        bytes.append(BytesOf(record));
    return SafeFile::SaveBytes(Path(), bytes, true);
}

void CServerAddressBook::Replace(int index, const SERVER_ADDR_INFO& record)
{
    if (index >= 0 && index < int(m_records.size()))
        m_records[size_t(index)] = record;
}

void CServerAddressBook::Remove(int index)
{
    if (index >= 0 && index < int(m_records.size()))
        m_records.erase(m_records.begin() + index);
}
