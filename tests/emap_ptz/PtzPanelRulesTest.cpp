#include "emap_ptz/MatrixPanelRules.h"
#include "emap_ptz/PtzPanelRules.h"

#include <gtest/gtest.h>

#include <optional>

// The PTZ and matrix panels' keys and edits without their windows.

namespace {

using namespace PtzPanelRules;

// Each moving key starts its movement on press and stops it on release;
// the zoom keys exchange their codes while reversed.
TEST(PtzPanelKeys, MovingKeysSendStartOnPressAndStopOnRelease)
{
    const struct {
        int id;
        bool reversed;
        int press, release;
    } cases[] = {
        {kLeft, false, 0, 14},        {kRight, false, 1, 15},       {kUp, false, 2, 16},
        {kDown, false, 3, 17},        {kLeftUp, false, 200, 201},   {kRightUp, false, 202, 203},
        {kLeftDown, false, 204, 205}, {kRightDown, false, 206, 207}, {kIrisAdd, false, 4, 18},
        {kIrisSub, false, 5, 19},     {kFocusAdd, false, 6, 20},    {kFocusSub, false, 7, 21},
        {kZoomAdd, false, 9, 23},     {kZoomSub, false, 8, 22},     {kZoomAdd, true, 8, 22},
        {kZoomSub, true, 9, 23},      {kLeft, true, 0, 14},         {kCall, false, -1, -1},
        {kAuto, false, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoveCode(c.id, kPress, c.reversed), c.press) << c.id << " " << c.reversed;
        EXPECT_EQ(MoveCode(c.id, kRelease, c.reversed), c.release) << c.id << " " << c.reversed;
    }
    EXPECT_TRUE(IsDirectionKey(kRightDown));
    EXPECT_FALSE(IsDirectionKey(kIrisAdd));
}

// Typing 300 into the preset edit leaves 30; emptying the auxiliary edit
// puts 1 back; a value in range stands.
TEST(PtzPanelEdits, ValuesAboveTheRangeLoseTheirLastDigit)
{
    const struct {
        const char* text;
        std::optional<QString> preset, aux;
    } cases[] = {
        {"300", "30", "30"}, {"255", std::nullopt, std::nullopt}, {"2555", "255", "255"},
        {"", std::nullopt, "1"}, {"0", std::nullopt, "1"},         {"7", std::nullopt, std::nullopt},
        {"999", "99", "99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CorrectPresetText(QString::fromLatin1(c.text)), c.preset) << c.text;
        EXPECT_EQ(CorrectAuxText(QString::fromLatin1(c.text)), c.aux) << c.text;
    }
}

// The keys read three characters like atoi, at most 255; the auxiliary
// device number goes out one less, not below 0.
TEST(PtzPanelEdits, KeysReadThreeCharactersAtMost255)
{
    const struct {
        const char* text;
        int value, aux;
    } cases[] = {{"1", 1, 0}, {"12345", 123, 122}, {"300", 255, 254}, {"", 0, 0}, {"x9", 0, 0}, {" 42", 42, 41}};
    for (const auto& c : cases) {
        EXPECT_EQ(EditValue(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(AuxParam(QString::fromLatin1(c.text)), c.aux) << c.text;
    }
}

// Only a started movement with a parameter repeats; stops, presets, auto
// scan and auxiliary commands end the repeat.
TEST(PtzPanelRepeat, OnlyStartedMovementsRepeat)
{
    const struct {
        int code, param;
        bool repeats;
    } cases[] = {{0, 5, true},   {9, 1, true},    {0, -1, false}, {14, 5, false}, {10, 1, false},
                 {12, 5, false}, {30, 0, false},  {200, 5, false}, {35, 0, false}, {-1, 5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Repeats(c.code, c.param), c.repeats) << c.code << "," << c.param;
}

// The matrix keys: ids 465-510 in order, each with its skin key, pictures
// and code; the digit families' pictures end in lower-case .bmp.
TEST(MatrixPanelKeys, TableFollowsTheIdsAndCodes)
{
    const auto& keys = MatrixPanelRules::Keys();
    ASSERT_EQ(keys.size(), 46u);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].id, 465 + int(i));
    const struct {
        int id;
        const char *skinKey, *picture;
        bool lower;
        int code;
    } samples[] = {
        {465, "mtx_num0", "mtxnum0", true, -1},         {474, "mtx_num9", "mtxnum9", true, -1},
        {478, "mtx_enter", "mtxenter", false, 35},      {482, "mtx_salvo", "mtxsalvo", false, 39},
        {485, "mtx_armon", "mtxalarmon", false, 45},    {489, "mtx_time", "mtxtime", false, 47},
        {490, "mtxmenu0", "mtxmenu0", true, 50},        {500, "mtxmenuon", "mtxmenuon", false, 59},
        {509, "mtxmenurightpage", "mtxmenurightpage", false, 58}, {510, "mtxmenu", "mtxmenu", false, 49},
    };
    for (const auto& s : samples) {
        const auto& key = keys[size_t(s.id - 465)];
        EXPECT_EQ(key.skinKey, QString::fromLatin1(s.skinKey)) << s.id;
        EXPECT_EQ(key.picture, QString::fromLatin1(s.picture)) << s.id;
        EXPECT_EQ(key.lowerCaseBmp, s.lower) << s.id;
        EXPECT_EQ(key.code, s.code) << s.id;
    }
}

// Function and menu keys send their code with the parameter edit's value;
// the menu digits their digit; a parameter of -1 sends nothing.
TEST(MatrixPanelKeys, FunctionKeysSendTheParameter)
{
    using MatrixPanelRules::MATRIX_SEND;
    const struct {
        int id, param;
        std::optional<MATRIX_SEND> send;
    } cases[] = {
        {479, 7, MATRIX_SEND{37, 7}}, {484, 0, MATRIX_SEND{40, 0}}, {493, 7, MATRIX_SEND{50, 3}},
        {493, -1, MATRIX_SEND{50, 3}}, {510, 2, MATRIX_SEND{49, 2}}, {479, -1, std::nullopt},
        {478, 0, std::nullopt},       {465, 0, std::nullopt},       {1247, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatrixPanelRules::KeyCommand(c.id, c.param), c.send) << c.id << "," << c.param;
}

// Previous never goes below 0, next has no bound; text that is not a
// number reads 0.
TEST(MatrixPanelKeys, CameraNumberStepsStayAtOrAboveZero)
{
    const struct {
        const char *text, *prev, *next;
    } cases[] = {{"", "0", "1"}, {"0", "0", "1"}, {"12", "11", "13"}, {"abc", "0", "1"}, {"999", "998", "1000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MatrixPanelRules::Prev(QString::fromLatin1(c.text)), QString::fromLatin1(c.prev)) << c.text;
        EXPECT_EQ(MatrixPanelRules::Next(QString::fromLatin1(c.text)), QString::fromLatin1(c.next)) << c.text;
    }
    EXPECT_EQ(MatrixPanelRules::ShortNumber(QStringLiteral("1234")), 123);
}

} // namespace
