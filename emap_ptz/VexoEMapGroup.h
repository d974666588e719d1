#pragma once

#include "common/Object.h"
#include "emap_ptz/VexoEMapTerm.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

// The e-map model: the root maps of the map tree, stored in emaptree.cfg
// in the program folder. One instance per process (g_pEMapGroup), owned by
// the main window; interface thread only, no lock. It must be emptied or
// deleted while the device tree it was resolved against still exists, or
// resolved again after that tree was replaced.
class CVexoEMapGroup : public CObject {
    DECLARE_SERIAL(CVexoEMapGroup)

public:
    static constexpr uint32_t kMagic = 0xCCBBDDEE;
    static constexpr int32_t kVersion = 2;
    static constexpr const char* kFileName = "emaptree.cfg";

    CVexoEMapGroup() = default;
    CVexoEMapGroup(const CVexoEMapGroup&) = delete;
    CVexoEMapGroup& operator=(const CVexoEMapGroup&) = delete;

    // Magic, version, root maps; the root has no object record of its own.
    void Serialize(CArchive& ar) override;

    // Reads the file (emaptree.cfg in the program folder for an empty path)
    // and resolves it. A missing, short, foreign or damaged file empties
    // the model (magic and version reset) and writes it back; a damaged one
    // is first kept as <name>.bad. The maps are replaced only by a file
    // read whole. True when the file was read.
    bool Load(const QString& path = QString());
    // Writes the model atomically; false when that failed (the old file
    // then stays whole).
    bool Save(const QString& path = QString());

    // Binds every item of every map to the process tree, after clearing
    // every e-map slot of that tree. Items that do not bind stay, unbound.
    void ResolveDevices();

    // A new map with defaults, appended to the parent's sub-maps or, without
    // a parent, to the root maps.
    CVexoEMapTerm* AddMap(const QString& name, CVexoEMapTerm* parent);
    // Unlinks the map and deletes it with everything below it.
    void RemoveMap(const CVexoEMapTerm* map);

    // Searches visit the root maps in order; within a map its items, then
    // its sub-maps depth-first.
    bool HasDevice(int serverId, int type, int number) const;
    bool HasPreset(int serverId, int preset, int number) const;
    CVexoEMapDev* FindDevice(int serverId, int type, int number) const;
    // The preset items of that camera on the first map holding one; -1 when
    // no map holds one.
    int CountPresets(int serverId, int number) const;
    // The first item that matches, in search order; or null.
    CVexoEMapDev* FindItem(const std::function<bool(const CVexoEMapDev&)>& match) const;

    uint32_t m_dwMagic = kMagic;
    int32_t m_nVersion = kVersion;
    std::vector<std::unique_ptr<CVexoEMapTerm>> m_listMaps;

private:
    static QString FileName(const QString& path);
    bool ReadFrom(QIODevice& file);
    void Reset();
};

// The process-wide e-map model, owned by the main window.
extern CVexoEMapGroup* g_pEMapGroup;
