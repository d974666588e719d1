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
    // Takes the other book's receivers and settings, holding both locks.
    CSmspduUser& operator=(const CSmspduUser& other);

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
    // Appends a new receiver unless one has the same phone number (false).
    // Its id is written into user: the next thousand above both the largest
    // id this book ever held and reservedAbove (ids that others still name),
    // plus a random number below 1000.
    bool AddUser(SMS_PHONE_USER& user, int32_t reservedAbove = 0);
    bool DeleteUser(int32_t id);
    // Replaces name and phone of the receiver with that id; the id stays.
    bool UpdateUser(int32_t id, const SMS_PHONE_USER& user);
    // The receiver with exactly that number (code-page bytes), copied when
    // user is given.
    bool FindUserByPhone(const QByteArray& phone, SMS_PHONE_USER* user = nullptr) const;
    // The receivers in order, copied under the lock.
    std::vector<SMS_PHONE_USER> Users() const;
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

    const SMS_PHONE_USER* FindPhone(const QByteArray& phone) const; // under the lock

    mutable std::mutex m_lock;
    std::vector<SMS_PHONE_USER> m_users;
    int32_t m_highestId = 0; // of every receiver this book held
};

// The one phone book, present while the phone-alarm feature is on.
extern CSmspduUser* g_pSmsUsers;
