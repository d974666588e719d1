/*
 * Checks how items, which store only a type, a server id and numbers, are tied to the cameras and
 * servers of a device tree. Place puts raw items into a map, then ResolveDevices on the group or
 * Resolve on one item binds them, sets their display names and writes links into the cameras. The
 * tests change the tree or remove items and maps and look at both ends of these links. Resolving
 * has to be repeated after a change in the tree, since the items are not checked before that.
 * Searches and map pictures need no binding.
 */
#include "SiteTree.h"

#include "common/StaticInit.h"
#include "emap_ptz/EMapPicture.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "model/ModelSerialClasses.h"
#include "support/TempProgramFolder.h"

#include <QImage>
#include <gtest/gtest.h>

// Binding e-map items to the device tree, the back links in the cameras,
// the searches of the model and the map pictures.

namespace {

// G: S7 (A ch0, B ch1, H ch2 hidden); G/G2: S8 (C ch0).
class EMapResolve : public ::testing::Test {
protected:
    // S8 sits in a nested group, so its display names carry one more part than those of S7. Both
    // servers have a camera on channel 0, which shows whether the server id is compared too.
    EMapResolve()
    {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        StaticInit::RegisterSerialClasses(kEMapSerialClasses);
        CTermServer* s7 = m_site.AddServer(m_site.Root(), 7);
        m_site.AddCamera(s7, 0, QStringLiteral("A"));
        m_site.AddCamera(s7, 1, QStringLiteral("B"));
        m_site.AddCamera(s7, 2, QStringLiteral("H"), true);
        m_site.AddCamera(m_site.AddServer(m_site.AddGroup(m_site.Root(), QStringLiteral("G2")), 8), 0,
                         QStringLiteral("C"));
        m_map = m_group.AddMap(QStringLiteral("M"), nullptr);
    }

    // Appends the item as a loaded file would hold it, without owner, display name or links;
    // resolving fills those in. The map owns the item, and the returned pointer stays valid while
    // the list grows because the list holds pointers.
    CVexoEMapDev* Place(CVexoEMapTerm* map, int type, int serverId, int number, const QString& name = QString(),
                        int preset = -1)
    {
        auto item = std::make_unique<CVexoEMapDev>();
        item->m_nType = type;
        item->m_nServerId = serverId;
        item->m_nNumber = number;
        item->m_strName = name;
        item->m_nPreset = preset;
        return map->m_listDevices.emplace_back(std::move(item)).get();
    }
    CTermCamera& Cam(int serverId, int channel) { return *m_site.Camera(serverId, channel); }

    // Destruction runs upwards from the last member, so the group releases its items while the
    // cameras they are linked from still exist.
    TempProgramFolder m_folder;
    SiteTree m_site;
    CVexoEMapGroup m_group;
    CVexoEMapTerm* m_map = nullptr;
};

TEST_F(EMapResolve, CameraItemTakesTheCamerasNameAndBacklink)
{
    CVexoEMapTerm* sub = m_group.AddMap(QStringLiteral("sub"), m_map);
    // The stored name differs from the camera's on purpose: resolving has to replace it, not only
    // build the display name.
    CVexoEMapDev* item = Place(sub, CVexoEMapDev::kCamera, 8, 0, QStringLiteral("stale"));
    m_group.ResolveDevices();
    EXPECT_TRUE(item->IsBound());
    EXPECT_EQ(item->m_strDisplay, QStringLiteral("G:G2:S8:C"));
    EXPECT_EQ(item->m_strName, QStringLiteral("C"));
    EXPECT_EQ(Cam(8, 0).m_pEMapItem, item);
    EXPECT_EQ(item->m_pOwner, sub);
    EXPECT_EQ(sub->m_pParent, m_map);
    EXPECT_EQ(m_map->m_pParent, nullptr);

    // A rename in the device tree reaches the item and the file.
    Cam(8, 0).m_strName = QStringLiteral("南门");
    m_group.ResolveDevices();
    EXPECT_EQ(item->m_strDisplay, QStringLiteral("G:G2:S8:南门"));
    ASSERT_TRUE(m_group.Save());
    CVexoEMapGroup read;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.m_listMaps[0]->m_listSubMaps[0]->m_listDevices[0]->m_strName, QStringLiteral("南门"));
}

// Items whose server or camera is gone, whose camera is hidden or whose
// number has no slot stay in the model and in the file, unbound, writing no
// back link; the items beside them bind as before.
TEST_F(EMapResolve, ItemsThatDoNotBindStayUnboundAndAreSaved)
{
    // Inputs have 16 slots, 0 to 15, and outputs 4, 0 to 3, so 16 and 4 are the first numbers past
    // the end and -1 the one before the start. Type 2 lies between the known types and belongs to
    // none.
    const struct {
        const char* what;
        int type, serverId, number, preset;
    } cases[] = {
        {"camera not on the server", CVexoEMapDev::kCamera, 7, 9, -1},
        {"hidden camera", CVexoEMapDev::kCamera, 7, 2, -1},
        {"server gone", CVexoEMapDev::kCamera, 99, 0, -1},
        {"input 16", CVexoEMapDev::kAlarmInput, 7, 16, -1},
        {"input -1", CVexoEMapDev::kAlarmInput, 7, -1, -1},
        {"output 4", CVexoEMapDev::kAlarmOutput, 7, 4, -1},
        {"preset of a hidden camera", CVexoEMapDev::kPreset, 7, 2, 3},
        {"unknown type", 2, 7, 0, -1},
    };
    CVexoEMapDev* neighbour = Place(m_map, CVexoEMapDev::kCamera, 7, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The items of earlier turns stay in the map, so each resolve handles a growing mix of
        // unbound items next to the one that binds.
        CVexoEMapDev* item = Place(m_map, c.type, c.serverId, c.number, QStringLiteral("kept"), c.preset);
        m_group.ResolveDevices();
        EXPECT_FALSE(item->IsBound());
        // Without a camera or server there is no path to show, so the display name falls back to
        // the stored name alone.
        EXPECT_EQ(item->m_strDisplay, QStringLiteral("kept"));
        EXPECT_EQ(item->m_pOwner, m_map);
        EXPECT_TRUE(neighbour->IsBound());
        m_site.Tree().WalkCameras(CTermData::WalkOrder::ServersFirst, [&](CTermCamera& camera) {
            EXPECT_NE(camera.m_pEMapItem, item);
            EXPECT_EQ(std::count(std::begin(camera.m_pEMapInputs), std::end(camera.m_pEMapInputs), item), 0);
            EXPECT_EQ(std::count(std::begin(camera.m_pEMapOutputs), std::end(camera.m_pEMapOutputs), item), 0);
            return false;
        });
    }
    ASSERT_TRUE(m_group.Save());
    CVexoEMapGroup read;
    ASSERT_TRUE(read.Load());
    // The eight unbound items and the neighbour make nine; saving must not drop what could not be
    // bound.
    EXPECT_EQ(read.m_listMaps[0]->m_listDevices.size(), std::size(cases) + 1);
}

// An input or output item sits in its slot of every camera of its server
// that is shown; deleting it clears every one of them.
TEST_F(EMapResolve, AlarmItemsFillTheSlotOfEveryShownCameraOfTheirServer)
{
    CVexoEMapDev* input = Place(m_map, CVexoEMapDev::kAlarmInput, 7, 3, QStringLiteral("门磁"));
    CVexoEMapDev* output = Place(m_map, CVexoEMapDev::kAlarmOutput, 7, 1, QStringLiteral("警铃"));
    m_group.ResolveDevices();
    EXPECT_EQ(input->m_strDisplay, QStringLiteral("G:S7:门磁"));
    EXPECT_EQ(output->m_strName, QStringLiteral("警铃"));
    for (const int channel : {0, 1}) {
        EXPECT_EQ(Cam(7, channel).m_pEMapInputs[3], input);
        EXPECT_EQ(Cam(7, channel).m_pEMapOutputs[1], output);
    }
    // The hidden camera of the same server and the camera of the other server must both stay
    // without a link.
    EXPECT_EQ(Cam(7, 2).m_pEMapInputs[3], nullptr);
    EXPECT_EQ(Cam(8, 0).m_pEMapInputs[3], nullptr);

    // Removing destroys the items, so the pointers are not used afterwards; the camera slots are
    // checked against null instead.
    m_map->RemoveDevice(input);
    m_map->RemoveDevice(output);
    for (const int channel : {0, 1}) {
        EXPECT_EQ(Cam(7, channel).m_pEMapInputs[3], nullptr);
        EXPECT_EQ(Cam(7, channel).m_pEMapOutputs[1], nullptr);
    }
}

TEST_F(EMapResolve, PresetItemShowsCameraAndPresetNameAndDeletingTheModelClearsBacklinks)
{
    // The preset is placed before the camera item, so the camera is item 1 of the list. The preset
    // takes its camera name from the device tree, not from that item, and must not occupy the
    // camera's single back link, although both name server 7 and channel 0.
    CVexoEMapDev* preset = Place(m_map, CVexoEMapDev::kPreset, 7, 0, QStringLiteral("P1"), 4);
    Place(m_map, CVexoEMapDev::kCamera, 7, 0);
    m_group.ResolveDevices();
    EXPECT_EQ(preset->m_strDisplay, QStringLiteral("G:S7:A:P1"));
    EXPECT_EQ(Cam(7, 0).m_pEMapItem, m_map->m_listDevices[1].get());
    m_group.RemoveMap(m_map);
    EXPECT_TRUE(m_group.m_listMaps.empty());
    EXPECT_EQ(Cam(7, 0).m_pEMapItem, nullptr);
}

TEST_F(EMapResolve, CameraThatGoesAwayLeavesItsItemUnboundAfterTheNextResolve)
{
    CVexoEMapDev* item = Place(m_map, CVexoEMapDev::kCamera, 7, 1);
    m_group.ResolveDevices();
    ASSERT_TRUE(item->IsBound());
    Cam(7, 1).m_bDisabled = 1;
    m_group.ResolveDevices();
    EXPECT_FALSE(item->IsBound());
    EXPECT_EQ(Cam(7, 1).m_pEMapItem, nullptr);
    // Now the camera object itself is gone, not merely disabled. The item has to cope with an id
    // that leads nowhere and stays in the map.
    m_site.RemoveServer(7);
    m_group.ResolveDevices();
    EXPECT_FALSE(item->IsBound());
    EXPECT_EQ(m_map->m_listDevices.size(), 1u);
}

// Resolving one item again (as after an edit) takes back the links it wrote
// to a camera that is hidden now, whether the item still binds or not.
TEST_F(EMapResolve, ResolvingOneItemAgainDropsItsLinksToACameraNowHidden)
{
    const struct {
        const char* what;
        int type, number;
        bool bound;
        // A member pointer chooses the link to watch; null stands for input slot 3, which is an
        // array element and cannot be named this way.
        CVexoEMapDev* CTermCamera::*single; // or the input slot
    } cases[] = {
        {"camera item", CVexoEMapDev::kCamera, 1, false, &CTermCamera::m_pEMapItem},
        {"input item", CVexoEMapDev::kAlarmInput, 3, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous turn left the camera disabled, and the first Resolve needs it shown.
        Cam(7, 1).m_bDisabled = 0;
        CVexoEMapDev* item = Place(m_map, c.type, 7, c.number);
        ASSERT_TRUE(item->Resolve());
        // A reference to the camera's own pointer, so the checks below see what the second Resolve
        // does to it.
        CVexoEMapDev*& slot = c.single ? Cam(7, 1).*c.single : Cam(7, 1).m_pEMapInputs[3];
        ASSERT_EQ(slot, item);
        Cam(7, 1).m_bDisabled = 1;
        // The camera item loses its only camera. The input item still finds server 7 and stays
        // bound, but has to leave the slot of the hidden camera.
        EXPECT_EQ(item->Resolve(), c.bound);
        EXPECT_EQ(slot, nullptr);
        m_map->RemoveDevice(item);
    }
}

// Searches go through the root maps in order, each map's own items before
// its sub-maps, depth first.
TEST_F(EMapResolve, SearchesVisitItemsBeforeSubMapsDepthFirst)
{
    CVexoEMapTerm* inner = m_group.AddMap(QStringLiteral("inner"), m_map);
    CVexoEMapTerm* second = m_group.AddMap(QStringLiteral("second"), nullptr);
    Place(m_map, CVexoEMapDev::kCamera, 7, 0);
    CVexoEMapDev* innerInput = Place(inner, CVexoEMapDev::kAlarmInput, 7, 1);
    Place(inner, CVexoEMapDev::kPreset, 7, 0, QStringLiteral("P1"), 1);
    Place(inner, CVexoEMapDev::kPreset, 7, 0, QStringLiteral("P2"), 2);
    Place(second, CVexoEMapDev::kAlarmInput, 7, 1);
    Place(second, CVexoEMapDev::kPreset, 7, 0, QStringLiteral("P3"), 3);

    // The same input is on inner and on second. The one on inner wins because the first root map
    // is searched to its full depth before the next root map.
    EXPECT_EQ(m_group.FindDevice(7, CVexoEMapDev::kAlarmInput, 1), innerInput);
    EXPECT_TRUE(m_group.HasDevice(7, CVexoEMapDev::kCamera, 0));
    EXPECT_FALSE(m_group.HasDevice(7, CVexoEMapDev::kCamera, 1));
    EXPECT_FALSE(m_group.HasDevice(8, CVexoEMapDev::kAlarmInput, 1));
    // The arguments are server, preset and camera number: preset 3 exists for camera 0, while
    // preset 1 does not exist for camera 1.
    EXPECT_TRUE(m_group.HasPreset(7, 3, 0));
    EXPECT_FALSE(m_group.HasPreset(7, 4, 0));
    EXPECT_FALSE(m_group.HasPreset(7, 1, 1));
    // P1 and P2 lie together on inner and P3 on another map, and the count is 2, not 3. A camera
    // without presets gives -1 rather than 0.
    EXPECT_EQ(m_group.CountPresets(7, 0), 2);
    EXPECT_EQ(m_group.CountPresets(7, 1), -1);
    EXPECT_TRUE(m_map->IsInSubtree(inner));
    EXPECT_TRUE(m_map->IsInSubtree(m_map));
    EXPECT_FALSE(inner->IsInSubtree(m_map));
    EXPECT_FALSE(m_map->IsInSubtree(second));

    m_group.RemoveMap(inner);
    // With inner gone the search goes on to the second root map, whose item was hidden behind the
    // earlier match, and the count becomes that of P3 alone.
    EXPECT_EQ(m_group.FindDevice(7, CVexoEMapDev::kAlarmInput, 1), second->m_listDevices[0].get());
    EXPECT_EQ(m_group.CountPresets(7, 0), 1);
}

// A map whose picture is missing or damaged shows empty; the same path is
// not read again until the map names another picture.
TEST(EMapPicture, MissingOrDamagedPicturesLeaveTheMapEmptyWithoutRetrying)
{
    TempProgramFolder folder;
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(folder.File("good.bmp"), "BMP"));
    folder.Write("bad.bmp", "BM not a picture");
    const struct {
        const char* file;
        bool loaded;
    } cases[] = {{"", false}, {"none.bmp", false}, {"bad.bmp", false}, {"good.bmp", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CVexoEMapTerm map;
        map.m_strBitmap = *c.file ? folder.File(c.file) : QString();
        CEMapPicture picture;
        EXPECT_EQ(picture.Load(map), c.loaded);
        EXPECT_EQ(picture.IsLoaded(), c.loaded);
    }

    CVexoEMapTerm map;
    map.m_strBitmap = folder.File("bad.bmp");
    CEMapPicture picture;
    EXPECT_FALSE(picture.Load(map));
    // The file is a good picture now, but the map still names the same path, so the earlier
    // failure stands. Only the new path below makes Load read again.
    ASSERT_TRUE(image.save(folder.File("bad.bmp"), "BMP"));
    EXPECT_FALSE(picture.Load(map));
    map.m_strBitmap = folder.File("good.bmp");
    EXPECT_TRUE(picture.Load(map));
}

} // namespace
