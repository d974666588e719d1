#include "platform/oskeltin/Oskeltin.h"
#include "platform/oskeltin/OskeltinSim.h"
#include "platform/sim/SimSite.h"

#include "common/TextCodec.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the callbacks of one test saw, and on which thread.
struct Keys {
    struct KEY {
        int device;
        int type;
        int value;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<KEY> keys;

    static void Callback(int device, int type, int value, void* user) {
        auto* self = static_cast<Keys*>(user);
        std::lock_guard lock(self->mutex);
        self->keys.push_back({device, type, value, std::this_thread::get_id()});
        self->arrived.notify_all();
    }
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(5), [&] { return keys.size() >= count; });
    }
};

class Oskeltin : public ::testing::Test {
protected:
    void SetUp() override {
        const QString longName = QString(300, QLatin1Char('k'));
        folder.Write(QStringLiteral("site.ini"), "[InputDevice1]\r\nName=" + TextCodec::Encode(QStringLiteral("键盘A")) +
                                                     "\r\n[InputDevice2]\r\nName=Stick\r\n[InputDevice3]\r\nName=" +
                                                     longName.toLatin1() + "\r\n");
        CSimSite::Instance().Load(folder.File("site.ini"));
    }
    void TearDown() override {
        OSKELTIN_Close();
        CSimSite::Instance().Unload();
    }

    TempProgramFolder folder;
};

} // namespace

// The site's devices are listed by name (a long name cut to fit its
// record), at most as many as the caller has room for; a record opens its
// device, a name the site lacks opens nothing, and a closed library lists
// and opens nothing.
TEST_F(Oskeltin, ListsAndOpensTheSiteDevices) {
    OSKELTIN_DEVICE devices[4];
    std::memset(devices, 'x', sizeof devices);
    EXPECT_EQ(OSKELTIN_ListDevices(devices, 4), 0);
    ASSERT_EQ(OSKELTIN_Open(), 0);
    EXPECT_EQ(OSKELTIN_ListDevices(devices, 2), 3);
    EXPECT_EQ(TextCodec::DecodeField(devices[0].name, sizeof devices[0].name), QStringLiteral("键盘A"));
    EXPECT_EQ(QString::fromLatin1(devices[1].name), QStringLiteral("Stick"));
    EXPECT_EQ(devices[2].name[0], 'x'); // no room given for it
    EXPECT_EQ(OSKELTIN_ListDevices(devices, 4), 3);
    EXPECT_EQ(strnlen(devices[2].name, sizeof devices[2].name), sizeof devices[2].name - 1);

    const int first = OSKELTIN_OpenDevice(nullptr, &devices[0]);
    const int second = OSKELTIN_OpenDevice(nullptr, &devices[1]);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    OSKELTIN_DEVICE unknown{};
    std::strcpy(unknown.name, "Nobody");
    EXPECT_EQ(OSKELTIN_OpenDevice(nullptr, &unknown), 0);
    EXPECT_EQ(OSKELTIN_OpenDevice(nullptr, nullptr), 0);
    OSKELTIN_Close();
    EXPECT_EQ(OSKELTIN_OpenDevice(nullptr, &devices[1]), 0);
}

// A key of a device reaches its own callback, on the library's thread; a
// device without a callback or one that is not open takes no key, and after
// the close no callback runs.
TEST_F(Oskeltin, KeysArriveOnTheLibrarysThreadUntilClosed) {
    ASSERT_EQ(OSKELTIN_Open(), 0);
    OSKELTIN_DEVICE devices[3];
    ASSERT_EQ(OSKELTIN_ListDevices(devices, 3), 3);
    const int keyboard = OSKELTIN_OpenDevice(nullptr, &devices[0]);
    const int stick = OSKELTIN_OpenDevice(nullptr, &devices[1]);
    Keys keys;
    EXPECT_FALSE(OskeltinSim::RaiseKey(QStringLiteral("Stick"), OSKELTIN_STICK_X, 10));
    ASSERT_EQ(OSKELTIN_SetKeyCallback(keyboard, &Keys::Callback, &keys), 1);
    ASSERT_EQ(OSKELTIN_SetKeyCallback(stick, &Keys::Callback, &keys), 1);
    EXPECT_EQ(OSKELTIN_SetKeyCallback(999, &Keys::Callback, &keys), 0);

    EXPECT_TRUE(OskeltinSim::RaiseKey(QStringLiteral("键盘A"), OSKELTIN_BUTTON_DOWN, 3));
    EXPECT_TRUE(OskeltinSim::RaiseKey(QStringLiteral("Stick"), OSKELTIN_LEFT_UP, 0));
    EXPECT_FALSE(OskeltinSim::RaiseKey(QStringLiteral("Nobody"), OSKELTIN_BUTTON_DOWN, 1));
    ASSERT_TRUE(keys.WaitFor(2));
    {
        std::lock_guard lock(keys.mutex);
        EXPECT_EQ(keys.keys[0].device, keyboard);
        EXPECT_EQ(keys.keys[0].type, OSKELTIN_BUTTON_DOWN);
        EXPECT_EQ(keys.keys[0].value, 3);
        EXPECT_EQ(keys.keys[1].device, stick);
        EXPECT_EQ(keys.keys[1].type, OSKELTIN_LEFT_UP);
        EXPECT_NE(keys.keys[0].thread, std::this_thread::get_id());
    }

    for (int i = 0; i < 50; ++i)
        OskeltinSim::RaiseKey(QStringLiteral("Stick"), OSKELTIN_BUTTON_DOWN, i % 10);
    OSKELTIN_Close();
    size_t afterClose = 0;
    {
        std::lock_guard lock(keys.mutex);
        afterClose = keys.keys.size();
    }
    EXPECT_FALSE(OskeltinSim::RaiseKey(QStringLiteral("Stick"), OSKELTIN_BUTTON_DOWN, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard lock(keys.mutex);
    EXPECT_EQ(keys.keys.size(), afterClose);
}
