#pragma once

#include "common/Object.h"

#include <QString>
#include <cstdint>

class CTermCamera;
class CTermServer;
class CVexoEMapTerm;

// One item placed on an e-map: a camera, an alarm input or output of a
// server, or a camera preset. Stored by server id and number; bound to the
// process device tree (g_pRecGroup) by Resolve, which also writes the
// item into the e-map slots of the cameras it belongs to. An item that does
// not bind stays as it is, unbound, and is saved unchanged.
class CVexoEMapDev : public CObject {
    DECLARE_SERIAL(CVexoEMapDev)

public:
    enum Type : int32_t { kCamera = 1, kAlarmInput = 3, kAlarmOutput = 4, kPreset = 5 };

    CVexoEMapDev() = default;
    // Clears the slots that point to this item.
    ~CVexoEMapDev() override;
    CVexoEMapDev(const CVexoEMapDev&) = delete;
    CVexoEMapDev& operator=(const CVexoEMapDev&) = delete;

    // Type, x, y, width, height, name, server id, number, preset.
    void Serialize(CArchive& ar) override;

    // Takes back the item's links, then binds it to the process tree and
    // writes them anew; true when it is bound. Unbound: no server, the
    // display text is the name.
    bool Resolve();
    bool IsBound() const { return m_pServer != nullptr; }
    // Removes this item from every e-map slot of the process tree that
    // holds it.
    void ClearBackLinks() const;

    int32_t m_nType = kCamera;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 80;
    int32_t m_nHeight = 60;
    QString m_strName;
    int32_t m_nServerId = 0;
    int32_t m_nNumber = 0; // camera channel, input 0-15 or output 0-3
    int32_t m_nPreset = -1;

    // Run time, not stored.
    QString m_strDisplay;
    CVexoEMapTerm* m_pOwner = nullptr;
    CTermServer* m_pServer = nullptr;
    int32_t m_nAlarmState = 0;

private:
    void Unbind();
    bool BindCamera(CTermServer& server, const QString& path, bool preset);
    bool BindServerSlot(CTermServer& server, const QString& path);
};
