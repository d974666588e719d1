/*
 * Binds a stored e-map item to the device tree and keeps the raw pointers that cameras hold back
 * to it. Resolve takes back the old links, looks up the server by id and lets the item's type
 * decide which slots to fill. The destructor takes the links back as well, so no slot found
 * through the item's present server id, type and number outlives it.
 */
#include "emap_ptz/VexoEMapDev.h"

#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "model/TreeArchiveFormat.h"

IMPLEMENT_SERIAL(CVexoEMapDev, 0)

namespace {
const QString kSeparator = QStringLiteral(":");

bool IsShown(const CTermCamera& camera) { return camera.m_bDisabled == 0; }

// Alarm inputs 0-15 and outputs 0-3 have a slot in each camera of their server.
bool HasServerSlot(int type, int number)
{
    if (type == CVexoEMapDev::kAlarmInput)
        return number >= 0 && number < CTermCamera::kInputs;
    if (type == CVexoEMapDev::kAlarmOutput)
        return number >= 0 && number < CTermCamera::kEMapOutputs;
    return false;
}

// The camera's slot for an item of that kind and number; null when it has none.
CVexoEMapDev** SlotOf(CTermCamera& camera, int type, int number)
{
    // A preset falls through to null: it names a camera but occupies none of its slots.
    if (type == CVexoEMapDev::kCamera)
        return &camera.m_pEMapItem;
    if (!HasServerSlot(type, number))
        return nullptr;
    return type == CVexoEMapDev::kAlarmInput ? &camera.m_pEMapInputs[number] : &camera.m_pEMapOutputs[number];
}
} // namespace

CVexoEMapDev::~CVexoEMapDev() { ClearBackLinks(); }

void CVexoEMapDev::Serialize(CArchive& ar)
{
    // The order of these calls is the file layout; loading and storing share it.
    Transfer(ar, m_nType);
    Transfer(ar, m_nX);
    Transfer(ar, m_nY);
    Transfer(ar, m_nWidth);
    Transfer(ar, m_nHeight);
    Transfer(ar, m_strName);
    Transfer(ar, m_nServerId);
    Transfer(ar, m_nNumber);
    Transfer(ar, m_nPreset);
}

void CVexoEMapDev::Unbind()
{
    m_pServer = nullptr;
    m_strDisplay = m_strName;
}

bool CVexoEMapDev::Resolve()
{
    // Must come before the new binding, and finds the slots by the current server id, type and
    // number. Links written under other values are out of its reach, so clear them before changing
    // those fields.
    ClearBackLinks();
    Unbind();
    CTermServer* server = g_pRecGroup ? g_pRecGroup->FindServerById(m_nServerId) : nullptr;
    if (!server)
        return false;
    const QString path = server->GetFullName();
    bool bound = false;
    switch (m_nType) {
    case kCamera: bound = BindCamera(*server, path, false); break;
    case kPreset: bound = BindCamera(*server, path, true); break;
    case kAlarmInput:
    case kAlarmOutput: bound = BindServerSlot(*server, path); break;
    default: break;
    }
    // Set only after a successful bind, because IsBound tests this pointer.
    if (bound)
        m_pServer = server;
    return bound;
}

bool CVexoEMapDev::BindCamera(CTermServer& server, const QString& path, bool preset)
{
    CTermCamera* camera = server.FindCamera(m_nNumber);
    if (!camera || !IsShown(*camera))
        return false;
    if (preset) {
        // The text reads server path, camera name and preset name, joined by colons.
        m_strDisplay = path + kSeparator + camera->m_strName + kSeparator + m_strName;
        return true;
    }
    // The camera's name overwrites the stored one, so the item still shows the last known name if
    // it fails to bind later, and a save writes that name.
    m_strName = camera->m_strName;
    m_strDisplay = path + kSeparator + m_strName;
    camera->m_pEMapItem = this;
    return true;
}

bool CVexoEMapDev::BindServerSlot(CTermServer& server, const QString& path)
{
    if (!HasServerSlot(m_nType, m_nNumber))
        return false;
    m_strDisplay = path + kSeparator + m_strName;
    // The item is written into every shown camera of the server. It counts as bound even when
    // there is none, since it belongs to the server.
    for (const auto& camera : server.m_listCameras) {
        if (IsShown(*camera))
            *SlotOf(*camera, m_nType, m_nNumber) = this;
    }
    return true;
}

void CVexoEMapDev::ClearBackLinks() const
{
    CTermServer* server = g_pRecGroup ? g_pRecGroup->FindServerById(m_nServerId) : nullptr;
    if (!server)
        return;
    for (const auto& camera : server->m_listCameras) {
        // Disabled cameras are visited too, as one may have been disabled after it was linked. The
        // comparison spares a slot that another item has taken since.
        CVexoEMapDev** slot = SlotOf(*camera, m_nType, m_nNumber);
        if (slot && *slot == this)
            *slot = nullptr;
    }
}
