/*
 * Exercises the small custom controls one by one: the group box with a checkable title, coloured
 * and highlighted labels, the click-scrolled text box, the picture tabs and the text banner. The
 * group box tests build sibling widgets at chosen coordinates, because the box governs what lies
 * inside its rectangle and not just its children. The drawing tests read single pixels, and the
 * highlighted label's click is caught by a panel that records posted messages.
 */
#include "ControlsFixtures.h"
#include "common/MessageReceiver.h"
#include "controls/CheckableGroupBox.h"
#include "controls/ColorStatic.h"
#include "controls/EditColor.h"
#include "controls/HighLightStatic.h"
#include "controls/ImageTabCtrl.h"
#include "controls/StrWnd.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace ControlsFixtures;

namespace {
// Returns the widget so that creating and placing it fit in one expression. The rectangle is in
// the parent's coordinates.
QWidget* Place(QWidget* widget, QRect at) {
    widget->setGeometry(at);
    return widget;
}
} // namespace

TEST(CheckableGroupBox, TheTitleEnablesWhatLiesInsideTheBox) {
    QWidget dialog;
    auto* box = new CCheckableGroupBox("报警设置AB", &dialog);
    // The box spans x 10 to 210 and y 10 to 110. The button at x 190 to 230 crosses its right edge
    // and still counts as inside, while a widget that encloses the whole box does not. Only the
    // last one is a real child, placed relative to the box.
    box->setGeometry(10, 10, 200, 100);
    QWidget* inside = Place(new QLineEdit(&dialog), {20, 30, 50, 20});
    QWidget* onEdge = Place(new QPushButton(&dialog), {190, 50, 40, 20});
    QWidget* covering = Place(new QWidget(&dialog), {0, 0, 300, 200});
    QWidget* outside = Place(new QPushButton(&dialog), {250, 150, 40, 20});
    QWidget* child = Place(new QLineEdit(box), {10, 40, 50, 20});

    // -1 means that the title has no check state yet.
    EXPECT_EQ(box->GetCheck(), -1);
    box->SetTitleStyle(CCheckableGroupBox::BS_AUTOCHECKBOX);
    // The caption moves to the title button, and the box's own title is replaced by 13 blanks.
    EXPECT_EQ(box->title(), QString(13, QLatin1Char(' ')));
    ASSERT_NE(box->TitleButton(), nullptr);
    EXPECT_EQ(box->TitleButton()->text(), "报警设置AB");

    box->SetCheck(0);
    EXPECT_EQ(box->GetCheck(), 0);
    for (QWidget* w : {inside, onEdge, child})
        EXPECT_FALSE(w->isEnabled());
    for (QWidget* w : {covering, outside})
        EXPECT_TRUE(w->isEnabled());
    // The title button must stay enabled, or an unchecked box could not be checked again.
    EXPECT_TRUE(box->TitleButton()->isEnabled());

    box->SetCheck(1);
    for (QWidget* w : {inside, onEdge, child})
        EXPECT_TRUE(w->isEnabled());

    // Disabling the box reaches the sibling widgets too, which Qt by itself does only for
    // children. Enabling it again restores them because the title is still checked.
    box->setEnabled(false);
    EXPECT_FALSE(inside->isEnabled());
    box->setEnabled(true);
    EXPECT_TRUE(inside->isEnabled());
}

TEST(CheckableGroupBox, NestedBoxesKeepTheirOwnState) {
    QWidget dialog;
    auto* outer = new CCheckableGroupBox("outer", &dialog);
    outer->setGeometry(10, 10, 300, 200);
    auto* inner = new CCheckableGroupBox("inner", &dialog);
    inner->setGeometry(30, 40, 120, 80);
    // This field lies inside both boxes, so it may be enabled only when both are checked.
    QWidget* content = Place(new QLineEdit(&dialog), {40, 70, 50, 20});
    outer->SetTitleStyle(CCheckableGroupBox::BS_AUTOCHECKBOX);
    inner->SetTitleStyle(CCheckableGroupBox::BS_AUTOCHECKBOX);
    inner->SetCheck(0);
    // Checking the outer box last must not switch on what the unchecked inner box holds disabled.
    outer->SetCheck(1);
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_FALSE(content->isEnabled());

    inner->SetCheck(1);
    EXPECT_TRUE(content->isEnabled());
    // The outer box disables the inner one together with its title and contents, but the inner
    // check survives, so checking the outer box brings everything back.
    outer->SetCheck(0);
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_FALSE(inner->TitleButton()->isEnabled());
    EXPECT_FALSE(content->isEnabled());
    outer->SetCheck(1);
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_TRUE(content->isEnabled());
}

TEST(CheckableGroupBox, CheckingARadioTitleUnchecksTheOthers) {
    QWidget dialog;
    auto* first = new CCheckableGroupBox("first", &dialog);
    first->setGeometry(10, 10, 100, 100);
    auto* second = new CCheckableGroupBox("second", &dialog);
    second->setGeometry(120, 10, 100, 100);
    QWidget* firstContent = Place(new QLineEdit(&dialog), {20, 40, 50, 20});
    QWidget* secondContent = Place(new QLineEdit(&dialog), {130, 40, 50, 20});
    first->SetTitleStyle(CCheckableGroupBox::BS_AUTORADIOBUTTON);
    second->SetTitleStyle(CCheckableGroupBox::BS_AUTORADIOBUTTON);
    // Both boxes share one parent, which makes their radio titles alternatives to each other.
    second->SetCheck(1);
    EXPECT_TRUE(secondContent->isEnabled());

    std::vector<bool> clicks;
    // Connected after the set-up, so the list holds only what the title clicks emit.
    QObject::connect(first, &QGroupBox::clicked, [&](bool checked) { clicks.push_back(checked); });
    first->TitleButton()->click();
    EXPECT_EQ(first->GetCheck(), 1);
    EXPECT_EQ(second->GetCheck(), 0);
    EXPECT_FALSE(secondContent->isEnabled());
    EXPECT_EQ(clicks, std::vector<bool>({true}));

    // A radio title stays checked when it is clicked again.
    first->TitleButton()->click();
    EXPECT_EQ(first->GetCheck(), 1);
    EXPECT_TRUE(firstContent->isEnabled());
    EXPECT_EQ(second->GetCheck(), 0);
    EXPECT_EQ(clicks, std::vector<bool>({true, true}));
}

TEST(ColorStatic, ColoursAndBoldFontHeight) {
    // The heights fit 18 at width 1024, scaled by the width and rounded: 18 x 1.875 = 33.75 gives
    // 34, and 18 x 1.25 = 22.5 gives 23.
    EXPECT_EQ(CColorStatic::BoldFontHeight(1920), 34);
    EXPECT_EQ(CColorStatic::BoldFontHeight(1024), 18);
    EXPECT_EQ(CColorStatic::BoldFontHeight(1280), 23);

    CColorStatic clock;
    clock.resize(60, 20);
    clock.SetBkColor(QColor(1, 56, 90));
    clock.SetTextColor(Qt::white);
    EXPECT_EQ(PixelAt(&clock, {2, 2}), QColor(1, 56, 90));
    clock.SetBoldFont(true);
    EXPECT_TRUE(clock.font().bold());
    EXPECT_EQ(clock.font().family(), "Arial");
    clock.SetBoldFont(false);
    EXPECT_FALSE(clock.font().bold());
}

TEST(EditColor, ClickScrollPagesALongTextOneLineAtATime) {
    CEditColor description;
    // The box has room for about three lines, and wrapping is off so that each line of text counts
    // as one line on screen.
    description.resize(120, 3 * description.fontMetrics().lineSpacing() + 12);
    description.setLineWrapMode(QPlainTextEdit::NoWrap);
    description.SetClickScroll(true);
    description.show();

    // Six lines are not enough for a click to scroll, although they exceed the visible height.
    description.setPlainText("1\n2\n3\n4\n5\n6");
    SendMouse(description.viewport(), QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(description.FirstVisibleLine(), 0);

    description.setPlainText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    ASSERT_EQ(description.LineCount(), 10);
    std::vector<int> firsts;
    for (int click = 0; click < 9; ++click) {
        SendMouse(description.viewport(), QEvent::MouseButtonPress, {5, 5});
        SendMouse(description.viewport(), QEvent::MouseButtonRelease, {5, 5});
        firsts.push_back(description.FirstVisibleLine());
    }
    EXPECT_EQ(firsts, std::vector<int>({1, 2, 3, 4, 3, 2, 1, 0, 1}));
}

namespace {
// Records each message as number, WParam and LParam, and returns true to mark it as handled.
struct Panel : CMessageReceiver<QWidget> {
    bool OnMessage(CMessageEvent& message) override {
        messages.push_back({message.Message(), message.WParam(), message.LParam()});
        return true;
    }
    std::vector<std::array<intptr_t, 3>> messages;
};
} // namespace

TEST(HighLightStatic, LightsUpUnderTheMouseAndPostsClicks) {
    Panel panel;
    auto* link = new CHighLightStatic(&panel);
    link->setText("摄像机1");
    link->resize(80, 20);
    // Taken before any mouse event, so that the look after Leave can be compared with it.
    const QColor plain = PixelAt(link, {70, 2});
    SendMouse(link, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(PixelAt(link, {70, 2}), CHighLightStatic::kHoverColor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(PixelAt(link, {70, 2}), plain);

    SendMouse(link, QEvent::MouseButtonPress, {5, 5});
    SendMouse(link, QEvent::MouseButtonRelease, {5, 5});
    SendMouse(link, QEvent::MouseButtonPress, {5, 5});
    // The release at x = 500 is outside the 80 pixel wide label, so the second press is no click
    // and one message remains.
    SendMouse(link, QEvent::MouseButtonRelease, {500, 5});
    // The click is posted, not sent: nothing arrives until events are processed.
    EXPECT_TRUE(panel.messages.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.messages.size(), 1u);
    // LParam carries the label's pointer, by which a panel can tell its labels apart.
    EXPECT_EQ(panel.messages[0],
              (std::array<intptr_t, 3>{WM_HIGHLIGHT_CLICK, 0, reinterpret_cast<intptr_t>(link)}));
}

TEST(ImageTabCtrl, DrawsTheSelectedOrNormalPictureOfEachTab) {
    TempProgramFolder folder;
    const QString normal = WriteSolidBmp(folder, "skin/_Default/tab_normal.bmp", {10, 10}, Qt::red);
    const QString selected = WriteSolidBmp(folder, "skin/_Default/tab_sel.bmp", {10, 10}, Qt::green);
    CImageTabCtrl tabs;
    tabs.addTab(QString());
    tabs.addTab(QString());
    tabs.addTab(QString());
    // The tabs have no text, so the fixed size gives them their area; three at 40 pixels fit into
    // the 150 wide bar.
    tabs.SetItemSize({40, 20});
    // An index without a tab must be ignored, and the extra picture of tab 1 may name a file that
    // does not exist.
    tabs.SetTabImages(-1, normal, selected);
    tabs.SetTabImages(0, normal, selected);
    tabs.SetTabImages(1, normal, selected, folder.File("skin/_Default/unused.bmp"));
    tabs.resize(150, 20);
    tabs.setCurrentIndex(0);

    EXPECT_EQ(tabs.tabRect(1).size(), QSize(40, 20));
    EXPECT_EQ(PixelAt(&tabs, tabs.tabRect(0).center()), QColor(Qt::green));
    EXPECT_EQ(PixelAt(&tabs, tabs.tabRect(1).center()), QColor(Qt::red));
    // The third tab got no pictures, so it must show neither colour.
    const QColor empty = PixelAt(&tabs, tabs.tabRect(2).center());
    EXPECT_NE(empty, QColor(Qt::red));
    EXPECT_NE(empty, QColor(Qt::green));
    tabs.setCurrentIndex(1);
    EXPECT_EQ(PixelAt(&tabs, tabs.tabRect(0).center()), QColor(Qt::red));
    EXPECT_EQ(PixelAt(&tabs, tabs.tabRect(1).center()), QColor(Qt::green));
}

TEST(StrWnd, ShowsAtMost259Characters) {
    CStrWnd banner;
    banner.resize(100, 20);
    EXPECT_EQ(PixelAt(&banner, {2, 2}), CStrWnd::kFieldColor);
    // 300 characters are cut to 259; a later, shorter text replaces the whole content and is kept
    // as it is.
    banner.SetText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(banner.Text().size(), 259);
    banner.SetText("体温正常");
    EXPECT_EQ(banner.Text(), "体温正常");
}
