/*
 * Checks the buttons, results and look of CLocalMessagebox, and the countdown that closes a box
 * nobody answers. Since exec blocks, an action is queued on a timer first and then runs inside the
 * box's own event loop. The countdown is attached to a box before it opens; one test ticks it by
 * hand, the other leaves it to its timer, on the skinned box and on the standard ones from
 * CreateLangMessageBox.
 */
#include "common/Lang.h"
#include "controls/LangMessageBox.h"
#include "controls/AutoCloseCountdown.h"
#include "controls/LocalMessagebox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Runs the box modally and does the action once it shows.
int RunWith(CLocalMessagebox& box, const std::function<void()>& action) {
    // The timer must be queued before exec, which returns once the box is closed; an action that
    // leaves the box open would hang the test. With the box as context, a pending action is
    // dropped when the box is destroyed.
    QTimer::singleShot(0, &box, action);
    return box.exec();
}

// Sends the key straight to the box, so the outcome does not depend on which window has the focus.
void PressEscape(QWidget* box) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
}
} // namespace

TEST(LocalMessagebox, ButtonsAndResultsByType) {
    struct Case {
        int type;
        int control; // 0: Escape
        int result;
    };
    // Type 1 shows none of the three buttons and no message, yet Escape still ends it with
    // IDCANCEL, as it does for types 0 and 4.
    const Case cases[] = {
        {0, CLocalMessagebox::kOk, IDOK},   {0, 0, IDCANCEL}, {4, CLocalMessagebox::kYes, IDYES},
        {4, CLocalMessagebox::kNo, IDNO},   {4, 0, IDCANCEL}, {1, 0, IDCANCEL},
    };
    for (const Case& c : cases) {
        CLocalMessagebox box;
        box.SetCaption("提示");
        box.SetText("校准完成");
        box.SetType(c.type);
        const int result = RunWith(box, [&] {
            EXPECT_EQ(box.windowTitle(), "提示");
            // Visibility has to be read while the box is open, since the children of a hidden
            // window count as hidden.
            EXPECT_EQ(box.Button(CLocalMessagebox::kOk)->isVisible(), c.type == 0);
            EXPECT_EQ(box.Button(CLocalMessagebox::kYes)->isVisible(), c.type == 4);
            EXPECT_EQ(box.Button(CLocalMessagebox::kNo)->isVisible(), c.type == 4);
            EXPECT_EQ(box.Message()->isVisible(), c.type == 0 || c.type == 4);
            EXPECT_EQ(box.Message()->text(), "校准完成");
            if (c.control)
                box.Button(c.control)->click();
            else
                PressEscape(&box);
        });
        EXPECT_EQ(result, c.result) << "type " << c.type << " control " << c.control;
    }
}

TEST(LocalMessagebox, ButtonTextsFollowTheLanguage) {
    CLocalMessagebox box;
    box.SetType(4);
    RunWith(box, [&] {
        EXPECT_EQ(box.Button(CLocalMessagebox::kYes)->text(), GetLangString(977));
        EXPECT_EQ(box.Button(CLocalMessagebox::kNo)->text(), GetLangString(978));
        // OK is hidden for type 4 but has its text all the same.
        EXPECT_EQ(box.Button(CLocalMessagebox::kOk)->text(), GetLangString(976));
        box.Button(CLocalMessagebox::kNo)->click();
    });
    // A fixed text proves that the strings are really there; two empty ones would have compared
    // equal above.
    EXPECT_EQ(GetLangString(977), "是");
}

TEST(LocalMessagebox, KeepsItsOwnLookWhateverItsOwnerIsStyledWith) {
    QWidget plain;
    QWidget styled;
    // Qt style sheets pass from a widget to its children, so a box without a firm look of its own
    // would take these colours, font size and borders.
    styled.setStyleSheet("QWidget { background: rgb(200, 0, 0); color: rgb(0, 255, 0); font-size: 30px; }"
                         "QPushButton { border: 4px solid blue; }");
    for (QWidget* owner : {&plain, &styled}) {
        owner->setGeometry(100, 100, 800, 600);
        owner->show();
    }
    const auto look = [](QWidget* owner) {
        CLocalMessagebox box(owner);
        box.SetCaption("提示");
        box.SetText("校准完成");
        box.SetType(4);
        box.show();
        // Over its owner's middle (give or take the window frame).
        EXPECT_LE((box.geometry().center() - owner->geometry().center()).manhattanLength(), 4);
        EXPECT_EQ(box.windowHandle()->transientParent(), owner->windowHandle());
        return box.grab().toImage();
    };
    EXPECT_EQ(look(&styled), look(&plain));
}

TEST(AutoCloseCountdown, CountsDownOnTheFirstButtonAndClosesTheBox) {
    CLocalMessagebox box;
    box.SetText("文件已保存");
    box.SetType(0);
    // Declared after the box, the countdown is destroyed before it.
    CAutoCloseCountdown countdown(&box, 5, std::chrono::hours(1)); // ticks by hand
    box.show();
    QCoreApplication::processEvents();
    QPushButton* ok = box.Button(CLocalMessagebox::kOk);
    EXPECT_EQ(ok->text(), GetLangString(976) + "(5s)");
    QStringList shown;
    for (int tick = 0; tick < 4; ++tick) {
        countdown.Tick();
        shown << ok->text();
    }
    EXPECT_EQ(shown, QStringList({"确定(4s)", "确定(3s)", "确定(2s)", "确定(1s)"}));
    EXPECT_TRUE(box.isVisible());
    // The fifth tick closes the box with the same result as Escape, although OK is its one visible
    // button.
    countdown.Tick();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), IDCANCEL);
}

TEST(AutoCloseCountdown, ClosesModalBoxesByItself) {
    CLocalMessagebox skinned;
    skinned.SetType(4);
    // Five ticks of 5 ms close the box after about 25 ms without a key or click.
    new CAutoCloseCountdown(&skinned, 5, std::chrono::milliseconds(5));
    EXPECT_EQ(skinned.exec(), IDCANCEL);

    // A standard box closes with its escape button: OK alone, or No.
    const std::pair<unsigned, int> cases[] = {{MB_OK | MB_ICONINFORMATION, IDOK}, {MB_YESNO, IDNO}};
    for (const auto& [type, result] : cases) {
        const auto box = CreateLangMessageBox(910, type);
        new CAutoCloseCountdown(box.get(), 5, std::chrono::milliseconds(5));
        QString firstText;
        QMessageBox* shown = box.get();
        // Reads the text from inside the modal loop, while the box is still open. The check below
        // accepts any number of seconds, as a tick may already have passed.
        QTimer::singleShot(1, shown, [&] { firstText = shown->buttons().front()->text(); });
        box->exec();
        EXPECT_EQ(MessageBoxResult(*box), result);
        EXPECT_TRUE(firstText.endsWith("s)")) << firstText.toStdString();
    }
}
