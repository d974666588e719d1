/*
 * Loads, saves and searches the user list. Load deciphers the file, checks its magic and lets
 * Serialize fill the members; Save runs the same Serialize into memory and enciphers the result.
 * The outcome of Load stays in m_loadState, which later decides whether Save may write. Reset and
 * SetFirstRunList supply the contents when no list was read.
 */
#include "model/UserGroup.h"

#include "common/Archive.h"
#include "common/FileCipher.h"
#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"
#include "common/TextCodec.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

IMPLEMENT_SERIAL(CUserGroup, 0)

CUserGroup* g_pUserGroup = nullptr;

namespace {

QString DefaultPath(const QString& path) {
    return path.isEmpty() ? CProgramFolder::File(QStringLiteral("userlist.dat")) : path;
}

// The size test comes first because four bytes are read from the start. The magic is stored low
// byte first, so a valid plain text begins with 12 AA BB CC.
bool StartsWithMagic(const QByteArray& plain) {
    return plain.size() >= 4 && qFromLittleEndian<uint32_t>(plain.constData()) == CUserGroup::kMagic;
}

} // namespace

CUserGroup::LoadState CUserGroup::Load(const QString& path) {
    const QString fileName = DefaultPath(path);
    const SafeFile::LoadResult result = SafeFile::Load(fileName, [this](QIODevice& file) {
        QByteArray plain = DecipherBytes(file.readAll());
        // Bytes deciphered under the wrong pass phrase are stopped here, before Serialize could
        // take them for lengths and counts.
        if (!StartsWithMagic(plain))
            return false;
        QBuffer buffer(&plain);
        buffer.open(QIODevice::ReadOnly);
        CArchive ar(&buffer, CArchive::load);
        Serialize(ar);
        return true;
    });
    if (result == SafeFile::LoadResult::Loaded) {
        m_loadState = LoadState::Loaded;
    } else if (result == SafeFile::LoadResult::Missing && !SafeFile::HasDamagedCopy(fileName)) {
        SetFirstRunList();
        m_loadState = LoadState::FirstRun;
    } else {
        // A list that cannot be read never becomes a made-up administrator,
        // not even at the next start, when only its .bad copy is left.
        Reset();
        m_loadState = LoadState::Damaged;
    }
    return m_loadState;
}

// A Damaged list is empty, so writing it would replace the users with nothing. The other states,
// NotLoaded included, may be saved.
bool CUserGroup::Save(const QString& path) {
    if (m_loadState == LoadState::Damaged)
        return false;
    QByteArray plain;
    try {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        Serialize(ar);
        // Moves what the archive still buffers into plain, which is enciphered right after this
        // block.
        ar.Flush();
    } catch (const CArchiveException&) {
        return false;
    }
    return SafeFile::SaveBytes(DefaultPath(path), EncipherBytes(plain), true);
}

// Only the stored texts are put into login case here; the caller must already have done so with
// its own. A stored "Admin" matches "admin" but not "Admin". The list keeps ownership of the
// returned user, so the pointer ends with RemoveUser or the next Load.
CUserData* CUserGroup::CheckLogin(const QString& name, const QString& password) const {
    const QByteArray nameBytes = TextCodec::Encode(name);
    const QByteArray passwordBytes = TextCodec::Encode(password);
    for (const auto& user : m_listUsers) {
        if (TextCodec::Encode(ToLoginCase(user->m_strName)) == nameBytes &&
            TextCodec::Encode(ToLoginCase(user->m_strPassword)) == passwordBytes)
            return user.get();
    }
    return nullptr;
}

QString CUserGroup::ToLoginCase(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        // Works on the code unit, 'A' (65) becoming 'a' (97), so the result does not depend on a
        // locale and a letter such as Ä stays as it is.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return result;
}

// Finds the user by address, not by name. On true the object is deleted and the caller's pointer
// must not be used again.
bool CUserGroup::RemoveUser(CUserData* user) {
    const auto found = std::find_if(m_listUsers.begin(), m_listUsers.end(),
                                    [user](const std::unique_ptr<CUserData>& entry) { return entry.get() == user; });
    if (found == m_listUsers.end())
        return false;
    m_listUsers.erase(found);
    return true;
}

void CUserGroup::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_dwMagic << m_dwVersion << m_bRemember << m_strLastUser << m_strLastPassword;
        ar.WriteObjectList(m_listUsers);
        return;
    }
    ar >> m_dwMagic >> m_dwVersion >> m_bRemember >> m_strLastUser >> m_strLastPassword;
    m_listUsers = ar.ReadObjectList<CUserData>();
    // CheckLogin dereferences the entries without a test, so a null one is refused here.
    if (std::find(m_listUsers.begin(), m_listUsers.end(), nullptr) != m_listUsers.end())
        throw CArchiveException("user list holds an empty entry");
}

// Also restores magic and version, since Serialize overwrites both with whatever a file holds.
// m_loadState is left to the caller.
void CUserGroup::Reset() {
    m_dwMagic = kMagic;
    m_dwVersion = kVersion;
    m_bRemember = 0;
    m_strLastUser.clear();
    m_strLastPassword.clear();
    m_listUsers.clear();
}

// A new installation: "admin" with every right and the configured first-run
// password, remembered for the automatic login unless configured otherwise.
void CUserGroup::SetFirstRunList() {
    const CIniFile ini(CProgramFolder::File(QStringLiteral("DefaultParam.ini")));
    const QString section = QStringLiteral("FIRSTRUN");
    const QString password = ini.GetString(section, QStringLiteral("PASSWORD"));
    Reset();
    m_strLastUser = QStringLiteral("admin");
    m_strLastPassword = password;
    // A missing AUTOLOGIN counts as 1, and any nonzero number is stored as 1.
    m_bRemember = ini.GetInt(section, QStringLiteral("AUTOLOGIN"), 1) != 0 ? 1 : 0;
    auto admin = std::make_unique<CUserData>();
    admin->m_strName = m_strLastUser;
    admin->m_strPassword = password;
    std::fill(std::begin(admin->m_nRight), std::end(admin->m_nRight), 1);
    m_listUsers.push_back(std::move(admin));
}
