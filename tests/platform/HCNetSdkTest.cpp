/*
 * Drives the HCNetSDK calls against a simulated recorder read from a small site file: logins,
 * camera movement, presets, auxiliary outputs and the errors of refused calls. A login returns an
 * id at once, and its outcome comes later through OnLogin, which stores it in a Collected list the
 * test waits on; OnException does the same for lost links. Those lists are locals of the tests, so
 * a logout or cleanup has to come before they go out of scope. The site is loaded before the
 * library is set up, and the fixture ends the library before it unloads the site.
 */
#include "SimSiteFixture.h"

#include "platform/hcnetsdk/HCNetSDK.h"
#include "platform/sim/SimRecorder.h"

#include <cstring>

namespace {

// Two channels from start channel 33 make 33 and 34 the valid numbers; 32 and 35 are the nearest
// wrong ones.
const char* kRecorderSite =
    "[Site]\r\n"
    "LinkTime=20\r\n"
    "[Recorder1]\r\n"
    "Name=Yard\r\n"
    "Address=10.1.0.9\r\n"
    "Port=8000\r\n"
    "User=admin\r\n"
    "Password=p@ss:word\r\n"
    "Channels=2\r\n"
    "StartChannel=33\r\n"
    "Serial=NVR-0042\r\n";

constexpr int kConnectTimeMs = 150;
// An upper limit for results that should come; it is used up only when one does not.
constexpr int kWaitMs = 5000;

struct LoginResult {
    int32_t userId = -1;
    uint32_t result = 0;
    NET_DVR_DEVICEINFO_V30 info{};
};

// Copies the device information instead of keeping the pointer, which belongs to the caller.
// Without any, the stored information stays zero.
void OnLogin(int32_t userId, uint32_t result, NET_DVR_DEVICEINFO_V30* info, void* user) {
    LoginResult delivered{userId, result, {}};
    if (info)
        delivered.info = *info;
    static_cast<Collected<LoginResult>*>(user)->Add(delivered);
}

void OnException(uint32_t type, int32_t userId, int32_t, void* user) {
    static_cast<Collected<std::pair<uint32_t, int32_t>>*>(user)->Add({type, userId});
}

// Each copy stops one byte short of its zeroed field, so an overlong string is cut but still
// terminated. The results list must outlive the login, because OnLogin writes to it through pUser.
NET_DVR_USER_LOGIN_INFO LoginInfo(const char* address, const char* user, const char* password, void* results) {
    NET_DVR_USER_LOGIN_INFO info{};
    std::strncpy(info.sDeviceAddress, address, sizeof info.sDeviceAddress - 1);
    info.wPort = 8000;
    std::strncpy(info.sUserName, user, sizeof info.sUserName - 1);
    std::strncpy(info.sPassword, password, sizeof info.sPassword - 1);
    info.cbLoginResult = OnLogin;
    info.pUser = results;
    // Asks for the asynchronous login, where the returned id says nothing yet about acceptance.
    info.bUseAsynLogin = 1;
    return info;
}

class HCNetSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kRecorderSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        ASSERT_TRUE(NET_DVR_Init());
        // Must follow NET_DVR_Init, since a library that is not set up refuses calls.
        ASSERT_TRUE(NET_DVR_SetConnectTime(kConnectTimeMs, 1));
    }
    void TearDown() override {
        NET_DVR_Cleanup();
        CSimSite::Instance().Unload();
    }
    std::shared_ptr<CSimRecorder> Yard() { return CSimSite::Instance().Recorder(QStringLiteral("Yard")); }

    // Logs in and waits for the result; the user id, or -1.
    int32_t LogIn(Collected<LoginResult>& results) {
        NET_DVR_USER_LOGIN_INFO info = LoginInfo("10.1.0.9", "admin", "p@ss:word", &results);
        NET_DVR_DEVICEINFO_V40 out{};
        const int32_t userId = NET_DVR_Login_V40(&info, &out);
        // The id alone proves nothing, so the delivered result decides. The list must be empty on
        // entry, or an older result would be taken for this one.
        if (!results.WaitFor(1, kWaitMs) || results.Items()[0].result == 0)
            return -1;
        return userId;
    }

    TempProgramFolder m_folder;
};

// The asynchronous login answers through its callback: accepted with the
// recorder's device information, refused for a wrong password, and refused
// after the connect time when nobody answers at the address.
TEST_F(HCNetSdkTest, AsynchronousLoginDeliversItsResultThroughTheCallback) {
    struct Case {
        const char* rule;
        const char* address;
        const char* password;
        uint32_t result;
        int minimumMs;
    };
    const Case cases[] = {
        {"the recorder's user is accepted", "10.1.0.9", "p@ss:word", 1, 0},
        {"a wrong password is refused", "10.1.0.9", "secret", 0, 0},
        {"an address where nobody answers fails after the connect time", "10.1.0.99", "p@ss:word", 0,
         kConnectTimeMs - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Collected<LoginResult> results;
        NET_DVR_USER_LOGIN_INFO info = LoginInfo(c.address, "admin", c.password, &results);
        NET_DVR_DEVICEINFO_V40 out{};
        const auto start = std::chrono::steady_clock::now();
        const int32_t userId = NET_DVR_Login_V40(&info, &out);
        // Refused logins get an id too; the refusal shows only in the delivered result.
        ASSERT_GE(userId, 0);
        ASSERT_TRUE(results.WaitFor(1, kWaitMs));
        // Only the unreachable address has a real lower limit, 150 - 20 = 130 ms, where the 20 ms
        // allow for timing tolerance.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.minimumMs));
        const LoginResult result = results.Items()[0];
        EXPECT_EQ(result.userId, userId);
        EXPECT_EQ(result.result, c.result);
        // A refused login must bring no device data, so start channel, channel count and serial
        // number are zero or empty.
        EXPECT_EQ(result.info.byStartChan, c.result ? 33 : 0);
        EXPECT_EQ(result.info.byChanNum, c.result ? 2 : 0);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(result.info.sSerialNumber)), c.result ? "NVR-0042" : "");
        EXPECT_TRUE(NET_DVR_Logout(userId));
    }
}

// A logout while the login is pending drops its result: the callback never
// runs, and the id is no longer a user.
TEST_F(HCNetSdkTest, LogoutOfAPendingLoginDropsItsCallback) {
    Collected<LoginResult> results;
    // Nobody answers at this address, so the login stays pending for the 150 ms connect time and
    // the calls below fall within it.
    NET_DVR_USER_LOGIN_INFO info = LoginInfo("10.1.0.99", "admin", "p@ss:word", &results);
    const int32_t userId = NET_DVR_Login_V40(&info, nullptr);
    ASSERT_GE(userId, 0);
    EXPECT_EQ(NET_DVR_PTZControl_Other(userId, 33, NET_DVR_PTZ_PAN_LEFT, 0), 0);
    EXPECT_EQ(NET_DVR_GetLastError(), NET_DVR_USER_NOT_LOGGED_IN);
    EXPECT_TRUE(NET_DVR_Logout(userId));
    // Waits 300 ms, twice the connect time, by which a callback that was not dropped would have
    // run.
    EXPECT_FALSE(results.WaitFor(1, kConnectTimeMs * 2));
    EXPECT_FALSE(NET_DVR_Logout(userId));
}

// Cleanup ends pending logins the same way; a library that is not set up
// refuses every call with its own error.
TEST_F(HCNetSdkTest, CleanupDropsPendingLoginsAndEndsTheLibrary) {
    Collected<LoginResult> results;
    NET_DVR_USER_LOGIN_INFO info = LoginInfo("10.1.0.99", "admin", "p@ss:word", &results);
    ASSERT_GE(NET_DVR_Login_V40(&info, nullptr), 0);
    EXPECT_TRUE(NET_DVR_Cleanup());
    EXPECT_FALSE(results.WaitFor(1, kConnectTimeMs * 2));
    EXPECT_EQ(NET_DVR_Login_V40(&info, nullptr), -1);
    int32_t error = 0;
    // Gives the text as its return value and the code through the pointer. It follows the failed
    // login directly, so it is that call's error which is read.
    EXPECT_STREQ(NET_DVR_GetErrorMsg(&error), "The library is not initialised.");
    EXPECT_EQ(error, int32_t(NET_DVR_NOINIT));
    // Sets the library up again, because TearDown cleans it up once more.
    EXPECT_TRUE(NET_DVR_Init());
}

// PTZ commands of a logged-in user move the head of the camera at that
// channel (numbered from the start channel) and the auxiliary outputs.
TEST(HCNetSdkPtzTest, CommandsSteerTheRecordersCameraHeads) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("site.ini"), QByteArray(kRecorderSite));
    // Simulated time moves only with Advance, which makes the distances below exact enough to
    // compare to 1e-6.
    FrozenTime time(folder.File(QStringLiteral("site.ini")));
    ASSERT_TRUE(NET_DVR_Init());
    Collected<LoginResult> results;
    NET_DVR_USER_LOGIN_INFO info = LoginInfo("10.1.0.9", "admin", "p@ss:word", &results);
    const int32_t userId = NET_DVR_Login_V40(&info, nullptr);
    ASSERT_TRUE(results.WaitFor(1, kWaitMs));
    const auto yard = CSimSite::Instance().Recorder(QStringLiteral("Yard"));

    struct Case {
        const char* rule;
        uint32_t command;
        uint32_t speed; // 0: without speed
        double pan, tilt, zoom;
    };
    // Each command runs for 2 s. Top speed gives 0.8, so 0.4 per second, and the default speed
    // half of that. Tilting up is negative, and zoom is a factor, so 3 means three times the value
    // before.
    const Case cases[] = {
        {"pan left at the top speed turns left at the head's top speed", NET_DVR_PTZ_PAN_LEFT, 7, -0.8, 0, 1},
        {"tilt up turns up", NET_DVR_PTZ_TILT_UP, 7, 0, -0.8, 1},
        {"down-right turns both ways", NET_DVR_PTZ_DOWN_RIGHT, 7, 0.8, 0.8, 1},
        {"zoom in zooms in", NET_DVR_PTZ_ZOOM_IN, 7, 0, 0, 3},
        {"without speed the head's default speed is used", NET_DVR_PTZ_PAN_RIGHT, 0, 0.4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Starts the movement with stop 0 and ends it with stop 1, by the same call both times.
        const auto send = [&](uint32_t stop) {
            return c.speed ? NET_DVR_PTZControlWithSpeed_Other(userId, 33, c.command, stop, c.speed)
                           : NET_DVR_PTZControl_Other(userId, 33, c.command, stop);
        };
        // The head is not reset between cases, so each one measures from where the last ended.
        const SimPtzPosition before = yard->PtzState(33).position;
        ASSERT_TRUE(send(0));
        time.Advance(2000);
        ASSERT_TRUE(send(1));
        // A further second after the stop would carry a head that kept moving past the expected
        // distance.
        time.Advance(1000);
        const SimPtzState state = yard->PtzState(33);
        EXPECT_FALSE(state.moving);
        EXPECT_NEAR(state.position.pan - before.pan, c.pan, 1e-6);
        EXPECT_NEAR(state.position.tilt - before.tilt, c.tilt, 1e-6);
        EXPECT_NEAR(state.position.zoom / before.zoom, c.zoom, 1e-6);
        EXPECT_EQ(yard->PtzState(34).position, SimPtzPosition()) << "the other camera stays";
    }

    // Presets: set, move away, go back.
    const SimPtzPosition stored = yard->PtzState(33).position;
    ASSERT_TRUE(NET_DVR_PTZPreset_Other(userId, 33, NET_DVR_PRESET_SET, 5));
    ASSERT_TRUE(NET_DVR_PTZControl_Other(userId, 33, NET_DVR_PTZ_PAN_LEFT, 0));
    // One second of panning takes the head off the stored position, so the preset has a way to go
    // back.
    time.Advance(1000);
    ASSERT_TRUE(NET_DVR_PTZControl_Other(userId, 33, NET_DVR_PTZ_PAN_LEFT, 1));
    ASSERT_TRUE(NET_DVR_PTZPreset_Other(userId, 33, NET_DVR_PRESET_GOTO, 5));
    time.Advance(CSimPtz::kTravelMs);
    EXPECT_EQ(yard->PtzState(33).position, stored);

    // Auxiliary outputs 1 and 2 on, then 1 off.
    ASSERT_TRUE(NET_DVR_PTZControlWithSpeed_Other(userId, 34, NET_DVR_PTZ_AUX1, 0, 1));
    ASSERT_TRUE(NET_DVR_PTZControlWithSpeed_Other(userId, 34, NET_DVR_PTZ_AUX2, 0, 2));
    ASSERT_TRUE(NET_DVR_PTZControlWithSpeed_Other(userId, 34, NET_DVR_PTZ_AUX1, 1, 2));
    // A bit mask with output 1 in the lowest bit: 1 after the first call, 3 after the second, and
    // 2 once output 1 is off.
    EXPECT_EQ(yard->AuxOutputs(34), 2);

    const QList<SimCall> calls = CSimSite::Instance().CallLog().Calls(QStringLiteral("NET_DVR_PTZPreset_Other"));
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last().channel, 33);
    // The setting of the preset was logged too, so the last entry is the return to it; its values
    // are the command and the preset number.
    EXPECT_EQ(calls.last().values, QList<int>({int(NET_DVR_PRESET_GOTO), 5}));
    // There is no fixture to do this, and it has to run while results still exists.
    NET_DVR_Cleanup();
}

// Calls the recorder cannot carry out fail with their reason; a recorder
// that stops answering fails the call and raises the link-lost exception.
TEST_F(HCNetSdkTest, RefusedCommandsFailWithTheirReason) {
    Collected<std::pair<uint32_t, int32_t>> exceptions;
    // Registered before the login, so no link loss of this user can be missed.
    ASSERT_TRUE(NET_DVR_SetExceptionCallBack_V30(0, nullptr, OnException, &exceptions));
    Collected<LoginResult> results;
    const int32_t userId = LogIn(results);
    ASSERT_GE(userId, 0);
    struct Case {
        const char* rule;
        std::function<int()> call;
        uint32_t error;
    };
    const Case cases[] = {
        {"a channel before the start channel", [&] { return NET_DVR_PTZControl_Other(userId, 32, NET_DVR_PTZ_PAN_LEFT, 0); },
         NET_DVR_CHANNEL_ERROR},
        {"a channel after the last one", [&] { return NET_DVR_PTZPreset_Other(userId, 35, NET_DVR_PRESET_SET, 1); },
         NET_DVR_CHANNEL_ERROR},
        {"a speed above 7", [&] { return NET_DVR_PTZControlWithSpeed_Other(userId, 33, NET_DVR_PTZ_PAN_LEFT, 0, 8); },
         NET_DVR_PARAMETER_ERROR},
        {"an unknown command", [&] { return NET_DVR_PTZControl_Other(userId, 33, 99, 0); }, NET_DVR_COMMAND_ERROR},
        {"an unset preset", [&] { return NET_DVR_PTZPreset_Other(userId, 33, NET_DVR_PRESET_GOTO, 77); },
         NET_DVR_PARAMETER_ERROR},
        {"an unknown user", [&] { return NET_DVR_PTZControl_Other(userId + 100, 33, NET_DVR_PTZ_PAN_LEFT, 0); },
         NET_DVR_USER_NOT_LOGGED_IN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(c.call(), 0);
        // Read right after the failed call, before another call can replace the last error.
        EXPECT_EQ(NET_DVR_GetLastError(), c.error);
    }
    // A refused command is no link loss, so nothing may have been raised before the link drops.
    EXPECT_TRUE(exceptions.Items().empty());

    Yard()->DropLink();
    EXPECT_EQ(NET_DVR_PTZControl_Other(userId, 33, NET_DVR_PTZ_PAN_LEFT, 0), 0);
    EXPECT_EQ(NET_DVR_GetLastError(), NET_DVR_NETWORK_FAIL_CONNECT);
    // The failed call reports through its return value, while the exception comes separately
    // through the callback and has to be waited for.
    ASSERT_TRUE(exceptions.WaitFor(1, kWaitMs));
    EXPECT_EQ(exceptions.Items()[0], std::make_pair(uint32_t(NET_DVR_EXCEPTION_LINK_LOST), userId));
    Yard()->RestoreLink();
    // The same user id works again once the link is back, without a new login.
    EXPECT_TRUE(NET_DVR_PTZControl_Other(userId, 33, NET_DVR_PTZ_PAN_LEFT, 0));
    EXPECT_TRUE(NET_DVR_Logout(userId)) << "waits for the exception callback, which uses the locals";
}

} // namespace
