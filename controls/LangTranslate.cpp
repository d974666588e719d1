/*
 * Replaces the texts of a window or menu with entries from a language file. Windows are walked
 * through their child widgets, with each entry found by dialog and control number. Menus are
 * walked level by level, with commands found by number and pop-ups by the path of positions
 * leading to them. One positions array is shared by the whole menu recursion.
 */
#include "controls/LangTranslate.h"

#include "common/IniSnapshot.h"
#include "common/LangKeys.h"
#include "common/LangLookup.h"
#include "controls/LangNumbers.h"

#include <QAction>
#include <QMetaProperty>
#include <QMenu>
#include <QWidget>

namespace {
// Sets the text a control shows: its text, a group box's title or, for
// other widgets, the window text.
void SetControlText(QWidget* control, const QString& text) {
    // The first writable property wins, so a widget with both a text and a title gets just its
    // text changed.
    for (const char* property : {"text", "title", "plainText"}) {
        const int index = control->metaObject()->indexOfProperty(property);
        if (index >= 0 && control->metaObject()->property(index).isWritable()) {
            control->setProperty(property, text);
            return;
        }
    }
    control->setWindowTitle(text);
}

void TranslateControls(const CIniSnapshot& table, int dialog, QWidget* parent) {
    for (QObject* child : parent->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        // Skipping a child here skips its whole subtree, so an embedded dialog's control numbers
        // are not looked up under this dialog's number.
        if (!control || control->isWindow() || LangNumbers::HasDialogNumber(control))
            continue;
        const int number = LangNumbers::ControlNumber(control);
        if (number > 0) {
            const QString text =
                LangLookup::ReadValue(table, LangKeys::Control(dialog, number), LangLookup::kTextBuffer);
            if (!text.isEmpty())
                SetControlText(control, text);
        }
        // Runs for unnumbered widgets too, since plain containers may hold numbered controls.
        TranslateControls(table, dialog, control);
    }
}
} // namespace

namespace LangTranslate {

QWidget* TranslateDlgWindow(int dialog, QWidget* window, const QString& file) {
    if (!window)
        return nullptr;
    const auto table = CIniSnapshot::Shared(file);
    // Control number 0 stands for the caption, which is why controls need a number above 0.
    window->setWindowTitle(LangLookup::ReadValue(*table, LangKeys::Control(dialog, 0), LangLookup::kTextBuffer));
    TranslateControls(*table, dialog, window);
    return window;
}

QMenu* TranslateMenuItems(int menu, QMenu* hmenu, int* positions, int depth, const QString& file) {
    // The depth test keeps the write to positions inside its kMaxMenuDepth entries. The null test
    // also ends the recursion for an item that has no sub-menu.
    if (!hmenu || !positions || depth >= kMaxMenuDepth)
        return nullptr;
    const QList<QAction*> items = hmenu->actions();
    // Separators are skipped but still counted: a pop-up after one command and one separator has
    // position 2.
    for (int position = 0; position < items.size(); ++position) {
        QAction* item = items[position];
        if (item->isSeparator())
            continue;
        const int command = LangNumbers::CommandNumber(item);
        if (command >= 1 && command <= 65535) {
            item->setText(LangLookup::ReadLangMenuText(menu, command, file));
            continue;
        }
        // Must be set before the key is built from entries 0..depth. A pop-up at position 2 inside
        // the one at position 1 has the path 1, 2; deeper leftovers from earlier siblings are
        // overwritten before use.
        positions[depth] = position;
        item->setText(LangLookup::ReadValue(*CIniSnapshot::Shared(file), LangKeys::Popup(menu, positions, depth),
                                            LangLookup::kTextBuffer));
        TranslateMenuItems(menu, item->menu(), positions, depth + 1, file);
    }
    return hmenu;
}

QMenu* TranslateMenuHandle(int menu, QMenu* hmenu, const QString& file) {
    int positions[kMaxMenuDepth] = {};
    return TranslateMenuItems(menu, hmenu, positions, 0, file);
}

} // namespace LangTranslate
