/*
 * Runs the editor functions on a small device tree with one map and checks the outcome in the
 * items, in the cameras' back links and in the saved file. The fixture is built anew for every
 * test. A camera item has to be added before presets can be placed for it or deleted with it.
 * SavedItems saves the group and loads it into a second one, so its result covers writing and
 * reading together. The menu rule needs no tree and is tested on loose maps and items.
 */
#include "SiteTree.h"

#include "common/StaticInit.h"
#include "emap_ptz/EMapEditing.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "model/IVideoChannel.h"
#include "model/ModelSerialClasses.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "support/TempProgramFolder.h"

#include <QPoint>
#include <gtest/gtest.h>

// What the e-map editor does to the model, read back from emaptree.cfg
// after each step.

namespace {

using namespace EMapEditing;

// G: S7 (A ch0, B ch1, H ch2 hidden, N ch3 without a live object), 2 inputs.
class EMapEditingTest : public ::testing::Test {
protected:
    // The constructor runs once per test, so registering the class tables is repeated and has to
    // tolerate that. Channel 2 is hidden and channel 3 loses its channel object, which gives the
    // picker two different reasons to leave a camera out.
    EMapEditingTest()
    {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        StaticInit::RegisterSerialClasses(kEMapSerialClasses);
        m_server = m_site.AddServer(m_site.Root(), 7);
        m_server->m_nAlarmInputs = 2;
        m_site.AddCamera(m_server, 0, QStringLiteral("A"));
        m_site.AddCamera(m_server, 1, QStringLiteral("B"));
        m_site.AddCamera(m_server, 2, QStringLiteral("H"), true);
        m_site.AddCamera(m_server, 3, QStringLiteral("N"))->m_pChannel.reset();
        m_map = m_group.AddMap(QStringLiteral("M"), nullptr);
        m_map->m_strBitmap = QStringLiteral("C:\\maps\\m.bmp");
    }

    // Turns picker entries into text so that one comparison checks content and order; camera B on
    // channel 1 becomes "B=1".
    static QStringList Labels(const std::vector<PICK_ENTRY>& entries)
    {
        QStringList labels;
        for (const PICK_ENTRY& entry : entries)
            labels << QStringLiteral("%1=%2").arg(entry.label).arg(entry.number);
        return labels;
    }
    // The saved file read into a model of its own, as the next start reads it.
    QStringList SavedItems()
    {
        // Rewrites the file on each call. Only the root maps are walked, so an item on a sub-map
        // does not appear in the result. An item reads as type:number:preset:name, with -1 where
        // it has no preset.
        EXPECT_TRUE(m_group.Save());
        CVexoEMapGroup read;
        EXPECT_TRUE(read.Load());
        QStringList items;
        for (const auto& map : read.m_listMaps)
            for (const auto& item : map->m_listDevices)
                items << QStringLiteral("%1:%2:%3:%4").arg(item->m_nType).arg(item->m_nNumber).arg(item->m_nPreset)
                             .arg(item->m_strName);
        return items;
    }

    // Members are destroyed in reverse order, so the group and its items go while the cameras they
    // link to still exist. Keep m_group below m_site; m_map points into m_group, which owns it.
    TempProgramFolder m_folder;
    SiteTree m_site;
    CVexoEMapGroup m_group;
    CTermServer* m_server = nullptr;
    CVexoEMapTerm* m_map = nullptr;
};

TEST(EMapMenu, CommandsOfferedOverTheSelection)
{
    // The commands are compared as vectors, so their order counts too. Without a map or an item
    // the empty flag decides: an empty tree offers adding a map, a filled one offers nothing.
    CVexoEMapTerm bare;
    CVexoEMapTerm pictured;
    pictured.m_strBitmap = QStringLiteral("m.bmp");
    CVexoEMapDev camera;
    CVexoEMapDev input;
    input.m_nType = CVexoEMapDev::kAlarmInput;
    const struct {
        const char* rule;
        bool empty;
        const CVexoEMapTerm* map;
        const CVexoEMapDev* item;
        std::vector<int> commands;
    } cases[] = {
        {"empty tree: add map only", true, nullptr, nullptr, {kAddMap}},
        {"map without picture: load it", false, &bare, nullptr, {kAddMap, kDeleteMap, kRename, kLoadBitmap}},
        {"map with picture: sub-maps, devices and another picture", false, &pictured, nullptr,
         {kAddMap, kDeleteMap, kRename, kLoadBitmap, kAddSubMap, kAddCameras, kAddInputs, kAddOutputs}},
        {"camera: presets, no rename", false, nullptr, &camera, {kAddPreset, kDeleteDevice}},
        {"other item: rename", false, nullptr, &input, {kRename, kDeleteDevice}},
        {"nothing selected", false, nullptr, nullptr, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuCommands(c.empty, c.map, c.item), c.commands) << c.rule;
}

// The picker offers what is on no map yet: shown cameras with a live object,
// the server's own inputs, the four outputs.
TEST_F(EMapEditingTest, PickerListsDevicesOnNoMap)
{
    EXPECT_EQ(Labels(Pickable(*m_server, CVexoEMapDev::kCamera, m_group)), QStringList({"A=0", "B=1"}));
    EXPECT_EQ(Labels(Pickable(*m_server, CVexoEMapDev::kAlarmInput, m_group)),
              QStringList({"报警探头1=0", "报警探头2=1"}));
    EXPECT_EQ(Pickable(*m_server, CVexoEMapDev::kAlarmOutput, m_group).size(), 4u);

    // A device leaves the picker list of its own type only: camera 1 is placed, yet input 1 must
    // stay on offer, so matching by number alone would fail.
    AddDevice(*m_map, *m_server, 1, CVexoEMapDev::kCamera);
    AddDevice(*m_map, *m_server, 0, CVexoEMapDev::kAlarmInput);
    EXPECT_EQ(Labels(Pickable(*m_server, CVexoEMapDev::kCamera, m_group)), QStringList({"A=0"}));
    EXPECT_EQ(Labels(Pickable(*m_server, CVexoEMapDev::kAlarmInput, m_group)), QStringList({"报警探头2=1"}));
}

// Added items are bound, named and at 0, 0, and the file keeps them.
TEST_F(EMapEditingTest, AddedDevicesAreBoundAndSaved)
{
    CVexoEMapDev* camera = AddDevice(*m_map, *m_server, 1, CVexoEMapDev::kCamera);
    CVexoEMapDev* output = AddDevice(*m_map, *m_server, 3, CVexoEMapDev::kAlarmOutput);
    EXPECT_TRUE(camera->IsBound());
    EXPECT_EQ(camera->m_strDisplay, QStringLiteral("G:S7:B"));
    EXPECT_EQ(m_site.Camera(7, 1)->m_pEMapItem, camera);
    EXPECT_EQ(output->m_strDisplay, QStringLiteral("G:S7:报警输出4"));
    // The output was added for the server, yet its item is reached through camera 0. The slot
    // index is the zero-based number 3, while the label counts from one and reads 4.
    EXPECT_EQ(m_site.Camera(7, 0)->m_pEMapOutputs[3], output);
    EXPECT_EQ(QPoint(camera->m_nX, camera->m_nY), QPoint(0, 0));
    EXPECT_EQ(SavedItems(), QStringList({"1:1:-1:B", "4:3:-1:报警输出4"}));
}

// Placing: a preset stored again adds no second item; the 31st preset of a
// camera is refused before the camera is asked.
TEST_F(EMapEditingTest, PresetsArePlacedOnceAndAtMostThirty)
{
    CVexoEMapDev* camera = AddDevice(*m_map, *m_server, 0, CVexoEMapDev::kCamera);
    CVexoEMapDev* placed = nullptr;
    EXPECT_EQ(PlacePreset(m_group, *camera, 5, &placed), PlaceResult::kPlaced);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->m_strDisplay, QStringLiteral("G:S7:A:预置点_5"));
    EXPECT_EQ(placed->m_pOwner, m_map);
    CVexoEMapDev* again = nullptr;
    EXPECT_EQ(PlacePreset(m_group, *camera, 5, &again), PlaceResult::kStoredAgain);
    EXPECT_EQ(again, nullptr);
    EXPECT_TRUE(Stores(PlaceResult::kStoredAgain));
    EXPECT_EQ(SavedItems(), QStringList({"1:0:-1:A", "5:0:5:预置点_5"}));

    // Preset 5 is already placed, so the 29 numbers from 100 to 128 fill the limit of 30 exactly
    // and 200 is the 31st.
    for (int preset = 100; preset < 129; ++preset)
        ASSERT_EQ(PlacePreset(m_group, *camera, preset, nullptr), PlaceResult::kPlaced);
    EXPECT_EQ(m_group.CountPresets(7, 0), 30);
    EXPECT_EQ(PlacePreset(m_group, *camera, 200, nullptr), PlaceResult::kTooMany);
    EXPECT_FALSE(Stores(PlaceResult::kTooMany));
    EXPECT_EQ(m_group.CountPresets(7, 0), 30);
}

// Deleting a camera item takes its presets with it, each announced before
// it goes, and clears the camera's back link; other items stay.
TEST_F(EMapEditingTest, DeletingACameraTakesItsPresets)
{
    CVexoEMapTerm* sub = m_group.AddMap(QStringLiteral("S"), m_map);
    CVexoEMapDev* camera = AddDevice(*m_map, *m_server, 0, CVexoEMapDev::kCamera);
    CVexoEMapDev* other = AddDevice(*sub, *m_server, 1, CVexoEMapDev::kCamera);
    PlacePreset(m_group, *camera, 1, nullptr);
    PlacePreset(m_group, *camera, 2, nullptr);
    // Preset 1 now exists for both cameras, so the deletion has to match the camera as well as the
    // preset number.
    PlacePreset(m_group, *other, 1, nullptr);
    QStringList gone;
    DeleteDevice(m_group, *camera, [&gone](CVexoEMapDev& item) {
        gone << QStringLiteral("%1:%2").arg(item.m_nType).arg(item.m_nPreset);
    });
    EXPECT_EQ(gone, QStringList({"5:1", "5:2", "1:-1"}));
    EXPECT_EQ(m_site.Camera(7, 0)->m_pEMapItem, nullptr);
    EXPECT_TRUE(m_map->m_listDevices.empty());
    EXPECT_EQ(sub->m_listDevices.size(), 2u);
    EXPECT_TRUE(m_group.HasPreset(7, 1, 1));
    EXPECT_EQ(SavedItems(), QStringList()) << "the root map holds nothing now";
    // SavedItems does not descend into sub-maps, so the file is read once more to see that the
    // other camera and its preset survived below the root map.
    EXPECT_TRUE(m_group.Save());
    CVexoEMapGroup read;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.m_listMaps[0]->m_listSubMaps[0]->m_listDevices.size(), 2u);
}

} // namespace
