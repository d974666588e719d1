#include "app/mainwindow/CounterLayout.h"
#include "app/mainwindow/ToolbarButtons.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Bitmap names by language: "_en" and "_tra" variants where a button has
// them, the plain files otherwise.
TEST(ToolbarButtons, BitmapNamesByLanguage) {
    const struct {
        unsigned id;
        int language;
        const char* normal;
        const char* pressed;
        const char* disabled;
    } cases[] = {
        {400, 0, "alarm.BMP", "alarm_push.BMP", "alarm_dis.BMP"},
        {400, 1, "alarm_en.BMP", "alarm_en_push.BMP", "alarm_en_dis.BMP"},
        {400, 2, "alarm_tra.BMP", "alarm_tra_push.BMP", "alarm_tra_dis.BMP"},
        {404, 2, "status.BMP", "status_push.BMP", "status_dis.BMP"},
        {404, 1, "status_en.BMP", "status_en_push.BMP", "status_en_dis.BMP"},
        {405, 1, "mode1.BMP", "mode1_push.BMP", "mode1_dis.BMP"},
        {519, 0, "alarmthreshold.BMP", "alarmthreshold_push.BMP", ""},
        {512, 0, "TvWall.bmp", "TvWall_push.bmp", "TvWall_dis.bmp"},
        {513, 1, "OnView_en.BMP", "OnView_en_push.BMP", "OnView_en_dis.BMP"},
    };
    for (const auto& c : cases) {
        const ToolbarButtons::Button* button = ToolbarButtons::Find(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        const ToolbarButtons::BitmapFiles files = ToolbarButtons::FilesOf(*button, c.language);
        EXPECT_EQ(files.normal, c.normal) << c.id;
        EXPECT_EQ(files.pressed, c.pressed) << c.id;
        EXPECT_EQ(files.disabled, c.disabled) << c.id;
    }
}

// Every button is laid out once; every one but the status button has a tooltip.
TEST(ToolbarButtons, EveryButtonLaidOutAndTipped) {
    const auto layout = ToolbarButtons::LayoutOrder();
    const auto tips = ToolbarButtons::TooltipOrder();
    std::set<unsigned> created;
    for (const ToolbarButtons::Button& button : ToolbarButtons::CreationOrder())
        created.insert(button.id);
    EXPECT_EQ(created.size(), 31u);
    EXPECT_EQ(std::set<unsigned>(layout.begin(), layout.end()), created);
    created.erase(404);
    EXPECT_EQ(std::set<unsigned>(tips.begin(), tips.end()), created);
}

// The counters sit right of "onview", in rows 25 pixels apart from 37 above
// the date, as wide as the date less 10.
TEST(CounterLayout, PlacedFromOnViewAndDate) {
    const CounterLayout layout = CounterLayout::Of(QRect(700, 20, 80, 40), QRect(452, 60, 100, 20));
    EXPECT_EQ(layout.totalCaption, QRect(790, 23, 90, 20));
    EXPECT_EQ(layout.totalValue, QRect(880, 23, 90, 20));
    EXPECT_EQ(layout.abnormalCaption, QRect(790, 48, 90, 20));
    EXPECT_EQ(layout.normalCaption, QRect(790, 73, 90, 20));
    EXPECT_EQ(layout.normalValue, QRect(880, 73, 90, 20));
    EXPECT_EQ(layout.area, QRect(790, 23, 180, 70));
}

} // namespace
