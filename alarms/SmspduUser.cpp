/*
 * Keeps the list of SMS receivers and the modem settings, and moves both to and from an archive.
 * Load runs through SafeFile into Serialize, which reads the settings and then appends the stored
 * receivers one by one; Save writes the same order back. The public receiver methods take m_lock
 * themselves and hand out copies, so a caller holds no reference into the list. m_highestId only
 * grows, which keeps the ids of deleted receivers from being given to new ones.
 */
#include "alarms/SmspduUser.h"

#include "common/Archive.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"

#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>

CSmspduUser* g_pSmsUsers = nullptr;

CSmspduUser::CSmspduUser() = default;

CSmspduUser::~CSmspduUser() = default;

CSmspduUser& CSmspduUser::operator=(const CSmspduUser& other) {
    // Taking the same mutex twice in one scoped_lock is not allowed, so self-assignment leaves
    // first.
    if (this == &other)
        return *this;
    std::scoped_lock lock(m_lock, other.m_lock);
    m_users = other.m_users;
    // The larger mark is kept, so ids this book gave out before the copy are not given again.
    m_highestId = std::max(m_highestId, other.m_highestId);
    m_nResend = other.m_nResend;
    m_nSendInterval = other.m_nSendInterval;
    m_nBaudRate = other.m_nBaudRate;
    m_nStopBits = other.m_nStopBits;
    m_nDataBits = other.m_nDataBits;
    m_nParity = other.m_nParity;
    m_nComPort = other.m_nComPort;
    return *this;
}

QString CSmspduUser::DefaultPath(const QString& path) {
    return path.isEmpty() ? CProgramFolder::File(QStringLiteral("PhoneUser.dat")) : path;
}

void CSmspduUser::Load(const QString& path) {
    const QString fileName = DefaultPath(path);
    SafeFile::Load(fileName, [this](QIODevice& file) {
        try {
            CArchive ar(&file, CArchive::load);
            Serialize(ar);
            return true;
        } catch (const CArchiveException&) {
            return false; // what was read before the damage stays
        }
    });
}

bool CSmspduUser::Save(const QString& path) const {
    return SafeFile::Save(
        DefaultPath(path),
        [this](QIODevice& file) {
            try {
                CArchive ar(&file, CArchive::store);
                StoreSettings(ar);
                StoreUsers(ar);
                ar.Flush();
                return true;
            } catch (const CArchiveException&) {
                return false;
            }
        },
        true);
}

void CSmspduUser::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreSettings(ar);
        StoreUsers(ar);
    } else {
        LoadSettings(ar);
        LoadUsers(ar);
    }
}

void CSmspduUser::StoreSettings(CArchive& ar) const {
    ar << m_nResend << m_nSendInterval << m_nBaudRate << m_nStopBits << m_nDataBits << m_nParity << m_nComPort;
}

void CSmspduUser::LoadSettings(CArchive& ar) {
    // Must read in the order StoreSettings writes; the file holds no field names. Values go
    // straight into the members, so those read before a cut stay.
    ar >> m_nResend >> m_nSendInterval >> m_nBaudRate >> m_nStopBits >> m_nDataBits >> m_nParity >> m_nComPort;
}

void CSmspduUser::StoreUsers(CArchive& ar) const {
    // Held from the count to the last record, so that the count matches the records written even
    // while another thread adds or deletes.
    std::lock_guard lock(m_lock);
    ar << static_cast<int32_t>(m_users.size());
    for (const SMS_PHONE_USER& user : m_users) {
        ar.WriteStringBytes(QByteArray(user.name, qstrnlen(user.name, sizeof user.name)));
        ar.WriteStringBytes(QByteArray(user.phone, qstrnlen(user.phone, sizeof user.phone)));
        ar << user.id;
    }
}

// m_lock is not held here: AddUser takes it for each record, and the mutex is not recursive.
void CSmspduUser::LoadUsers(CArchive& ar) {
    int32_t count = 0;
    ar >> count;
    if (count < 0)
        throw CArchiveException("negative receiver count");
    // Each receiver is appended as soon as it is read: a cut keeps those
    // before it, and a count beyond the bytes ends at the cut.
    for (int32_t i = 0; i < count; ++i) {
        const QByteArray name = ar.ReadStringBytes();
        const QByteArray phone = ar.ReadStringBytes();
        int32_t id = 0;
        ar >> id;
        AddUser(id, name, phone);
    }
}

bool CSmspduUser::GetUserById(int32_t id, SMS_PHONE_USER* user) const {
    std::lock_guard lock(m_lock);
    for (const SMS_PHONE_USER& candidate : m_users) {
        if (candidate.id == id) {
            *user = candidate;
            return true;
        }
    }
    return false;
}

// Keeps the given id and does not look for the same phone or id, unlike the other overload; the
// mark rises to a larger id.
void CSmspduUser::AddUser(int32_t id, const QByteArray& name, const QByteArray& phone) {
    const SMS_PHONE_USER user = SmsPhoneUser::Make(id, name, phone);
    std::lock_guard lock(m_lock);
    m_users.push_back(user);
    m_highestId = std::max(m_highestId, id);
}

// The pointer leads into m_users and is valid only while the caller keeps the lock; qstrnlen stops
// at the field's end if no NUL is there.
const SMS_PHONE_USER* CSmspduUser::FindPhone(const QByteArray& phone) const {
    for (const SMS_PHONE_USER& user : m_users) {
        if (QByteArray(user.phone, qstrnlen(user.phone, sizeof user.phone)) == phone)
            return &user;
    }
    return nullptr;
}

bool CSmspduUser::AddUser(SMS_PHONE_USER& user, int32_t reservedAbove) {
    const QByteArray phone(user.phone, qstrnlen(user.phone, sizeof user.phone));
    std::lock_guard lock(m_lock);
    if (FindPhone(phone))
        return false;
    // Dropping the last three digits and adding 1000 puts the id above the floor: 2345 gives 2000
    // + 1000 + 0 to 999, so 3000 to 3999.
    const int32_t floor = std::max({m_highestId, reservedAbove, int32_t(0)});
    user.id = floor / 1000 * 1000 + 1000 + int32_t(QRandomGenerator::global()->bounded(1000));
    m_users.push_back(user);
    m_highestId = user.id;
    return true;
}

bool CSmspduUser::DeleteUser(int32_t id) {
    std::lock_guard lock(m_lock);
    const auto it = std::find_if(m_users.begin(), m_users.end(), [id](const SMS_PHONE_USER& u) { return u.id == id; });
    if (it == m_users.end())
        return false;
    m_users.erase(it);
    return true;
}

bool CSmspduUser::UpdateUser(int32_t id, const SMS_PHONE_USER& user) {
    std::lock_guard lock(m_lock);
    for (SMS_PHONE_USER& entry : m_users) {
        if (entry.id == id) {
            std::copy(std::begin(user.name), std::end(user.name), std::begin(entry.name));
            std::copy(std::begin(user.phone), std::end(user.phone), std::begin(entry.phone));
            return true;
        }
    }
    return false;
}

bool CSmspduUser::FindUserByPhone(const QByteArray& phone, SMS_PHONE_USER* user) const {
    std::lock_guard lock(m_lock);
    const SMS_PHONE_USER* found = FindPhone(phone);
    // Copied before the lock goes, as a later change of the list could move the entry.
    if (found && user)
        *user = *found;
    return found != nullptr;
}

std::vector<SMS_PHONE_USER> CSmspduUser::Users() const {
    std::lock_guard lock(m_lock);
    return m_users;
}

int CSmspduUser::UserCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_users.size());
}
