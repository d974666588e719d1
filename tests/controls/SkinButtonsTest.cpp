/*
 * Drives the skinned buttons, the slider bar, the picture label and the PTZ and keypad keys with
 * synthetic mouse events, and checks both what they draw and what they report. Each look has its
 * own solid colour, so reading one pixel tells which picture is on screen. The fixture writes
 * those pictures and collects callback reports in order, and the tests compare them with the
 * expected sequence. Several tests pin down where the controls differ: what a release outside
 * does, which pictures are required, and what a failed load leaves behind.
 */
#include "ControlsFixtures.h"
#include "controls/LangNumbers.h"
#include "controls/KeyButtonOwner.h"
#include "controls/MyBitmapStatic.h"
#include "controls/MyFourButton.h"
#include "controls/MyKeyButton.h"
#include "controls/MyPTZButton.h"
#include "controls/MySliderButton.h"
#include "controls/MyTwoButton.h"
#include "controls/TwoStateButton.h"

#include <gtest/gtest.h>
#include <vector>

using namespace ControlsFixtures;

namespace {
const QColor kNormal(200, 0, 0);
const QColor kSecond(0, 200, 0); // pressed or on
const QColor kHover(0, 0, 200);
const QColor kDisabled(90, 90, 90);

// One callback call with all its arguments. The defaulted comparison covers every field, so a
// single expectation checks a whole report.
struct Report {
    unsigned id;
    int event;
    unsigned flags;
    QWidget* parent;
    int x;
    int y;
    bool operator==(const Report&) const = default;
};

class SkinButtonTest : public ::testing::Test {
protected:
    // The pictures are all 20 x 10, the size a button takes when it is loaded with 0, 0.
    SkinButtonTest() {
        normal = WriteSolidBmp(folder, "skin/_Default/key.BMP", {20, 10}, kNormal);
        second = WriteSolidBmp(folder, "skin/_Default/key_push.BMP", {20, 10}, kSecond);
        hover = WriteSolidBmp(folder, "skin/_Default/key_hover.BMP", {20, 10}, kHover);
        disabled = WriteSolidBmp(folder, "skin/_Default/key_dis.BMP", {20, 10}, kDisabled);
        owner.resize(200, 100);
    }

    // The callback captures the fixture itself. The buttons are locals of the test bodies, so they
    // are gone before the report list is destroyed.
    SKINBUTTON_CALLBACK Recorder() {
        return [this](unsigned id, int event, unsigned flags, QWidget* parent, int x, int y) {
            reports.push_back({id, event, flags, parent, x, y});
        };
    }
    // Reduces the reports to their event codes, for tests where only the order of presses and
    // releases matters.
    std::vector<int> Events() const {
        std::vector<int> events;
        for (const Report& r : reports)
            events.push_back(r.event);
        return events;
    }

    TempProgramFolder folder;
    QString normal, second, hover, disabled;
    QWidget owner;
    std::vector<Report> reports;
};
} // namespace

TEST_F(SkinButtonTest, FourButtonPressDragOutAndBackRelease) {
    CMyFourButton button;
    button.Create(400, &owner, Recorder());
    // The third picture, the hover look, is left out here; the load still succeeds because it is
    // optional.
    ASSERT_TRUE(button.LoadBitmaps(normal, second, QString(), disabled, 0, 0));
    EXPECT_EQ(button.size(), QSize(20, 10));
    button.MoveTo(30, 40);
    EXPECT_EQ(button.geometry(), QRect(30, 40, 20, 10));

    SendMouse(&button, QEvent::MouseMove, {4, 5}, Qt::NoButton);
    SendMouse(&button, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(PixelAt(&button, {1, 1}), kSecond);
    // x = 40 lies beyond the 20 pixel width. A held button drops its pressed look outside and
    // takes it up again when the pointer returns, without a further report.
    SendMouse(&button, QEvent::MouseMove, {40, 5});
    EXPECT_EQ(PixelAt(&button, {1, 1}), kNormal);
    SendMouse(&button, QEvent::MouseMove, {6, 5});
    EXPECT_EQ(PixelAt(&button, {1, 1}), kSecond);
    // Letting go outside cancels the press: no SKINBUTTON_UP follows, so the one SKINBUTTON_DOWN
    // stays the only report.
    SendMouse(&button, QEvent::MouseMove, {-3, 5});
    SendMouse(&button, QEvent::MouseButtonRelease, {-3, 5});
    EXPECT_EQ(Events(), std::vector<int>({SKINBUTTON_DOWN}));
    EXPECT_EQ(PixelAt(&button, {1, 1}), kNormal);

    SendMouse(&button, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(&button, QEvent::MouseButtonRelease, {7, 8});
    // One report is left from the cancelled press and two come from this full click.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1], (Report{400, SKINBUTTON_DOWN, MK_LBUTTON | MK_SHIFT, &owner, 3, 4}));
    // The release reports its own position, not that of the press, and its flags are 0 because
    // neither the button nor Shift is held any more.
    EXPECT_EQ(reports[2], (Report{400, SKINBUTTON_UP, 0, &owner, 7, 8}));

    // The right button neither presses nor reports, so the count stays at 3.
    SendMouse(&button, QEvent::MouseButtonPress, {3, 4}, Qt::RightButton);
    SendMouse(&button, QEvent::MouseButtonRelease, {3, 4}, Qt::RightButton);
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(SkinButtonTest, FourButtonHoverLatchAndDisabledLooks) {
    CMyFourButton button;
    button.Create(1, &owner, nullptr);
    ASSERT_TRUE(button.LoadBitmaps(normal, second, hover, disabled, 0, 0));

    SendMouse(&button, QEvent::MouseMove, {2, 2}, Qt::NoButton);
    EXPECT_EQ(PixelAt(&button, {1, 1}), kHover);
    // The synthetic moves do not shift a real pointer, so the Leave event has to be sent by hand
    // to end the hover look.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(PixelAt(&button, {1, 1}), kNormal);

    // A checked button shows the pressed picture without being held. The disabled picture takes
    // precedence over it, and unchecking brings the normal one back.
    button.SetChecked(true);
    EXPECT_EQ(PixelAt(&button, {1, 1}), kSecond);
    button.setEnabled(false);
    EXPECT_EQ(PixelAt(&button, {1, 1}), kDisabled);
    button.setEnabled(true);
    button.SetChecked(false);
    EXPECT_EQ(PixelAt(&button, {1, 1}), kNormal);

    // An explicit size overrides the 20 x 10 of the files. Without a disabled picture, a disabled
    // button falls back to the normal one.
    ASSERT_TRUE(button.LoadBitmaps(normal, second, QString(), QString(), 8, 6));
    EXPECT_EQ(button.size(), QSize(8, 6));
    button.setEnabled(false);
    EXPECT_EQ(PixelAt(&button, {1, 1}), kNormal);
}

TEST_F(SkinButtonTest, FourButtonWithoutPressedPictureKeepsItsLookButReports) {
    CMyFourButton button;
    button.Create(7, &owner, Recorder());
    ASSERT_TRUE(button.LoadBitmaps(normal, QString(), QString(), disabled, 0, 0));
    // Neither latching nor pressing may blank the button when there is no picture for it; the
    // callback does not depend on the pictures.
    button.SetChecked(true);
    SendMouse(&button, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(PixelAt(&button, {1, 1}), kNormal);
    SendMouse(&button, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(Events(), std::vector<int>({SKINBUTTON_DOWN, SKINBUTTON_UP}));
}

TEST_F(SkinButtonTest, AMissingFileLeavesNoPicturesButPressesStillReport) {
    CMyFourButton button;
    button.Create(9, &owner, Recorder());
    ASSERT_TRUE(button.LoadBitmaps(normal, second, QString(), disabled, 0, 0));
    // One unreadable file fails the whole load and also drops the pictures of the earlier
    // successful load, so the old look must not remain on screen.
    EXPECT_FALSE(button.LoadBitmaps(normal, folder.File("skin/_Default/gone_push.BMP"), QString(), disabled, 0, 0));
    EXPECT_NE(PixelAt(&button, {1, 1}), kNormal);
    // The normal picture is required, unlike the hover and disabled ones.
    EXPECT_FALSE(button.LoadBitmaps(QString(), second, QString(), disabled, 0, 0));
    SendMouse(&button, QEvent::MouseButtonPress, {5, 5});
    SendMouse(&button, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(Events(), std::vector<int>({SKINBUTTON_DOWN, SKINBUTTON_UP}));
}

TEST_F(SkinButtonTest, TwoButtonLooksAndReleaseAnywhere) {
    CMyTwoButton lamp;
    lamp.Create(443, &owner, Recorder());
    ASSERT_TRUE(lamp.LoadBitmaps(normal, second, hover, disabled, 0, 0));
    // This button needs its second picture, whereas CMyFourButton loads without one.
    EXPECT_FALSE(CMyTwoButton().LoadBitmaps(normal, QString(), hover, disabled, 0, 0));

    SendMouse(&lamp, QEvent::MouseMove, {2, 2}, Qt::NoButton);
    EXPECT_EQ(PixelAt(&lamp, {1, 1}), kHover);
    // A move to x = 50, outside the 20 pixel width, ends the hover look here without a Leave
    // event.
    SendMouse(&lamp, QEvent::MouseMove, {50, 2}, Qt::NoButton);
    EXPECT_EQ(PixelAt(&lamp, {1, 1}), kNormal);

    // The on picture wins over both hover and disabled. The disabled picture shows only once the
    // lamp is off.
    lamp.SetOn(1);
    SendMouse(&lamp, QEvent::MouseMove, {2, 2}, Qt::NoButton);
    EXPECT_EQ(PixelAt(&lamp, {1, 1}), kSecond);
    lamp.setEnabled(false);
    EXPECT_EQ(PixelAt(&lamp, {1, 1}), kSecond);
    lamp.SetOn(0);
    EXPECT_EQ(PixelAt(&lamp, {1, 1}), kDisabled);
    lamp.setEnabled(true);

    // Unlike CMyFourButton, a release outside still reports SKINBUTTON_UP, with the position
    // passed on unclipped: x is 90 on a 20 pixel wide button.
    SendMouse(&lamp, QEvent::MouseButtonPress, {2, 2});
    SendMouse(&lamp, QEvent::MouseButtonRelease, {90, 60});
    EXPECT_EQ(Events(), std::vector<int>({SKINBUTTON_DOWN, SKINBUTTON_UP}));
    EXPECT_EQ(reports.back().x, 90);
}

TEST_F(SkinButtonTest, SliderPositionReadsBackAsSet) {
    CMySliderButton slider;
    slider.Create(442, &owner);
    ASSERT_TRUE(slider.LoadBitmaps(normal, second, QString(), 0, 0));
    slider.SetRange(1, 10);
    // A 7 pixel bar has just 8 whole-pixel fills, 0 to 7, for 10 positions, so the fill alone
    // cannot tell them apart. The slider has to return the position it was given.
    for (const int width : {20, 7}) {
        ASSERT_TRUE(slider.LoadBitmaps(normal, second, QString(), width, 10));
        for (int pos = 1; pos <= 10; ++pos) {
            slider.SetPos(pos);
            EXPECT_EQ(slider.GetPos(), pos) << "width " << width;
        }
    }
    // Loading with 0, 0 goes back to the picture's own 20 pixel width, so the top position fills
    // 20.
    ASSERT_TRUE(slider.LoadBitmaps(normal, second, QString(), 0, 0));
    slider.SetPos(10);
    EXPECT_EQ(slider.FillWidth(), 20);
    // Positions outside the range are clamped to its ends: 0 becomes 1, with an empty bar, and 42
    // becomes 10.
    slider.SetPos(0);
    EXPECT_EQ(slider.GetPos(), 1);
    EXPECT_EQ(slider.FillWidth(), 0);
    slider.SetPos(42);
    EXPECT_EQ(slider.GetPos(), 10);

    // A press sets the fill to the pointer's x, and the position follows from it. Pixel 10 is
    // inside the 11 filled ones, pixel 12 is past them.
    SendMouse(&slider, QEvent::MouseButtonPress, {11, 5});
    EXPECT_EQ(slider.FillWidth(), 11);
    EXPECT_EQ(slider.GetPos(), 6); // 1 + 11 x 9 / 20, rounded
    EXPECT_EQ(PixelAt(&slider, {10, 5}), kSecond);
    EXPECT_EQ(PixelAt(&slider, {12, 5}), kNormal);
}

// The fill of a position, read back by the rule every reader of the bar
// uses (keyboard and mouse PTZ), is that position again, on any track.
TEST(SliderRule, EveryPositionReadsBackThroughItsFill) {
    // Each track has at least one pixel per step, which the round trip needs. The tightest is 9
    // pixels for the 9 steps from 1 to 10.
    const struct {
        int width, minimum, maximum;
    } tracks[] = {{164, 1, 10}, {9, 1, 10}, {300, 1, 64}, {20, 0, 3}};
    for (const auto& t : tracks) {
        for (int pos = t.minimum; pos <= t.maximum; ++pos) {
            const int fill = CMySliderButton::FillOfPos(pos, t.width, t.minimum, t.maximum);
            EXPECT_EQ(CMySliderButton::PosOfFill(fill, t.width, t.minimum, t.maximum), pos)
                << "width " << t.width << " position " << pos;
        }
    }
    // Fills beyond either end are clamped to the range, and a track of zero width gives the
    // minimum, since there is no width to divide by.
    EXPECT_EQ(CMySliderButton::PosOfFill(-5, 100, 1, 10), 1);
    EXPECT_EQ(CMySliderButton::PosOfFill(500, 100, 1, 10), 10);
    EXPECT_EQ(CMySliderButton::PosOfFill(50, 0, 1, 10), 1);
}

TEST_F(SkinButtonTest, BitmapStaticShowsItsPicture) {
    CMyBitmapStatic logo(&owner);
    ASSERT_TRUE(logo.SetBitmap(normal, 30, 12));
    EXPECT_EQ(logo.size(), QSize(30, 12));
    EXPECT_EQ(PixelAt(&logo, {3, 3}), kNormal);
    // A failed load clears the previous picture instead of leaving a stale one.
    EXPECT_FALSE(logo.SetBitmap(folder.File("none.bmp"), 0, 0));
    EXPECT_NE(PixelAt(&logo, {3, 3}), kNormal);
}

TEST_F(SkinButtonTest, TwoStateButtonKeepsItsSizeForLaterLoads) {
    CTwoStateButton select(&owner);
    ASSERT_TRUE(select.LoadBitmaps(normal, second, 13, 14));
    EXPECT_EQ(select.size(), QSize(13, 14));
    WriteSolidBmp(folder, "skin/_Default/big_on.bmp", {40, 40}, kHover);
    // With 0, 0 this control keeps the 13 x 14 from its first load, although the new picture is 40
    // x 40. The slider, in contrast, returns to its picture's size.
    ASSERT_TRUE(select.LoadBitmaps(normal, folder.File("skin/_Default/big_on.bmp"), 0, 0));
    EXPECT_EQ(select.size(), QSize(13, 14));
    // (12, 13) is the last pixel of the 13 x 14 area, so this also shows that the 20 x 10 picture
    // covers the full height.
    EXPECT_EQ(PixelAt(&select, {12, 13}), kNormal);
    select.SetState(1);
    EXPECT_EQ(PixelAt(&select, {12, 13}), kHover);

    int clicks = 0;
    QObject::connect(&select, &QAbstractButton::clicked, [&] { ++clicks; });
    // A click emits the signal but does not toggle the state; the look changes through SetState,
    // which leaves that decision to the caller.
    select.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(select.State(), 1);

    // A failed load removes the pictures but keeps the size, so the layout does not move.
    EXPECT_FALSE(select.LoadBitmaps(normal, folder.File("skin/_Default/none_on.bmp"), 0, 0));
    EXPECT_EQ(select.size(), QSize(13, 14));
    EXPECT_NE(PixelAt(&select, {1, 1}), kNormal);
}

TEST(PtzKeys, PtzButtonReportsPressAndReleaseEvenOutside) {
    QWidget panel;
    CMyPTZButton key(&panel);
    key.resize(30, 20);
    key.SetUserValue(420);
    std::vector<std::tuple<int, int, QWidget*>> calls;
    key.SetCallback([&](int value, int down, QWidget* parent) { calls.emplace_back(value, down, parent); });
    SendMouse(&key, QEvent::MouseButtonPress, {5, 5});
    // The release lies far outside the 30 x 20 key and must still be reported, or a movement
    // started by the press would have no matching end. The right button adds no call, which leaves
    // two.
    SendMouse(&key, QEvent::MouseButtonRelease, {300, 200});
    SendMouse(&key, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_tuple(420, 1, &panel));
    EXPECT_EQ(calls[1], std::make_tuple(420, 0, &panel));
}

TEST(PtzKeys, KeyButtonTellsItsOwnerByControlNumber) {
    // The key is handed nothing but its parent, so the parent widget itself implements the owner
    // interface.
    struct Keypad : QWidget, IKeyButtonOwner {
        std::vector<std::pair<int, bool>> keys;
        void OnKeyButtonDown(int id) override { keys.emplace_back(id, true); }
        void OnKeyButtonUp(int id) override { keys.emplace_back(id, false); }
    } keypad;
    CMyKeyButton key(&keypad);
    key.resize(30, 20);
    // The number attached here is what the owner receives as id, on press and release alike.
    LangNumbers::SetControlNumber(&key, 1371);
    SendMouse(&key, QEvent::MouseButtonPress, {5, 5});
    SendMouse(&key, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(keypad.keys, (std::vector<std::pair<int, bool>>{{1371, true}, {1371, false}}));
}
