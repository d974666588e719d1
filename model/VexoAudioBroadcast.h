#pragma once

#include "common/Object.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CTermServer;

// A named group of servers that are spoken to together.
struct AUDIOBROADCAST_GROUP {
    // Appends the server's id and the server; false for null or an id
    // already present.
    bool AddServer(CTermServer* server);
    bool HasServer(int serverId) const;
    // Binds every id to its server of the device tree (g_pRecGroup); ids
    // whose server no longer exists are dropped.
    void ResolveServers();

    QString m_strName;                    // unique within the model (exact comparison)
    std::vector<uint32_t> m_arrIds;       // m_nId of each server, in the order added
    std::vector<CTermServer*> m_arrServers; // the server of each id; not stored
    bool m_bActive = false;               // being broadcast; kept by the broadcast dialog, not stored
};

// Every broadcast group, stored in broadcast.cfg. Changed on the interface
// thread.
class CVexoAudioBroadcast : public CObject {
    DECLARE_SERIAL(CVexoAudioBroadcast)

public:
    static constexpr uint32_t kMagic = 0x78F0B589;
    static constexpr int32_t kVersion = 1;

    CVexoAudioBroadcast() = default;
    CVexoAudioBroadcast(const CVexoAudioBroadcast&) = delete;
    CVexoAudioBroadcast& operator=(const CVexoAudioBroadcast&) = delete;

    // Magic, version, group count, then per group its name, server count
    // and server ids.
    void Serialize(CArchive& ar) override;

    // Takes the record over and appends it; false (the caller keeps it) for
    // null or a name already in use.
    bool AddGroup(AUDIOBROADCAST_GROUP* group);
    // Removes and deletes the first group that is the record or carries its
    // name; false when there is none.
    bool RemoveGroup(const AUDIOBROADCAST_GROUP* group);
    bool HasGroupName(const QString& name) const;
    // False for null arguments or a server already in the group.
    bool AddServerToGroup(CTermServer* server, AUDIOBROADCAST_GROUP* group);
    // Removes the server's id and server; false for null arguments or a
    // server not in the group.
    bool RemoveServerFromGroup(const CTermServer* server, AUDIOBROADCAST_GROUP* group);
    // Binds every group to the device tree; groups left without server stay.
    void ResolveServers();

    // Reads broadcast.cfg (or path) and binds it. A missing or damaged file
    // gives false and leaves the groups as they were; a damaged broadcast.cfg
    // is kept as broadcast.cfg.bad, a damaged file at path is left as it is.
    bool Load(const QString& path = QString());
    // Writes broadcast.cfg (or path) atomically; false when that failed.
    bool Save(const QString& path = QString());

    uint32_t m_dwMagic = kMagic;
    int32_t m_dwVersion = kVersion;
    std::vector<std::unique_ptr<AUDIOBROADCAST_GROUP>> m_arrGroups;

private:
    static QString FileName(const QString& path);
};

// The one broadcast model, owned by the main window.
extern CVexoAudioBroadcast* g_pAudioBroadcast;
