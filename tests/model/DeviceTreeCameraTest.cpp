/*
 * Checks how the fields of a CTermCamera get their values: built-in defaults first, then
 * DefaultParam.ini when a camera is constructed, then a loaded tree file for the fields its
 * version carries. The fixture gives each test a temporary folder, where the ini and tree files
 * are written before the object that reads them is built or loaded. The last test goes the other
 * way and sends a tree through Save and LoadTree.
 */
#include "TreeFixtures.h"

#include "common/IniFile.h"
#include "common/StaticInit.h"
#include "model/ModelSerialClasses.h"
#include "model/RecGroup.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

using namespace TreeFixtures;

namespace {

class DeviceTreeCamera : public ::testing::Test {
protected:
    void SetUp() override { StaticInit::RegisterSerialClasses(kModelSerialClasses); }
    void SetIni(const char* key, int value) const
    {
        // The camera constructor and ReadCameraDefaults read this section; a camera built before
        // the call keeps its old values.
        CIniFile(m_folder.File("DefaultParam.ini")).WriteInt(QStringLiteral("CAMERAPARAMOTHER"), key, value);
    }

    TempProgramFolder m_folder;
};

TEST_F(DeviceTreeCamera, NewObjectsHoldTheirDefaults)
{
    const CTermCamera camera;
    ExpectCamera(camera, CameraValues::Defaults());
    EXPECT_EQ(camera.m_pChannel, nullptr);
    EXPECT_EQ(camera.m_pStream, nullptr);
    EXPECT_EQ(camera.m_pServer, nullptr);
    EXPECT_EQ(camera.m_pEMapItem, nullptr);

    const CTermServer server;
    ExpectServer(server, ServerValues::Defaults());
    EXPECT_EQ(server.m_nDeviceParam, 1);
    EXPECT_EQ(server.m_pBoxControl, nullptr);
    EXPECT_EQ(server.m_pParent, nullptr);
}

struct IniCase {
    const char* key;
    int value;
    // A pointer to member lets one loop check a different field in each row.
    int32_t CAMERA_DEFAULT_PARAMS::*member;
    int32_t expected;
};

TEST_F(DeviceTreeCamera, DefaultParamIniPresetsNewCamerasWithinTheirRanges)
{
    using P = CAMERA_DEFAULT_PARAMS;
    // Values outside a field's range fall back to its default and are not clamped to the nearest
    // limit: NOBODYALARM accepts 10000, but 10001 gives 1000. The default need not be zero, as
    // PREVIEW 3 gives 1 and IMAGESMOOTH 7 gives 10.
    const IniCase cases[] = {
        {"IMAGESMOOTH", 7, &P::IMAGESMOOTH, 10},         {"IMAGESMOOTH", 50, &P::IMAGESMOOTH, 50},
        {"TRANSMITSMOOTH", 0, &P::TRANSMITSMOOTH, 0},    {"TRANSMITSMOOTH", 101, &P::TRANSMITSMOOTH, 10},
        {"IMAGEQUALITY", 2, &P::IMAGEQUALITY, 2},        {"IMAGEQUALITY", 3, &P::IMAGEQUALITY, 0},
        {"VIDEOPAGECHANGE", 3, &P::VIDEOPAGECHANGE, 3},  {"VIDEOPAGECHANGE", -1, &P::VIDEOPAGECHANGE, 0},
        {"STREAM", 2, &P::STREAM, 2},                    {"STREAM", 3, &P::STREAM, 0},
        {"VIDEOMOVEALARM", 1, &P::VIDEOMOVEALARM, 1},    {"VIDEOMOVEALARM", 2, &P::VIDEOMOVEALARM, 0},
        {"NOBODYALARM", 10000, &P::NOBODYALARM, 10000},  {"NOBODYALARM", -5, &P::NOBODYALARM, 1000},
        {"NOBODYALARM", 10001, &P::NOBODYALARM, 1000},   {"TIMEDJPEGCAP", 1, &P::TIMEDJPEGCAP, 1},
        {"TIMEDJPEGCAP", 5, &P::TIMEDJPEGCAP, 0},        {"TIMEDJPEGCAPTIME", 60, &P::TIMEDJPEGCAPTIME, 60},
        {"TIMEDJPEGCAPTIME", -3, &P::TIMEDJPEGCAPTIME, 0}, {"IMAGESHARP", 1, &P::IMAGESHARP, 1},
        {"IMAGESHARP", 2, &P::IMAGESHARP, 0},            {"STREN", 9, &P::STREN, 9},
        {"STREN", 12, &P::STREN, 0},                     {"SENSORCONTACTVIDEO", 1, &P::SENSORCONTACTVIDEO, 1},
        {"SENSORCONTACTVIDEO", -1, &P::SENSORCONTACTVIDEO, 0}, {"PREVIEW", 0, &P::PREVIEW, 0},
        {"PREVIEW", 3, &P::PREVIEW, 1},                  {"PREVENTIMAGESPLIT", 1, &P::PREVENTIMAGESPLIT, 1},
        {"PREVENTIMAGESPLIT", 7, &P::PREVENTIMAGESPLIT, 0},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        SetIni(c.key, c.value);
        // Built anew in each pass, since the constructor is what reads the ini. Keys from earlier
        // rows stay in the file, so only the row's own member is compared.
        const CTermCamera camera;
        EXPECT_EQ(camera.*c.member, c.expected);
    }
}

TEST_F(DeviceTreeCamera, ReadCameraDefaultsReadsTheFileAnew)
{
    CTermCamera camera;
    SetIni("STREN", 4);
    EXPECT_EQ(camera.STREN, 0);
    camera.ReadCameraDefaults();
    EXPECT_EQ(camera.STREN, 4);
}

TEST_F(DeviceTreeCamera, FileValuesReplaceIniValuesOnlyWhereTheVersionCarriesThem)
{
    // Ini and file disagree on all four fields, so each result shows its source. Version
    // 0x05092901 does not supply IMAGESHARP and STREN, which keep 1 and 5 from the ini;
    // IMAGESMOOTH and STREAM come from the file as 20 and 1.
    SetIni("IMAGESHARP", 1);
    SetIni("STREN", 5);
    SetIni("IMAGESMOOTH", 50);
    SetIni("STREAM", 2);
    CameraValues camera = CameraValues::Defaults();
    camera.sharp = 0;
    camera.stren = 3;
    camera.head[3] = 20; // IMAGESMOOTH
    camera.stream = 1;
    m_folder.Write("servertree282.cfg", OneCameraFile(0x05092901, ServerValues::Defaults(), camera));

    CRecGroup tree;
    ASSERT_TRUE(tree.LoadTree());
    const CTermCamera& loaded = *tree.m_listGroups[0]->m_listServers[0]->m_listCameras[0];
    EXPECT_EQ(loaded.IMAGESHARP, 1);
    EXPECT_EQ(loaded.STREN, 5);
    EXPECT_EQ(loaded.IMAGESMOOTH, 20);
    EXPECT_EQ(loaded.STREAM, 1);
    // the cover block of an old file stays at its defaults
    EXPECT_EQ(loaded.m_bCoverMail, 1);
    EXPECT_TRUE(loaded.m_linkRecord[CTermCamera::kCoverKind].empty());
    for (const SCHEDULE_ENTRY& entry : loaded.m_alarmSched[CTermCamera::kCoverKind]) {
        EXPECT_EQ(entry.byDayCode, 9);
        EXPECT_EQ(entry.byEndHour, 23);
        EXPECT_EQ(entry.byEndMinute, 59);
    }
}

TEST_F(DeviceTreeCamera, RoutePointsAndLongTextsSurviveASave)
{
    CRecGroup tree;
    CTermData* group = tree.AddGroup(nullptr, QStringLiteral("G"));
    auto server = std::make_unique<CTermServer>();
    // 40 bytes in the code page: cut to 39 on a character boundary (19 characters)
    server->m_boxInputs[0].strName = QString(20, QChar(0x95E8));
    auto camera = std::make_unique<CTermCamera>();
    camera->m_routes[2].points = {{1, 10, QStringLiteral("门口")}, {2, 20, QStringLiteral("b")}, {3, 30, QString()}};
    camera->m_strDescription = QString(300, QChar(0x4E2D)); // longer than a one-byte length
    server->m_listCameras.push_back(std::move(camera));
    group->m_listServers.push_back(std::move(server));
    ASSERT_TRUE(tree.Save());

    // A second tree makes sure the values come from the saved file and not from the objects above.
    CRecGroup loaded;
    ASSERT_TRUE(loaded.LoadTree());
    const CTermServer& s = *loaded.m_listGroups[0]->m_listServers[0];
    // Each character takes two bytes, so a cut at 39 bytes would split the twentieth; the text
    // ends after 19 whole ones, 38 bytes.
    EXPECT_EQ(s.m_boxInputs[0].strName, QString(19, QChar(0x95E8)));
    const CTermCamera& c = *s.m_listCameras[0];
    ASSERT_EQ(c.m_routes[2].points.size(), 3u);
    EXPECT_EQ(c.m_routes[2].points[0].strName, QStringLiteral("门口"));
    EXPECT_EQ(c.m_routes[2].points[1].nPreset, 2);
    EXPECT_EQ(c.m_routes[2].points[2].nDwellSecs, 30);
    EXPECT_EQ(c.m_strDescription, QString(300, QChar(0x4E2D)));
}

} // namespace
