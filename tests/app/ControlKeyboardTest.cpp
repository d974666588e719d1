#include "app/commands/ToolButtonIds.h"
#include "app/input/IInputDevTarget.h"
#include "app/input/InputDevKey.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "app/input/InputDevKeyHandler.h"
#include "app/input/InputDevices.h"
#include "app/input/InputModal.h"
#include "app/input/KeyboardMapFile.h"
#include "common/TextCodec.h"
#include "common/MessageReceiver.h"
#include "platform/oskeltin/Oskeltin.h"
#include "platform/oskeltin/OskeltinSim.h"
#include "platform/sim/SimSite.h"
#include "support/EventWait.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QStringList>
#include <QtEndian>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A map file as the mapping dialog stores it: the selected key, 15 key
// functions, 24 check states.
QByteArray MapFile(const std::array<int, 15>& functions, int selected = 0) {
    QByteArray bytes;
    const auto put = [&bytes](int32_t value) {
        char le[4];
        qToLittleEndian(value, le);
        bytes.append(le, 4);
    };
    put(selected);
    for (int function : functions)
        put(function);
    for (int i = 0; i < 24; ++i)
        put(i % 2);
    return bytes;
}

std::array<int, 15> NoFunctions() {
    std::array<int, 15> map;
    map.fill(-1);
    return map;
}

} // namespace

// The map file gives each key its function; a file that is short, missing
// or named after a keyboard name too long for it gives nothing and leaves
// the map as it was. Values are taken as stored: the key handler ignores
// those that are no function.
TEST(KeyboardMapFile, ReadsTheFunctionOfEachKey) {
    TempProgramFolder folder;
    std::array<int, 15> stored = NoFunctions();
    stored[3] = 17;
    stored[14] = 6;
    stored[0] = 99;
    folder.Write(QStringLiteral("键盘A_KeyboardParam.dat"), MapFile(stored, 14));
    QByteArray offset16(160, '\0');
    offset16[16] = 17;
    folder.Write(QStringLiteral("Plain_KeyboardParam.dat"), offset16);
    folder.Write(QStringLiteral("Short_KeyboardParam.dat"), MapFile(stored).left(159));
    folder.Write(QStringLiteral("elsewhere.dat"), MapFile(stored));

    CKeyboardMapFile::MAP map = NoFunctions();
    ASSERT_TRUE(CKeyboardMapFile::Load(QStringLiteral("键盘A"), map));
    EXPECT_EQ(map, stored);
    ASSERT_TRUE(CKeyboardMapFile::Load(QStringLiteral("Plain"), map));
    EXPECT_EQ(map[3], 17); // "4画面" on button 4
    EXPECT_EQ(map[2], 0);

    const struct {
        const char* name;
        QString keyboard;
        QString path;
    } failures[] = {
        {"short file", QStringLiteral("Short"), {}},
        {"no file", QStringLiteral("Nobody"), {}},
        {"name too long", QString(257, QLatin1Char('k')), folder.File("elsewhere.dat")},
        {"long in bytes", QString(129, QChar(0x952E)), folder.File("elsewhere.dat")},
    };
    for (const auto& failure : failures) {
        map = NoFunctions();
        EXPECT_FALSE(CKeyboardMapFile::Load(failure.keyboard, map, failure.path)) << failure.name;
        EXPECT_EQ(map, NoFunctions()) << failure.name;
    }
    map = NoFunctions();
    EXPECT_TRUE(CKeyboardMapFile::Load(QString(256, QLatin1Char('k')), map, folder.File("elsewhere.dat")));
    EXPECT_EQ(map, stored);
    // A device name with path parts stays inside the program folder.
    QDir(folder.Path()).mkdir(QStringLiteral("sub"));
    folder.Write(QStringLiteral("sub/x_KeyboardParam.dat"), MapFile(stored));
    for (const QString& name : {QStringLiteral("sub/x"), QStringLiteral("../up")}) {
        EXPECT_EQ(QFileInfo(CKeyboardMapFile::FileOf(name)).dir().absolutePath(), QDir(folder.Path()).absolutePath())
            << name.toStdString();
        map = NoFunctions();
        EXPECT_FALSE(CKeyboardMapFile::Load(name, map)) << name.toStdString();
    }
}

// Events of the input-device library become keys: buttons and the OK
// button pressed and released, the stick's four directions pressed and let
// go of; other types and values are no key.
TEST(InputDevKey, EventsGiveKeysAndTheirState) {
    using InputDevKey::KEY_PRESS;
    const struct {
        int type;
        int value;
        std::optional<KEY_PRESS> key;
    } cases[] = {
        {OSKELTIN_BUTTON_DOWN, 0, KEY_PRESS{0, true}},   {OSKELTIN_BUTTON_DOWN, 9, KEY_PRESS{9, true}},
        {OSKELTIN_BUTTON_DOWN, 10, KEY_PRESS{14, true}}, {OSKELTIN_BUTTON_UP, 4, KEY_PRESS{4, false}},
        {OSKELTIN_BUTTON_UP, 10, KEY_PRESS{14, false}},  {OSKELTIN_STICK_X, 10, KEY_PRESS{12, true}},
        {OSKELTIN_STICK_X, 9, KEY_PRESS{13, true}},      {OSKELTIN_STICK_Y, 10, KEY_PRESS{10, true}},
        {OSKELTIN_STICK_Y, 9, KEY_PRESS{11, true}},      {OSKELTIN_LEFT_UP, 0, KEY_PRESS{12, false}},
        {OSKELTIN_RIGHT_UP, 7, KEY_PRESS{13, false}},    {OSKELTIN_UP_UP, 0, KEY_PRESS{10, false}},
        {OSKELTIN_DOWN_UP, 0, KEY_PRESS{11, false}},     {OSKELTIN_BUTTON_DOWN, 11, std::nullopt},
        {OSKELTIN_BUTTON_UP, -1, std::nullopt},          {OSKELTIN_STICK_X, 0, std::nullopt},
        {OSKELTIN_STICK_Y, 11, std::nullopt},            {4, 10, std::nullopt},
        {0, 0, std::nullopt},                            {15, 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputDevKey::KeyOfEvent(c.type, c.value), c.key) << c.type << "/" << c.value;
}

namespace {

// Records what the key handler asks of the main window.
class FakeInputTarget : public IInputDevTarget {
public:
    void PostKey(int key, bool down) override {
        log << QStringLiteral("Key(%1,%2)").arg(QKeySequence(key).toString(), down ? "down" : "up");
    }
    int PageLayout() const override { return layout; }
    int ActiveCellIndex() const override { return cell; }
    void SetActiveCell(int index) override { log << QStringLiteral("Cell(%1)").arg(index); }
    void SetPreviewLayout(int cells) override { log << QStringLiteral("Layout(%1)").arg(cells); }
    void RunControlPanel(int device) override { log << QStringLiteral("Panel(%1)").arg(device); }
    void ReturnToLivePreview() override { log << QStringLiteral("Live"); }
    void OnToolButton(int id, int event, int arg) override {
        log << QStringLiteral("Tool(%1,%2,%3,modal %4)").arg(id).arg(event).arg(arg).arg(g_bInputModal);
    }
    void OnSysSetup() override { log << QStringLiteral("SysSetup(modal %1)").arg(g_bInputModal); }

    QStringList log;
    int layout = 9;
    int cell = 4;
};

} // namespace


// Each function does what its key stands for: the lens keys hold their
// letter, the direction keys end a held stroke before they press again, the
// other functions act on the press only; the dialogs run with the input
// modal flag set; values that are no function do nothing.
TEST(InputDevKeyHandler, FunctionsActOnTheMainWindow) {
    const struct {
        int function;
        bool pressed;
        QStringList log;
    } cases[] = {
        {0, true, {"Key(Q,down)"}},
        {0, false, {"Key(Q,up)"}},
        {1, true, {"Key(W,down)"}},
        {2, true, {"Key(A,down)"}},
        {3, false, {"Key(S,up)"}},
        {4, true, {"Key(X,down)"}},
        {5, true, {"Key(Z,down)"}},
        {6, true, {"Key(Up,up)", "Key(Up,down)"}},
        {6, false, {"Key(Up,up)"}},
        {7, true, {"Key(Down,up)", "Key(Down,down)"}},
        {8, true, {"Key(Left,up)", "Key(Left,down)"}},
        {9, false, {"Key(Right,up)"}},
        {10, true, {"Cell(3)"}},
        {11, true, {"Cell(5)"}},
        {12, true, {"Panel(7)"}},
        {13, true, {"Live"}},
        {14, true, {"Tool(401,2,0,modal 1)"}},
        {15, true, {"SysSetup(modal 1)"}},
        {16, true, {"Layout(1)"}},
        {17, true, {"Layout(4)"}},
        {18, true, {"Layout(6)"}},
        {19, true, {"Layout(8)"}},
        {20, true, {"Layout(9)"}},
        {21, true, {"Layout(16)"}},
        {22, true, {"Cell(1)"}},
        {23, true, {"Cell(7)"}},
        {10, false, {}},
        {16, false, {}},
        {23, false, {}},
        {-1, true, {}},
        {24, true, {}},
        {99, true, {}},
        {-7, false, {}},
    };
    for (const auto& c : cases) {
        FakeInputTarget target;
        CInputDevKeyHandler handler(target);
        handler.OnKey({c.function, c.pressed ? 1 : 0}, 7);
        EXPECT_EQ(target.log, c.log) << c.function << (c.pressed ? " pressed" : " released");
        EXPECT_FALSE(g_bInputModal);
    }
}

// While a dialog opened from an input device runs, every key is dropped.
TEST(InputDevKeyHandler, KeysAreDroppedWhileAnInputDialogRuns) {
    FakeInputTarget target;
    CInputDevKeyHandler handler(target);
    {
        CInputModalScope modal;
        for (int function : {0, 6, 11, 16, 15})
            handler.OnKey({function, 1}, 1);
    }
    EXPECT_TRUE(target.log.isEmpty());
    handler.OnKey({16, 1}, 1);
    EXPECT_EQ(target.log, QStringList({"Layout(1)"}));
}

// Previous and next cell wrap round the view; above and below follow the
// layout's rows, other layouts keep the cell.
TEST(InputDevKeyHandler, CellStepsAndNeighbours) {
    const struct {
        int cells;
        int current;
        int previous, next, above, below;
    } cases[] = {
        {9, 0, 8, 1, 6, 3},   {9, 8, 7, 0, 5, 2},    {9, 1, 0, 2, 7, 4},  {9, 4, 3, 5, 1, 7},
        {4, 0, 3, 1, 2, 2},   {4, 3, 2, 0, 1, 1},    {6, 0, 5, 1, 3, 3},  {6, 1, 0, 2, 5, 2},
        {6, 2, 1, 3, 1, 5},   {6, 3, 2, 4, 0, 0},    {6, 4, 3, 5, 0, 0},  {6, 5, 4, 0, 2, 1},
        {8, 0, 7, 1, 4, 4},   {8, 1, 0, 2, 7, 2},    {8, 2, 1, 3, 1, 3},  {8, 3, 2, 4, 2, 7},
        {8, 5, 4, 6, 0, 0},   {8, 7, 6, 0, 3, 1},    {16, 0, 15, 1, 12, 4}, {16, 14, 13, 15, 10, 2},
        {1, 0, 0, 0, 0, 0},   {25, 7, 6, 8, 7, 7},   {0, 3, 3, 3, 3, 3},
    };
    for (const auto& c : cases) {
        const std::string at = std::to_string(c.cells) + "/" + std::to_string(c.current);
        EXPECT_EQ(CInputDevKeyHandler::StepCell(c.cells, c.current, false), c.previous) << at;
        EXPECT_EQ(CInputDevKeyHandler::StepCell(c.cells, c.current, true), c.next) << at;
        EXPECT_EQ(CInputDevKeyHandler::NeighbourCell(c.cells, c.current, true), c.above) << at;
        EXPECT_EQ(CInputDevKeyHandler::NeighbourCell(c.cells, c.current, false), c.below) << at;
    }
}

namespace {

// The main window as the input devices post to it: the key records.
class KeyWindow : public CMessageReceiver<QObject> {
public:
    struct KEY {
        int function;
        int pressed;
        intptr_t device;
    };
    std::vector<KEY> keys;

protected:
    bool OnMessage(CMessageEvent& message) override {
        if (message.Message() != WM_INPUTDEV_KEY)
            return false;
        const std::unique_ptr<INPUT_KEY_EVENT> key = message.TakePayload<INPUT_KEY_EVENT>();
        keys.push_back({key ? key->function : -100, key ? key->pressed : -100, message.LParam()});
        return true;
    }
};

} // namespace

// At most ten devices are opened; a key of one posts its function from the
// device's map with the device's handle, read anew at every key; a key of a
// device without a map posts no function, an event that is no key nothing.
TEST(InputDevices, KeysPostTheirMappedFunction) {
    TempProgramFolder folder;
    QByteArray site;
    for (int i = 1; i <= 12; ++i)
        site += QStringLiteral("[InputDevice%1]\r\nName=Pad%1\r\n").arg(i).toLatin1();
    folder.Write(QStringLiteral("site.ini"), site);
    CSimSite::Instance().Load(folder.File("site.ini"));
    std::array<int, 15> map = NoFunctions();
    map[14] = 6;
    folder.Write(QStringLiteral("Pad2_KeyboardParam.dat"), MapFile(map));

    ASSERT_EQ(OSKELTIN_Open(), 0);
    {
        KeyWindow window;
        CInputDevices devices(window);
        devices.Open();
        ASSERT_EQ(devices.Devices().size(), 10u);
        EXPECT_EQ(devices.Devices()[9].name, QStringLiteral("Pad10"));
        EXPECT_FALSE(OskeltinSim::RaiseKey(QStringLiteral("Pad11"), OSKELTIN_BUTTON_DOWN, 10));

        ASSERT_TRUE(OskeltinSim::RaiseKey(QStringLiteral("Pad2"), OSKELTIN_BUTTON_DOWN, 10));
        ASSERT_TRUE(OskeltinSim::RaiseKey(QStringLiteral("Pad2"), OSKELTIN_STICK_X, 0)); // no key
        ASSERT_TRUE(OskeltinSim::RaiseKey(QStringLiteral("Pad1"), OSKELTIN_BUTTON_UP, 10));
        ASSERT_TRUE(WaitFor([&] { return window.keys.size() >= 2; }, 5000));
        map[14] = 21;
        folder.Write(QStringLiteral("Pad2_KeyboardParam.dat"), MapFile(map));
        ASSERT_TRUE(OskeltinSim::RaiseKey(QStringLiteral("Pad2"), OSKELTIN_BUTTON_UP, 10));
        ASSERT_TRUE(WaitFor([&] { return window.keys.size() >= 3; }, 5000));
        OSKELTIN_Close();

        ASSERT_EQ(window.keys.size(), 3u);
        EXPECT_EQ(window.keys[0].function, 6);
        EXPECT_EQ(window.keys[0].pressed, 1);
        EXPECT_EQ(window.keys[0].device, devices.Devices()[1].handle);
        EXPECT_EQ(window.keys[1].function, -1);
        EXPECT_EQ(window.keys[1].pressed, 0);
        EXPECT_EQ(window.keys[1].device, devices.Devices()[0].handle);
        EXPECT_EQ(window.keys[2].function, 21);
        EXPECT_EQ(window.keys[2].pressed, 0);
    }
    CSimSite::Instance().Unload();
}
