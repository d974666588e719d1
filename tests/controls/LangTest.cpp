/*
 * Checks how numbered texts from an ini language file replace the built-in texts of dialogs,
 * menus, tool tips and message boxes, and where message boxes appear. The LangTest cases write
 * their file into a temporary program folder and hand its path either straight to TranslateDialog
 * or to SetLangFile, whose setting is shared by later lookups. A case that wants file texts
 * therefore calls SetLangFile before it reads strings, loads menus or opens boxes, and the fixture
 * clears that setting around each test. Modal boxes are driven by zero-delay timers queued before
 * the blocking call.
 */
#include "support/TempProgramFolder.h"

#include "controls/LangWidgets.h"
#include "common/LangBuiltinStrings.h"
#include "controls/LangMenuResources.h"
#include "controls/LangMessageBox.h"
#include "controls/LangNumbers.h"
#include "common/TextCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace LangNumbers;

// A small language file; dialog 174, menu 128.
const char* const kLanguageFile = "[LANGINFO]\r\n"
                                  "LanguageName=english\r\n"
                                  "LanguageShowName=English\r\n"
                                  "[STRINGTABLE]\r\n"
                                  "0000000000=Zandrel\r\n"
                                  "100000319=No permission\r\n"
                                  "100000173=Page %d of %d, %d records\r\n"
                                  "100000218=Talk request failed: %s\r\n"
                                  "100000101=\"About \"\r\n"
                                  "1011740=Server Settings\r\n"
                                  "1011741080=Name:\r\n"
                                  "1011741081=Group\r\n"
                                  "1011741082=Inside the group\r\n"
                                  "1011741085=\r\n"
                                  "1011741090=Child dialog control\r\n"
                                  "10212832773=Login\r\n"
                                  "10212832775=Lock\r\n"
                                  "1021280=System\r\n"
                                  "1021281=View\r\n"
                                  "10212810=Layouts\r\n"
                                  "10212832904=25 Windows\r\n";

// Each test gets a fresh fixture in which the English file exists but is not selected, so number
// lookups give built-in texts until the test calls SetLangFile.
class LangTest : public ::testing::Test {
protected:
    LangTest() {
        folder.Write(QStringLiteral("lang_OstrelClient/English.ini"), TextCodec::Encode(QString::fromUtf8(kLanguageFile)));
        SetLangFile(QString());
    }
    // Clears the shared path while the folder member still exists, so the setting does not carry
    // over into the next test.
    ~LangTest() override { SetLangFile(QString()); }

    QString English() const { return folder.File(QStringLiteral("lang_OstrelClient/English.ini")); }

    TempProgramFolder folder;
};

// Dialog 174 as its resource builds it, with a child dialog 175 embedded.
struct ServerDialog {
    // The member initialisers further down run before this body, so the widgets already exist with
    // their parents when they are numbered here.
    ServerDialog() {
        // The dialog number is part of the file keys: 101, 174 and 0 give the caption key 1011740,
        // and 101, 174 and 1080 give 1011741080 for the name label.
        SetDialogNumber(&dialog, 174);
        dialog.setWindowTitle(QStringLiteral("服务器设置"));
        // The first pair spells out its type so that the list's element type can be deduced; the
        // bare braces after it convert to that type.
        for (auto [widget, number] : {std::pair<QWidget*, int>{&name, 1080}, {&group, 1081}, {&inGroup, 1082},
                                      {&untranslated, 1083}, {&emptyEntry, 1085}, {&numberZero, 0},
                                      {&negative, -1080}, {&childControl, 1090}})
            SetControlNumber(widget, number);
        // Its own number makes the child a separate dialog. The file does hold 1011741090, the key
        // childControl would have under dialog 174, so a translation that walked into the child
        // would change its text.
        SetDialogNumber(&child, 175);
    }
    // Must stay the first widget member. Members are destroyed in reverse order, so children
    // detach from their parents before those go; a parent destroyed earlier would try to delete
    // child widgets that are members, not heap objects.
    QDialog dialog;
    QLabel name{QStringLiteral("名称:"), &dialog};
    QGroupBox group{QStringLiteral("分组"), &dialog};
    QCheckBox inGroup{QStringLiteral("组内"), &group};
    QPushButton untranslated{QStringLiteral("浏览"), &dialog};
    QPushButton emptyEntry{QStringLiteral("空"), &dialog};
    QLabel numberZero{QStringLiteral("零"), &dialog};
    QLabel negative{QStringLiteral("负"), &dialog};
    QWidget child{&dialog};
    QLineEdit childControl{QStringLiteral("子"), &child};
};

TEST_F(LangTest, TranslatesADialogFromTheLanguageFile) {
    ServerDialog d;
    // The path is passed directly, so this works although the fixture left the shared language
    // file unset.
    EXPECT_EQ(TranslateDialog(174, &d.dialog, English()), &d.dialog);
    EXPECT_EQ(d.dialog.windowTitle(), QStringLiteral("Server Settings"));
    EXPECT_EQ(d.name.text(), QStringLiteral("Name:"));
    EXPECT_EQ(d.group.title(), QStringLiteral("Group"));
    EXPECT_EQ(d.inGroup.text(), QStringLiteral("Inside the group"));
    // Missing or empty entries, numbers of 0 or below and the controls of an
    // embedded child dialog keep their texts.
    EXPECT_EQ(d.untranslated.text(), QStringLiteral("浏览"));
    EXPECT_EQ(d.emptyEntry.text(), QStringLiteral("空"));
    EXPECT_EQ(d.numberZero.text(), QStringLiteral("零"));
    EXPECT_EQ(d.negative.text(), QStringLiteral("负"));
    EXPECT_EQ(d.childControl.text(), QStringLiteral("子"));
}

TEST_F(LangTest, AMissingCaptionEmptiesItAndNoFileChangesNothing) {
    ServerDialog d;
    // The file has no key 1011760, so the caption becomes empty, while controls without an entry
    // keep their texts.
    TranslateDialog(176, &d.dialog, English());
    EXPECT_EQ(d.dialog.windowTitle(), QString());
    EXPECT_EQ(d.name.text(), QStringLiteral("名称:"));

    ServerDialog untouched;
    // An empty path and a path to a nonexistent file both count as no file, which leaves even the
    // caption alone, unlike a file that merely lacks the caption key.
    for (const QString& file : {QString(), folder.File(QStringLiteral("missing.ini"))}) {
        TranslateDialog(174, &untouched.dialog, file);
        EXPECT_EQ(untouched.dialog.windowTitle(), QStringLiteral("服务器设置"));
        EXPECT_EQ(untouched.name.text(), QStringLiteral("名称:"));
    }
    EXPECT_EQ(TranslateDialog(174, nullptr, English()), nullptr);
}

// Menu 128: System (Login, separator, Lock, Exit), View (Layouts (25 windows)).
void BuildMenu128(QMenu& menu) {
    // Pop-ups carry no command number; their keys use zero-based positions from the top. System is
    // 1021280, View is 1021281, and Layouts, first inside View, is 10212810.
    QMenu* system = menu.addMenu(QStringLiteral("系统"));
    // Commands are keyed by menu and command number whatever their depth: 32773 gives 10212832773,
    // and 32904, two levels down, gives 10212832904.
    SetCommandNumber(system->addAction(QStringLiteral("登录系统")), 32773);
    system->addSeparator();
    QAction* lock = system->addAction(QStringLiteral("锁定"));
    SetCommandNumber(lock, 32775);
    // Checked and disabled are both non-default states, so the test can tell that translation
    // changes the text and leaves the state.
    lock->setCheckable(true);
    lock->setChecked(true);
    lock->setEnabled(false);
    // The language file has no entry for 32776, which makes this the missing-key case.
    SetCommandNumber(system->addAction(QStringLiteral("退出系统")), 32776);
    QMenu* view = menu.addMenu(QStringLiteral("查看"));
    QMenu* layouts = view->addMenu(QStringLiteral("画面"));
    SetCommandNumber(layouts->addAction(QStringLiteral("25画面")), 32904);
}

TEST_F(LangTest, TranslatesMenuCommandsByNumberAndPopUpsByPosition) {
    // The builder has to be registered before LoadLangMenu can build menu 128; the unregistered
    // 999 yields null.
    CLangMenuResources::Register(128, BuildMenu128);
    SetLangFile(English());
    const std::unique_ptr<QMenu> menu = LoadLangMenu(128);
    ASSERT_TRUE(menu);
    EXPECT_EQ(MenuNumber(menu.get()), 128);
    const QList<QAction*> top = menu->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("System"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("View"));

    const QList<QAction*> system = top[0]->menu()->actions();
    EXPECT_EQ(system[0]->text(), QStringLiteral("Login"));
    EXPECT_TRUE(system[1]->isSeparator());
    EXPECT_EQ(system[2]->text(), QStringLiteral("Lock"));
    EXPECT_TRUE(system[2]->isChecked());
    EXPECT_FALSE(system[2]->isEnabled());
    // A missing key empties the item but keeps its number.
    EXPECT_EQ(system[3]->text(), QString());
    EXPECT_EQ(CommandNumber(system[3]), 32776);

    QAction* layouts = top[1]->menu()->actions()[0];
    EXPECT_EQ(layouts->text(), QStringLiteral("Layouts"));
    EXPECT_EQ(layouts->menu()->actions()[0]->text(), QStringLiteral("25 Windows"));

    SetLangFile(QString());
    const std::unique_ptr<QMenu> builtIn = LoadLangMenu(128);
    EXPECT_EQ(builtIn->actions()[0]->text(), QStringLiteral("系统"));
    EXPECT_EQ(LoadLangMenu(999), nullptr);
}

TEST_F(LangTest, NumberedTextsComeFromTheFileOrTheBuiltInTable) {
    EXPECT_EQ(GetLangString(319), QStringLiteral("没有权限"));
    SetLangFile(folder.File(QStringLiteral("missing.ini")));
    EXPECT_EQ(GetLangString(319), QStringLiteral("没有权限"));

    SetLangFile(English());
    EXPECT_EQ(GetLangString(319), QStringLiteral("No permission"));
    // The quotes around the file value are removed, but the trailing space inside them stays.
    EXPECT_EQ(GetLangString(101), QStringLiteral("About "));
    EXPECT_EQ(GetLangString(277), QString()); // no fall-back for a missing key
    // The explicit empty path selects the built-in table for this call, even though the English
    // file is still the shared one.
    EXPECT_EQ(GetLangStringFrom(277, QString()), QStringLiteral("登录系统"));
    EXPECT_EQ(GetLangName(), QStringLiteral("Zandrel"));

    SetLangFile(QString());
    EXPECT_EQ(GetLangName(), QString());
}

TEST_F(LangTest, AChangedLanguageFileTakesEffectAtTheNextLookup) {
    SetLangFile(English());
    EXPECT_EQ(GetLangString(319), QStringLiteral("No permission"));
    // Rewrites the same path without another SetLangFile call, so a lookup must not return a value
    // remembered from the old contents.
    folder.Write(QStringLiteral("lang_OstrelClient/English.ini"),
                 "[STRINGTABLE]\r\n100000319=Not allowed, sorry\r\n");
    EXPECT_EQ(GetLangString(319), QStringLiteral("Not allowed, sorry"));
}

TEST_F(LangTest, LongValuesAreCutToTheBuffer) {
    folder.Write(QStringLiteral("long.ini"), "[STRINGTABLE]\r\n0000000000=" + QByteArray(300, 't') +
                                                 "\r\n100000319=" + QByteArray(600, 'x') + "\r\n");
    SetLangFile(folder.File(QStringLiteral("long.ini")));
    // The 600 characters shrink to 519, and the 300 of the name to 99, which fits buffers of 520
    // and 100 with one place kept for the terminator.
    EXPECT_EQ(GetLangString(319), QString(519, 'x'));
    EXPECT_EQ(GetLangName(), QString(99, 't'));
}

TEST_F(LangTest, FormatUsesAFileTextOnlyWhenItsConversionsMatch) {
    EXPECT_EQ(FormatLangString(173, 1, 3, 65), QStringLiteral("当前1/3 共65条记录"));
    SetLangFile(English());
    EXPECT_EQ(FormatLangString(173, 1, 3, 65), QStringLiteral("Page 1 of 3, 65 records"));
    // "%s" where the built-in text has "%d": the built-in text is the format.
    EXPECT_EQ(FormatLangString(218, -3), QStringLiteral("请求对讲失败:-3."));
    // A missing key has no conversions either.
    EXPECT_EQ(FormatLangString(515, 4), QStringLiteral("通道4"));
    // Texts without conversions format as they are (here: empty).
    EXPECT_EQ(FormatLangString(277), QString());
}

TEST_F(LangTest, FormattedTextsAreCutTo520Bytes) {
    EXPECT_EQ(FormatLangString(515, 7).size(), 3);
    const QString formatted = FormatLangString(523, QString(600, QChar(0x4E2D)));
    // The limit counts encoded bytes, not QString characters, so the result is encoded again
    // before measuring. The lower bound shows that the cut gives up at most one byte of the 520.
    EXPECT_LE(TextCodec::Encode(formatted).size(), 520);
    EXPECT_GE(TextCodec::Encode(formatted).size(), 519);
    EXPECT_TRUE(formatted.startsWith(QStringLiteral("这是 中中")));
}

TEST_F(LangTest, ToolTipsAndMessageBoxesShowTranslatedTexts) {
    SetLangFile(English());
    QPushButton button;
    EXPECT_TRUE(AddLangToolTip(&button, 319));
    EXPECT_EQ(button.toolTip(), QStringLiteral("No permission"));
    EXPECT_FALSE(AddLangToolTip(nullptr, 319));

    QApplication::setApplicationDisplayName(QStringLiteral("Zandrel"));
    const auto box = CreateLangMessageBox(319, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(box->text(), QStringLiteral("No permission"));
    EXPECT_TRUE(box->windowTitle().startsWith(QStringLiteral("Zandrel")));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // MB_DEFBUTTON2 picks the second button, which is No in a Yes/No box.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));

    struct Case {
        unsigned type;
        QMessageBox::StandardButton press;
        int result;
    };
    const Case cases[] = {{MB_OK, QMessageBox::Ok, IDOK},
                          {MB_YESNOCANCEL, QMessageBox::No, IDNO},
                          {MB_RETRYCANCEL, QMessageBox::Cancel, IDCANCEL}};
    for (const Case& c : cases) {
        // LangMessageBox blocks until the box closes, so the click is queued first and runs inside
        // the box's own event loop. The reference to c stays valid because the call returns within
        // the same iteration.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            shown->button(c.press)->click();
        });
        EXPECT_EQ(LangMessageBox(319, c.type), c.result);
    }
}

} // namespace

namespace {

// A message box stands over the middle of its window while that window is
// shown, else over the middle of the screen; a box without a parent stands
// over the shown main window (it used to appear at the screen's corner when
// its window was not shown yet or no window was active).
TEST(LangMessageBoxPlacementTest, CentredOnTheShownWindowElseOnTheScreen) {
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QRect windowArea(20, 30, 300, 200);
    struct Case {
        const char* name;
        bool withParent;
        bool windowShown;
        QPoint centre;
    };
    const Case cases[] = {
        {"parent shown", true, true, windowArea.center()},
        {"parent not shown yet", true, false, screenCentre},
        {"no parent, main window shown", false, true, windowArea.center()},
        {"no parent, no window", false, false, screenCentre},
    };
    for (const Case& c : cases) {
        // A new window for each case is destroyed at the end of the iteration, so a shown one
        // cannot affect the later cases that expect the screen centre.
        QWidget window;
        window.setGeometry(windowArea);
        if (c.windowShown)
            window.show();
        QPoint shownCentre;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            // Read while the box is still open, since closing it ends the blocking call below.
            shownCentre = box->frameGeometry().center();
            box->close();
        });
        if (c.withParent) {
            const auto box = CreateLangMessageBox(319, MB_OK, &window);
            box->exec();
        } else {
            LangMessageBox(319);
        }
        // Integer centres round, as in 169,129 for the 300 by 200 area at 20,30, so a total offset
        // of two pixels across both axes is accepted.
        EXPECT_LE((shownCentre - c.centre).manhattanLength(), 2) << c.name;
    }
}

} // namespace
