#pragma once

#include <QString>

#include <functional>
#include <vector>

class CTermServer;
class CVexoEMapDev;
class CVexoEMapGroup;
class CVexoEMapTerm;

// What the e-map editor does to the model, free of its windows: the
// commands its context menu offers, the devices its picker lists, adding,
// placing presets and deleting. The model stays within its rules: one item
// per (server id, type, number) and one preset item per (server id,
// number, preset).
namespace EMapEditing {

enum Command : int {
    kAddMap = 32839,
    kAddSubMap = 32843,
    kAddCameras = 32840,
    kAddInputs = 32841,
    kAddOutputs = 32842,
    kAddPreset = 32867,
    kLoadBitmap = 32844,
    kDeleteDevice = 32845,
    kDeleteMap = 32846,
    kRename = 32849,
};

// The commands enabled over a tree item: on an empty tree only "add map";
// on a map always "load map" (so a picture that cannot be read can be
// replaced), and with a picture the sub-map and device commands too; on a
// camera item "add preset", on any other item "rename"; "delete" on both.
// No selection in a tree with items: none.
std::vector<int> MenuCommands(bool treeEmpty, const CVexoEMapTerm* map, const CVexoEMapDev* item);

struct PICK_ENTRY {
    QString label;
    int number = 0;
};
// The devices of that type of the server that are on no map yet: shown
// cameras with a channel or stream object (number = place in the server's
// list), alarm inputs 0 ... count - 1 (at most 16), alarm outputs 0-3.
std::vector<PICK_ENTRY> Pickable(const CTermServer& server, int type, const CVexoEMapGroup& group);

// A new item of that type for the server's device on the map, named (alarm
// inputs and outputs by number; a camera gets its name when it binds),
// bound and appended at 0, 0.
CVexoEMapDev* AddDevice(CVexoEMapTerm& map, const CTermServer& server, int number, int type);

enum class PlaceResult { kTooMany, kStoredAgain, kPlaced };
// The preset of the camera item: refused once the camera has 30 preset
// items; a preset that has an item already only needs storing again; else
// a new preset item ("预置点_" and the number) is put on the camera item's
// map beside it. placed receives the new item.
PlaceResult PlacePreset(const CVexoEMapGroup& group, const CVexoEMapDev& camera, int preset, CVexoEMapDev** placed);
// Whether the camera may be asked to store it (not for kTooMany).
bool Stores(PlaceResult result);

// Deletes the item, and with a camera item the preset items of that camera;
// before each goes, gone is told of it (so windows let go of it first).
void DeleteDevice(CVexoEMapGroup& group, CVexoEMapDev& item, const std::function<void(CVexoEMapDev&)>& gone);

} // namespace EMapEditing
