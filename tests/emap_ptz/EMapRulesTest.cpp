/*
 * Checks decisions that need no window: plain values go in and the expected picture, position,
 * activation or command comes out. Most tests walk a table of cases and name the failing one in
 * the message. The tests of activation and references build items by hand, without a device tree
 * or a file. A reference is taken from a live map or item and looked up later in the group, which
 * is why its test deletes a map between the two steps.
 */
#include "emap_ptz/EMapCanvasRules.h"
#include "emap_ptz/EMapRef.h"
#include "emap_ptz/EMapViewRules.h"
#include "emap_ptz/EMapWndRules.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "model/TermServer.h"

#include <gtest/gtest.h>

// The window-free rules of the map canvas, the views' activation and the
// camera pop-up, and how messages name maps and items.

namespace {

using namespace EMapCanvasRules;

// Blink: an output shows its state; an item in alarm alternates each tick;
// a quiet item falls back to its normal picture at the next tick.
TEST(EMapCanvasRules, BlinkFollowsTheAlarmState)
{
    // Each row gives type, alarm state, the picture shown now and the one expected next. The
    // output rows with alarm 1 give true from either picture, so outputs do not blink.
    const struct {
        int type;
        int alarm;
        bool pushed;
        bool next;
    } cases[] = {
        {CVexoEMapDev::kCamera, 1, false, true},      {CVexoEMapDev::kCamera, 1, true, false},
        {CVexoEMapDev::kCamera, 0, true, false},      {CVexoEMapDev::kAlarmInput, 1, true, false},
        {CVexoEMapDev::kPreset, 0, false, false},     {CVexoEMapDev::kAlarmOutput, 1, true, true},
        {CVexoEMapDev::kAlarmOutput, 1, false, true}, {CVexoEMapDev::kAlarmOutput, 0, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextPushed(c.type, c.alarm, c.pushed), c.next) << c.type << "/" << c.alarm << "/" << c.pushed;
}

// A dragged button stays inside the map: never negative, never past the
// right or bottom edge.
TEST(EMapCanvasRules, DraggingStaysOnTheMap)
{
    // The icon is 30 by 20 on a map of 100 by 80, so its top left corner can reach 70, 60 at most.
    const QRect icon(10, 10, 30, 20);
    const QSize map(100, 80);
    const struct {
        QPoint to;
        QPoint at;
    } cases[] = {
        {{25, 35}, {25, 35}}, {{-40, 15}, {0, 15}}, {{200, 15}, {70, 15}},
        {{15, 500}, {15, 60}}, {{-5, -5}, {0, 0}},
    };
    // The icon is gripped at 15, 15, which is 5, 5 inside its corner. The cursor is therefore
    // passed 5, 5 beyond the wished corner: for 25, 35 it is at 30, 40 and the corner lands on 25,
    // 35. Without that offset the icon would jump to the cursor.
    for (const auto& c : cases)
        EXPECT_EQ(DraggedTo(icon, QPoint(15, 15), c.to + QPoint(5, 5), map), c.at) << c.to.x() << "," << c.to.y();
}

TEST(EMapCanvasRules, LinkSizeCountsCodePageBytes)
{
    // The width is 8 for each byte plus 4: three Chinese characters take 6 bytes and give 52,
    // "Gate" gives 36, and an empty name still keeps 4.
    EXPECT_EQ(LinkSize(QStringLiteral("子场景")), QSize(52, 20)); // 6 bytes
    EXPECT_EQ(LinkSize(QStringLiteral("Gate")), QSize(36, 20));
    EXPECT_EQ(LinkSize(QString()), QSize(4, 20));
}

// A preset icon shows the camera's pushed picture; unknown types have none.
TEST(EMapCanvasRules, IconPicturesByType)
{
    EXPECT_EQ(IconFiles(CVexoEMapDev::kPreset).pushed, QStringLiteral("emap_cam_push.bmp"));
    EXPECT_EQ(IconFiles(CVexoEMapDev::kPreset).normal, QStringLiteral("emap_preset.bmp"));
    EXPECT_EQ(IconFiles(CVexoEMapDev::kAlarmInput).area, QStringLiteral("emap_sensor_area.bmp"));
    EXPECT_TRUE(IconFiles(2).normal.isEmpty());
}

TEST(EMapViewRules, ActivationBySourceAndItem)
{
    using EMapViewRules::Activation;
    CTermServer server;
    // Bound means here that the item points to a server; the server itself stays empty. It is
    // declared first and so outlives the items that point to it.
    const auto item = [&server](int type, bool bound, int preset = -1) {
        auto made = std::make_unique<CVexoEMapDev>();
        made->m_nType = type;
        made->m_nPreset = preset;
        made->m_pServer = bound ? &server : nullptr;
        return made;
    };
    const auto camera = item(CVexoEMapDev::kCamera, true);
    const auto unbound = item(CVexoEMapDev::kCamera, false);
    const auto preset = item(CVexoEMapDev::kPreset, true, 4);
    const auto presetless = item(CVexoEMapDev::kPreset, true, -1);
    const auto input = item(CVexoEMapDev::kAlarmInput, true);
    const auto output = item(CVexoEMapDev::kAlarmOutput, true);
    // Source 0 is an icon, 1 a link and 2 a tree item. A link shows its map without any item,
    // while the other sources do nothing when the item is null.
    const struct {
        const char* rule;
        int source;
        const CVexoEMapDev* item;
        Activation expected;
    } cases[] = {
        {"icon of a camera", 0, camera.get(), Activation::kOpenCamera},
        {"tree item of a camera", 2, camera.get(), Activation::kOpenCamera},
        {"a camera gone from the tree", 0, unbound.get(), Activation::kNothing},
        {"preset", 2, preset.get(), Activation::kOpenPreset},
        {"preset without a number", 0, presetless.get(), Activation::kNothing},
        {"alarm input", 0, input.get(), Activation::kNothing},
        {"alarm output", 2, output.get(), Activation::kNothing},
        {"link", 1, nullptr, Activation::kShowMap},
        {"other source", 3, camera.get(), Activation::kNothing},
        {"item gone meanwhile", 0, nullptr, Activation::kNothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EMapViewRules::ActivationOf(c.source, c.item), c.expected) << c.rule;

    camera->m_nServerId = preset->m_nServerId = 3;
    camera->m_nNumber = preset->m_nNumber = 1;
    EXPECT_TRUE(EMapViewRules::SameCamera(*camera, *preset));
    preset->m_nNumber = 2;
    EXPECT_FALSE(EMapViewRules::SameCamera(*camera, *preset));
    // Server and number now equal those of the camera, but an input's number does not count
    // cameras, so the type has to be compared as well.
    input->m_nServerId = 3;
    input->m_nNumber = 1;
    EXPECT_FALSE(EMapViewRules::SameCamera(*camera, *input));
}

// A reference names the same map or item in the model when it is handled,
// and nothing once it was deleted.
TEST(EMapRef, FindsByDataAndMissesWhatIsGone)
{
    CVexoEMapGroup group;
    CVexoEMapTerm* a = group.AddMap(QStringLiteral("A"), nullptr);
    CVexoEMapTerm* b = group.AddMap(QStringLiteral("B"), nullptr);
    CVexoEMapTerm* b1 = group.AddMap(QStringLiteral("B1"), b);
    CVexoEMapTerm* b2 = group.AddMap(QStringLiteral("B2"), b);
    auto camera = std::make_unique<CVexoEMapDev>();
    camera->m_nServerId = 5;
    camera->m_nNumber = 1;
    CVexoEMapDev* placed = b2->m_listDevices.emplace_back(std::move(camera)).get();
    auto preset = std::make_unique<CVexoEMapDev>();
    preset->m_nType = CVexoEMapDev::kPreset;
    preset->m_nServerId = 5;
    preset->m_nNumber = 1;
    preset->m_nPreset = 7;
    CVexoEMapDev* presetItem = b1->m_listDevices.emplace_back(std::move(preset)).get();

    // The path holds the position at each level, counted from zero: B is the second root map and
    // B2 its second sub-map, which gives 1, 1.
    const EMAP_REF toB2 = EMAP_REF::Of(*b2, group);
    EXPECT_EQ(toB2.path, (std::vector<int>{1, 1}));
    EXPECT_EQ(toB2.FindMap(group), b2);
    EXPECT_EQ(EMAP_REF::Of(*a, group).FindMap(group), a);
    EXPECT_EQ(EMAP_REF::Of(*placed).FindItem(group), placed);
    EXPECT_EQ(EMAP_REF::Of(*presetItem).FindItem(group), presetItem);
    EXPECT_EQ(toB2.FindItem(group), nullptr);

    const EMAP_REF toItem = EMAP_REF::Of(*placed);
    // Removing B destroys both sub-maps with their items, so b, b1, b2, placed and presetItem
    // dangle from here on. The references hold data instead of pointers and can still be looked
    // up; index 1 no longer exists among the roots.
    group.RemoveMap(b);
    EXPECT_EQ(toB2.FindMap(group), nullptr);
    EXPECT_EQ(toItem.FindItem(group), nullptr);
    // A map that is not in the group has no path, so its reference names nothing.
    CVexoEMapTerm loose;
    EXPECT_EQ(EMAP_REF::Of(loose, group).kind, EMAP_REF::kNone);
}

TEST(EMapWndRules, KeysSendTheirPtzCommands)
{
    using namespace EMapWndRules;
    // The 6 passed to KeyCommand comes back as the parameter of the direction, iris, focus and
    // zoom keys, and 42 as that of the two preset keys. Releasing such a direction or zoom key
    // sends a code of its own, for example 0 and then 14 for left. The auto key sends on pressing,
    // with a code that depends on its tick, and an empty expectation means no command.
    const struct {
        int key;
        bool pressed;
        bool autoTicked;
        PTZ_COMMAND expected;
    } cases[] = {
        {kLeft, true, false, {0, 6}},     {kLeft, false, false, {14, 6}},   {kDown, true, false, {3, 6}},
        {kIrisClose, false, false, {19, 6}}, {kFocusFar, true, false, {7, 6}}, {kZoomIn, true, false, {9, 6}},
        {kZoomIn, false, false, {23, 6}}, {kZoomOut, true, false, {8, 6}},  {kAuto, true, false, {12, 0}},
        {kAuto, true, true, {32, 0}},     {kAuto, false, false, {}},        {kGotoPreset, true, false, {10, 42}},
        {kSetPreset, true, false, {11, 42}}, {kSetPreset, false, false, {}}, {kPlace, true, false, {}},
    };
    for (const auto& c : cases) {
        const PTZ_COMMAND command = KeyCommand(c.key, c.pressed, 6, c.autoTicked, 42);
        EXPECT_EQ(command.code, c.expected.code) << c.key << "/" << c.pressed;
        EXPECT_EQ(command.param, c.expected.param) << c.key << "/" << c.pressed;
    }
    // A preset of -1 leaves the key with nothing to go to, so nothing is sent.
    EXPECT_FALSE(KeyCommand(kGotoPreset, true, 6, false, -1).Sends());
}

TEST(EMapWndRules, PresetFieldAndKeypadPlaces)
{
    using namespace EMapWndRules;
    // A value above 255 loses its last digit, so 300 becomes 30. 2560 becomes 256, which is still
    // above 255 and would need another change to shrink further.
    EXPECT_EQ(PresetFieldValue(300), 30);
    EXPECT_EQ(PresetFieldValue(255), 255);
    EXPECT_EQ(PresetFieldValue(2560), 256); // one digit dropped per change
    const auto places = KeypadPositions(600, 485);
    // Looks a control up in the list of pairs; -1, -1 marks one that has no place, so a missing
    // control fails the comparison.
    const auto at = [&places](int control) {
        for (const auto& [c, point] : places)
            if (c == control)
                return point;
        return QPoint(-1, -1);
    };
    // a = 60, c = 440
    EXPECT_EQ(at(kUp), QPoint(80, 365));
    EXPECT_EQ(at(kIrisOpen), QPoint(260, 385));
    EXPECT_EQ(at(kZoomIn), QPoint(440, 385));
    EXPECT_EQ(at(kPresetEdit), QPoint(482, 440));
    EXPECT_EQ(at(kPlace), QPoint(560, 435));
}

} // namespace
