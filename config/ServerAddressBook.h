#pragma once

#include "config/ServerAddrInfo.h"

#include <QString>
#include <vector>

// The address book of servers outside the device tree: serverinfo.dat in
// the program folder, whole records in list order without a header. A file
// that cannot be read whole is kept aside (serverinfo.dat.bad) with the
// records read before the fault kept in the book, so that no save writes
// fewer records over it. Saves are atomic and owner-only (the records hold
// passwords).
class CServerAddressBook {
public:
    static constexpr const char* kFileName = "serverinfo.dat";

    // True when the whole file was read (or there was none).
    bool Load();
    // The copy a damaged file was kept as; empty when none.
    QString DamagedCopy() const { return m_strDamagedCopy; }
    bool Save() const;

    const std::vector<SERVER_ADDR_INFO>& Records() const { return m_records; }
    void Add(const SERVER_ADDR_INFO& record) { m_records.push_back(record); }
    // Nothing for an index outside the book.
    void Replace(int index, const SERVER_ADDR_INFO& record);
    void Remove(int index);

private:
    static QString Path();

    std::vector<SERVER_ADDR_INFO> m_records;
    QString m_strDamagedCopy;
};
