#pragma once

#include "common/Object.h"
#include "model/UserData.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The user list: the operators and the remembered login for the automatic
// login at start. Stored enciphered as a whole in userlist.dat; the plain
// form exists only in memory. Interface thread only.
class CUserGroup : public CObject {
    DECLARE_SERIAL(CUserGroup)

public:
    static constexpr uint32_t kMagic = 0xCCBBAA12;
    static constexpr uint32_t kVersion = 0x05092901;

    enum class LoadState {
        NotLoaded,
        Loaded,
        // No userlist.dat: a new installation with its first-run "admin".
        FirstRun,
        // userlist.dat could not be read (damaged, or enciphered under another
        // pass phrase) and was kept as userlist.dat.bad, or only that .bad
        // file is there. The list is empty and the automatic login is off,
        // so the login dialog comes up; the list is not saved in this state.
        Damaged,
    };

    // Reads userlist.dat of the program folder (or path).
    LoadState Load(const QString& path = QString());
    // Enciphers the list and replaces the file atomically (owner-only).
    // False when the file could not be written or the list is Damaged.
    bool Save(const QString& path = QString());
    LoadState GetLoadState() const { return m_loadState; }

    // The first user whose stored name and password, in login case, equal
    // the given ones byte for byte. The stored texts are not changed.
    CUserData* CheckLogin(const QString& name, const QString& password) const;
    // The login case: letters A-Z lower-cased, every other character kept.
    // The login dialog passes typed texts through it, and remembers the
    // matched user's name and password in this form.
    static QString ToLoginCase(const QString& text);

    // Removes and deletes the user; false when it is not in the list.
    bool RemoveUser(CUserData* user);

    void Serialize(CArchive& ar) override;

    uint32_t m_dwMagic = kMagic;
    uint32_t m_dwVersion = kVersion;
    int32_t m_bRemember = 0;
    QString m_strLastUser;
    QString m_strLastPassword;
    // The first user is the administrator.
    std::vector<std::unique_ptr<CUserData>> m_listUsers;

private:
    void Reset();
    void SetFirstRunList();

    LoadState m_loadState = LoadState::NotLoaded;
};

// The one list, created and loaded by the main window at start-up.
extern CUserGroup* g_pUserGroup;
