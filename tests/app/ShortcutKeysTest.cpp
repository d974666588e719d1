/*
 * Feeds keys to CShortcutKeys and compares two things: whether the key was taken and which calls
 * it caused on the fixture's window and cell. The calls are recorded as text in log; Take() hands
 * them out and empties the log, so a step sees just its own calls, and a Take() left out would
 * spoil the next comparison. View keys and PTZ keys are tested directly, then through the
 * pre-translation that lets them through or not, and last come two number rules that need no
 * window.
 */
#include "MainWindowFixture.h"
#include "model/TermCamera.h"

namespace {
CShortcutKeys::KEY Down(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {true, key, modifiers, false};
}
// While a key is held, Qt can report releases marked as auto-repeat between the key-downs;
// autoRepeat tells those from the real release.
CShortcutKeys::KEY Up(int key, bool autoRepeat = false) { return {false, key, Qt::NoModifier, autoRepeat}; }
} // namespace

class ShortcutKeysTest : public MainWindowFixture {};

// Digits select cells 1-10, keypad 0-5 cells 11-16, F1-F6 the layouts;
// Ctrl+F-keys, F7 and up and other keys are not taken.
TEST_F(ShortcutKeysTest, ViewKeysSelectCellsAndLayouts)
{
    // ClickCell counts from 0: digit 1 gives 0, digit 0 is the tenth cell and gives 9, and keypad
    // 0 to 5 go on with 10 to 15. taken and calls are separate because a key can be taken without
    // causing a call, as F6 shows.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
        QStringList calls;
    } cases[] = {
        {Qt::Key_1, Qt::NoModifier, true, {"ClickCell(0)"}},
        {Qt::Key_9, Qt::NoModifier, true, {"ClickCell(8)"}},
        {Qt::Key_0, Qt::NoModifier, true, {"ClickCell(9)"}},
        {Qt::Key_0, Qt::KeypadModifier, true, {"ClickCell(10)"}},
        {Qt::Key_5, Qt::KeypadModifier, true, {"ClickCell(15)"}},
        {Qt::Key_6, Qt::KeypadModifier, false, {}},
        {Qt::Key_F1, Qt::NoModifier, true, {"SetLayout(1)"}},
        {Qt::Key_F2, Qt::NoModifier, true, {"SetLayout(4)"}},
        {Qt::Key_F3, Qt::NoModifier, true, {"SetLayout(6)"}},
        {Qt::Key_F4, Qt::NoModifier, true, {"SetLayout(8)"}},
        {Qt::Key_F5, Qt::NoModifier, true, {"SetLayout(9)"}},
        {Qt::Key_F6, Qt::NoModifier, true, {}}, // taken though already shown: nothing set
        {Qt::Key_F6, Qt::ControlModifier, false, {}},
        {Qt::Key_F1, Qt::ControlModifier, false, {}},
        {Qt::Key_F7, Qt::NoModifier, false, {}},
        {Qt::Key_F12, Qt::NoModifier, false, {}},
        {Qt::Key_K, Qt::NoModifier, false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys.HandleViewKey(c.key, c.modifiers), c.taken) << c.key;
        EXPECT_EQ(log.Take(), c.calls) << c.key;
    }
    // F1 caused SetLayout(1) above; without pages it is still taken, but no layout is set.
    window.pageCount = 0;
    EXPECT_TRUE(keys.HandleViewKey(Qt::Key_F1, Qt::NoModifier)) << "taken with an empty page table";
    EXPECT_EQ(log.Take(), QStringList());
}

// Key-downs steer the active cell's camera and arm the panel's repeat;
// every code also reaches the panel when no cell is active.
TEST_F(ShortcutKeysTest, PtzKeyDownsSendTheirCodes)
{
    window.presetText = QStringLiteral("300");
    window.auxText = QStringLiteral("1");
    // The order of the rows matters: L switches between the codes 12 and 32, so its second
    // key-down has another result than its first. R and T give 255 because the preset text 300 is
    // above the largest value sent.
    const struct {
        int key;
        int code;
        int parameter;
    } cases[] = {
        {Qt::Key_Left, 0, 5},  {Qt::Key_Right, 1, 5}, {Qt::Key_Up, 2, 5},     {Qt::Key_Down, 3, 5},
        {Qt::Key_Q, 4, 5},     {Qt::Key_W, 5, 5},     {Qt::Key_A, 6, 5},      {Qt::Key_S, 7, 5},
        {Qt::Key_X, 8, 5},     {Qt::Key_Z, 9, 5},     {Qt::Key_R, 10, 255},   {Qt::Key_T, 11, 255},
        {Qt::Key_F, 30, 0},    {Qt::Key_G, 31, 0},    {Qt::Key_L, 12, 0},     {Qt::Key_L, 32, 0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(keys.HandlePtzKey(c.key, Qt::NoModifier, true)) << c.key;
        EXPECT_EQ(log.Take(), QStringList({QStringLiteral("cell.Ptz(%1,%2,-1)").arg(c.code).arg(c.parameter),
                                           QStringLiteral("Repeat(%1,%2)").arg(c.code).arg(c.parameter)}))
            << c.key;
    }
    // Without an active cell the cell.Ptz call drops out, while the panel still gets its Repeat.
    window.hasActiveCell = false;
    EXPECT_TRUE(keys.HandlePtzKey(Qt::Key_Left, Qt::NoModifier, true));
    EXPECT_EQ(log.Take(), QStringList({"Repeat(0,5)"}));
    EXPECT_FALSE(keys.HandlePtzKey(Qt::Key_K, Qt::NoModifier, true));
}

// Key-ups of the held keys send their stop codes; other key-ups pass.
TEST_F(ShortcutKeysTest, PtzKeyUpsSendStopCodes)
{
    // A stop code is the start code of the same key plus 14: Left has 0 and 14, Z has 9 and 23.
    const std::pair<int, int> stops[] = {{Qt::Key_Left, 14}, {Qt::Key_Right, 15}, {Qt::Key_Up, 16},
                                         {Qt::Key_Down, 17}, {Qt::Key_Q, 18},     {Qt::Key_W, 19},
                                         {Qt::Key_A, 20},    {Qt::Key_S, 21},     {Qt::Key_X, 22},
                                         {Qt::Key_Z, 23}};
    for (const auto& [key, code] : stops) {
        EXPECT_TRUE(keys.HandlePtzKey(key, Qt::NoModifier, false)) << key;
        EXPECT_EQ(log.Take(),
                  QStringList({QStringLiteral("cell.Ptz(%1,5,-1)").arg(code), QStringLiteral("Repeat(%1,5)").arg(code)}));
    }
    for (const int key : {Qt::Key_R, Qt::Key_L, Qt::Key_B, Qt::Key_F1})
        EXPECT_FALSE(keys.HandlePtzKey(key, Qt::NoModifier, false)) << key;
    EXPECT_EQ(log.Take(), QStringList());
}

// Holding an arrow repeats the start code with every key-down and sends the
// stop code once, at the real key-up.
TEST_F(ShortcutKeysTest, HeldArrowRepeatsStartAndStopsOnce)
{
    // These are the events of a held key. The release marked as auto-repeat is taken but logs
    // nothing; otherwise the camera would stop and start again during the hold. So four events
    // give three pairs of calls, with the codes 0, 0 and 14.
    EXPECT_TRUE(keys.PreTranslate(Down(Qt::Key_Left)));
    EXPECT_TRUE(keys.PreTranslate(Up(Qt::Key_Left, true)));
    EXPECT_TRUE(keys.PreTranslate(Down(Qt::Key_Left)));
    EXPECT_TRUE(keys.PreTranslate(Up(Qt::Key_Left)));
    EXPECT_EQ(log.Take(), QStringList({"cell.Ptz(0,5,-1)", "Repeat(0,5)", "cell.Ptz(0,5,-1)", "Repeat(0,5)",
                                       "cell.Ptz(14,5,-1)", "Repeat(14,5)"}));
}

// Cruise, cruise list and alarm outputs act on the active cell's channel;
// F1-F4 without Ctrl are taken and do nothing.
TEST_F(ShortcutKeysTest, CruiseAndAlarmOutputKeys)
{
    // B asks for StepCruise(1,1) while the cell is not cruising and for (0,0) while it is; the
    // test sets that flag by hand in between. V adds nothing, as the cell has no camera yet.
    keys.HandlePtzKey(Qt::Key_B, Qt::NoModifier, true);
    window.cell.cruising = true;
    keys.HandlePtzKey(Qt::Key_B, Qt::NoModifier, true);
    keys.HandlePtzKey(Qt::Key_V, Qt::NoModifier, true);
    EXPECT_EQ(log.Take(), QStringList({"cell.StepCruise(1,1)", "cell.StepCruise(0,0)"}))
        << "no dialog for a channel without a camera";

    CTermCamera camera;
    window.cell.camera = &camera;
    keys.HandlePtzKey(Qt::Key_V, Qt::NoModifier, true);
    EXPECT_EQ(log.Take(), QStringList({"RunCruiseDialog()"}));

    // Without a channel both keys are still taken but cause no call, although the cell keeps its
    // camera and its cruising flag.
    window.cell.hasChannel = false;
    EXPECT_TRUE(keys.HandlePtzKey(Qt::Key_B, Qt::NoModifier, true));
    EXPECT_TRUE(keys.HandlePtzKey(Qt::Key_V, Qt::NoModifier, true));
    EXPECT_EQ(log.Take(), QStringList());

    // The output is the F number less one, and pressing again switches it back: F2 gives output 1
    // on, then off, and F4 gives output 3 on. The calls are expected although hasChannel is still
    // false.
    EXPECT_TRUE(keys.HandlePtzKey(Qt::Key_F2, Qt::ControlModifier, true));
    EXPECT_TRUE(keys.HandlePtzKey(Qt::Key_F2, Qt::ControlModifier, true));
    EXPECT_TRUE(keys.HandlePtzKey(Qt::Key_F4, Qt::ControlModifier, true));
    EXPECT_TRUE(keys.HandlePtzKey(Qt::Key_F3, Qt::NoModifier, true));
    EXPECT_FALSE(keys.HandlePtzKey(Qt::Key_F5, Qt::ControlModifier, true));
    EXPECT_EQ(log.Take(),
              QStringList({"cell.SetAlarmOutput(1,1)", "cell.SetAlarmOutput(1,0)", "cell.SetAlarmOutput(3,1)"}));
}

// Pre-translation: shortcuts only while the video area shows no patrol;
// PTZ keys only with the PTZ right; Enter and Escape never reach the dialog's
// own handling (eaten outside the shortcuts, passed to the focus inside); a
// key pressed with Alt is a system key and no shortcut.
TEST_F(ShortcutKeysTest, PreTranslateFollowsPatrolAndTheRight)
{
    // eaten is the result of PreTranslate: true ends the key's way, false leaves it to normal
    // delivery. A row with false and no calls is a key left alone.
    const struct {
        const char* rule;
        bool patrol;
        bool ptzRight;
        CShortcutKeys::KEY key;
        bool eaten;
        QStringList calls;
    } cases[] = {
        {"digit", false, true, Down(Qt::Key_3), true, {"ClickCell(2)"}},
        {"arrow", false, true, Down(Qt::Key_Up), true, {"cell.Ptz(2,5,-1)", "Repeat(2,5)"}},
        {"Enter reaches the focused window", false, true, Down(Qt::Key_Return), false, {}},
        {"Escape reaches the focused window", false, true, Down(Qt::Key_Escape), false, {}},
        {"arrow without the right goes to the focus", false, false, Down(Qt::Key_Up), false, {}},
        {"key-up without the right passes", false, false, Up(Qt::Key_Up), false, {}},
        {"Alt+digit is a system key", false, true, Down(Qt::Key_3, Qt::AltModifier), false, {}},
        {"Alt+F-key is a system key", false, true, Down(Qt::Key_F2, Qt::AltModifier), false, {}},
        {"Alt+arrow is a system key", false, true, Down(Qt::Key_Up, Qt::AltModifier), false, {}},
        {"Alt+Escape is delivered", false, true, Down(Qt::Key_Escape, Qt::AltModifier), false, {}},
        {"an arrow released with Alt still stops", false, true, {false, Qt::Key_Up, Qt::AltModifier, false}, true,
         {"cell.Ptz(16,5,-1)", "Repeat(16,5)"}},
        {"patrol: digit not taken", true, true, Down(Qt::Key_3), false, {}},
        {"patrol: F-key not taken", true, true, Down(Qt::Key_F2), false, {}},
        {"patrol: arrow not taken", true, true, Down(Qt::Key_Left), false, {}},
        {"patrol: arrow key-up not taken", true, true, Up(Qt::Key_Left), false, {}},
        {"patrol: Enter eaten", true, true, Down(Qt::Key_Enter), true, {}},
        {"patrol: Escape eaten", true, true, Down(Qt::Key_Escape), true, {}},
        {"patrol: Alt+Escape is delivered", true, true, Down(Qt::Key_Escape, Qt::AltModifier), false, {}},
    };
    for (const auto& c : cases) {
        window.patrolView = c.patrol;
        // Entry 7 is the PTZ right. g_CurUser is global, so each row sets it anew and does not
        // depend on the row before.
        g_CurUser.rights[7] = c.ptzRight ? 1 : 0;
        EXPECT_EQ(keys.PreTranslate(c.key), c.eaten) << c.rule;
        EXPECT_EQ(log.Take(), c.calls) << c.rule;
    }
    // The last row left the patrol on; it is ended here so that the missing video area alone
    // decides the two checks.
    window.patrolView = false;
    window.videoArea = false;
    EXPECT_FALSE(keys.PreTranslate(Down(Qt::Key_3)));
    EXPECT_TRUE(keys.PreTranslate(Down(Qt::Key_Escape))) << "no video area: Escape eaten";
}

// The speed is the slider's position for its thumb (the slider's one rule),
// within the slider's range.
TEST(ShortcutSpeed, FollowsTheSliderThumb)
{
    // The results fit minimum + thumb * (maximum - minimum) / width, rounded to the nearest with
    // halves up: on 1 to 10, 50 of 100 gives 5.5 and so 6, 94 gives 9.46 and so 9, 95 gives 9.55
    // and so 10. A thumb of 120 stays at the maximum, and width 0 gives the minimum, where the
    // formula would divide by zero.
    const struct {
        int width, thumb, minimum, maximum, speed;
    } cases[] = {
        {100, 50, 1, 10, 6}, {100, 0, 1, 10, 1},  {100, 100, 1, 10, 10}, {100, 95, 1, 10, 10},
        {100, 94, 1, 10, 9}, {100, 120, 1, 10, 10}, {0, 0, 1, 10, 1},    {80, 40, 1, 64, 33},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CShortcutKeys::SpeedOf(c.width, c.thumb, c.minimum, c.maximum), c.speed)
            << c.width << " " << c.thumb;
}

// The edits are read as at most three characters, like atoi.
TEST(ShortcutEditNumber, ReadsThreeCharactersLikeAtoi)
{
    // The text is cut before it is read, so "1234" gives 123. As with atoi, a leading blank is
    // skipped and reading stops at the first character that is no digit, so " 7x" gives 7; text
    // without a number gives 0.
    const std::pair<const char*, int> cases[] = {{"12", 12}, {"1234", 123}, {" 7x", 7}, {"-5", -5},
                                                 {"", 0},    {"abc", 0},    {"300", 300}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(CShortcutKeys::EditNumber(QString::fromLatin1(text)), number) << text;
}
