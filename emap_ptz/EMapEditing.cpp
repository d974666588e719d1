/*
 * Applies the editor's changes to the map model and works out what may be offered. Pickable
 * filters out devices the group already holds, and AddDevice turns a number from that list into an
 * item without testing for duplicates itself, so the list must be current. PlacePreset and
 * DeleteDevice keep presets together with their camera. Maps own their items through unique
 * pointers; returned pointers are borrowed.
 */
#include "emap_ptz/EMapEditing.h"

#include "common/Lang.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"

#include <algorithm>

namespace EMapEditing {

namespace {
constexpr unsigned kInputName = 236;
constexpr unsigned kOutputName = 237;
constexpr unsigned kPresetName = 461;
constexpr int kOutputs = 4;
constexpr int kPresetsPerCamera = 30;

// Numbers count from 0 in the model and from 1 in the text, so input 0 is formatted with 1. Other
// types get an empty name.
QString DeviceName(int type, int number)
{
    if (type == CVexoEMapDev::kAlarmInput)
        return FormatLangString(kInputName, number + 1);
    if (type == CVexoEMapDev::kAlarmOutput)
        return FormatLangString(kOutputName, number + 1);
    return {};
}

// A preset item stores its camera's number in m_nNumber and its own in m_nPreset, so server id and
// number identify the camera.
bool IsPresetOf(const CVexoEMapDev& candidate, const CVexoEMapDev& camera)
{
    return candidate.m_nType == CVexoEMapDev::kPreset && candidate.m_nServerId == camera.m_nServerId &&
           candidate.m_nNumber == camera.m_nNumber;
}
} // namespace

std::vector<int> MenuCommands(bool treeEmpty, const CVexoEMapTerm* map, const CVexoEMapDev* item)
{
    // The tests are in order of precedence: an empty tree outranks a map, and a map outranks an
    // item if both are passed.
    if (treeEmpty)
        return {kAddMap};
    if (map) {
        std::vector<int> commands{kAddMap, kDeleteMap, kRename, kLoadBitmap};
        if (!map->m_strBitmap.isEmpty())
            commands.insert(commands.end(), {kAddSubMap, kAddCameras, kAddInputs, kAddOutputs});
        return commands;
    }
    if (item)
        return {item->m_nType == CVexoEMapDev::kCamera ? kAddPreset : kRename, kDeleteDevice};
    return {};
}

std::vector<PICK_ENTRY> Pickable(const CTermServer& server, int type, const CVexoEMapGroup& group)
{
    std::vector<PICK_ENTRY> entries;
    const auto offer = [&](const QString& label, int number) {
        if (!group.HasDevice(server.m_nId, type, number))
            entries.push_back({label, number});
    };
    if (type == CVexoEMapDev::kCamera) {
        for (size_t p = 0; p < server.m_listCameras.size(); ++p) {
            const CTermCamera& camera = *server.m_listCameras[p];
            // Skipped cameras still count in p. With the second of three cameras disabled, the
            // numbers offered are 0 and 2.
            if (camera.m_bDisabled == 0 && (camera.m_pChannel || camera.m_pStream))
                offer(camera.m_strName, static_cast<int>(p));
        }
    } else if (type == CVexoEMapDev::kAlarmInput) {
        for (int n = 0; n < std::min<int>(server.m_nAlarmInputs, CTermCamera::kInputs); ++n)
            offer(DeviceName(type, n), n);
    } else if (type == CVexoEMapDev::kAlarmOutput) {
        for (int n = 0; n < kOutputs; ++n)
            offer(DeviceName(type, n), n);
    }
    return entries;
}

CVexoEMapDev* AddDevice(CVexoEMapTerm& map, const CTermServer& server, int number, int type)
{
    auto item = std::make_unique<CVexoEMapDev>();
    item->m_nServerId = server.m_nId;
    item->m_pOwner = &map;
    item->m_nType = type;
    item->m_nNumber = number;
    item->m_strName = DeviceName(type, number);
    // Resolve takes no arguments, so the fields that identify the device must be set before it is
    // called.
    item->Resolve();
    // The pointer refers to the heap object, not to the vector slot, so it stays valid when the
    // list grows.
    return map.m_listDevices.emplace_back(std::move(item)).get();
}

PlaceResult PlacePreset(const CVexoEMapGroup& group, const CVexoEMapDev& camera, int preset, CVexoEMapDev** placed)
{
    // Tested before the duplicate check, so at 30 items even a preset that already has one gives
    // kTooMany, and Stores then says no.
    if (group.CountPresets(camera.m_nServerId, camera.m_nNumber) >= kPresetsPerCamera)
        return PlaceResult::kTooMany;
    // A camera item without an owning map gives the same result as a duplicate, as there is no
    // list to add to. In either case placed is left untouched.
    if (group.HasPreset(camera.m_nServerId, preset, camera.m_nNumber) || !camera.m_pOwner)
        return PlaceResult::kStoredAgain;
    auto item = std::make_unique<CVexoEMapDev>();
    item->m_nType = CVexoEMapDev::kPreset;
    item->m_nServerId = camera.m_nServerId;
    item->m_nNumber = camera.m_nNumber;
    item->m_nPreset = preset;
    item->m_pOwner = camera.m_pOwner;
    item->m_strName = GetLangString(kPresetName) + QString::number(preset);
    item->Resolve();
    CVexoEMapDev* added = camera.m_pOwner->m_listDevices.emplace_back(std::move(item)).get();
    if (placed)
        *placed = added;
    return PlaceResult::kPlaced;
}

bool Stores(PlaceResult result) { return result != PlaceResult::kTooMany; }

void DeleteDevice(CVexoEMapGroup& group, CVexoEMapDev& item, const std::function<void(CVexoEMapDev&)>& gone)
{
    if (item.m_nType == CVexoEMapDev::kCamera) {
        // Each removal changes the list being searched, so the search starts again until no preset
        // of this camera is left. The camera goes last because the comparison still reads it.
        while (CVexoEMapDev* preset = group.FindItem([&item](const CVexoEMapDev& candidate) {
                   return IsPresetOf(candidate, item);
               })) {
            gone(*preset);
            preset->m_pOwner->RemoveDevice(preset);
        }
    }
    // Told first, while the reference is still valid; the item must not be used after
    // RemoveDevice.
    gone(item);
    item.m_pOwner->RemoveDevice(&item);
}

} // namespace EMapEditing
