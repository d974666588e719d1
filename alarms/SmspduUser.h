#pragma once

#include "model/SmsPhoneUser.h"

#include <QString>
#include <cstdint>
#include <mutex>
#include <vector>

class CArchive;

// The receivers of SMS alarms and the GSM modem's settings, stored in
// PhoneUser.dat of the program folder (archive form, no magic number):
// the seven settings as int32, the receiver count, then name, phone (archive
// strings) and id of each receiver.
// Threads: the receivers are read and changed under the object's lock
// (alarm threads look them up); the settings belong to the interface thread.
class CSmspduUser {
public:
    CSmspduUser();
    virtual ~CSmspduUser();
    CSmspduUser(const CSmspduUser&) = delete;
    CSmspduUser& operator=(const CSmspduUser&) = delete;

    // Reads the file of the program folder (or path) and appends its
    // receivers. A missing file changes nothing. A damaged one (cut short,
    // a count beyond its bytes) keeps what was read before the damage, is
    // kept aside as <name>.bad and is written again with what was read.
    void Load(const QString& path = QString());
    // Saves atomically, readable by the owner only.
    bool Save(const QString& path = QString()) const;
    void Serialize(CArchive& ar);

    // Copies the first receiver with that id; false when there is none.
    bool GetUserById(int32_t id, SMS_PHONE_USER* user) const;
    // Appends a receiver; the texts are cut to their fields on a character
    // boundary.
    void AddUser(int32_t id, const QByteArray& name, const QByteArray& phone);
    int UserCount() const;

    // Modem settings.
    int32_t m_nResend = 1;
    int32_t m_nSendInterval = 1; // seconds
    int32_t m_nBaudRate = 9600;
    int32_t m_nStopBits = 0;     // 0 one, 1 one and a half, 2 two
    int32_t m_nDataBits = 8;
    int32_t m_nParity = 0;       // 0-4: none, odd, even, mark, space
    int32_t m_nComPort = 1;      // 1 = COM1

private:
    static QString DefaultPath(const QString& path);
    void StoreSettings(CArchive& ar) const;
    void LoadSettings(CArchive& ar);
    void StoreUsers(CArchive& ar) const;
    void LoadUsers(CArchive& ar);

    mutable std::mutex m_lock;
    std::vector<SMS_PHONE_USER> m_users;
};

// The one phone book, present while the phone-alarm feature is on.
extern CSmspduUser* g_pSmsUsers;
