#include "common/LangLookup.h"

#include "common/IniSnapshot.h"
#include "common/LangKeys.h"
#include "common/LangNumbers.h"

#include <QAction>
#include <QMetaProperty>
#include <QMenu>
#include <QWidget>

namespace {
// A language file holds thousands of keys: its shared snapshot is parsed
// once and again whenever the file changes on disk, so that a changed or
// newly selected file takes effect for every lookup that follows.
QString Value(const CIniSnapshot& table, const QString& key, int bufferSize) {
    return table.GetString(QString::fromLatin1(LangKeys::kSection), key, QString(), bufferSize);
}

QString Read(const QString& key, int bufferSize, const QString& file) {
    return Value(*CIniSnapshot::Shared(file), key, bufferSize);
}

// Sets the text a control shows: its text, a group box's title or, for
// other widgets, the window text.
void SetControlText(QWidget* control, const QString& text) {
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
        if (!control || control->isWindow() || LangNumbers::HasDialogNumber(control))
            continue;
        const int number = LangNumbers::ControlNumber(control);
        if (number > 0) {
            const QString text = Value(table, LangKeys::Control(dialog, number), LangLookup::kTextBuffer);
            if (!text.isEmpty())
                SetControlText(control, text);
        }
        TranslateControls(table, dialog, control);
    }
}
} // namespace

namespace LangLookup {

QString ReadLangName(const QString& file) { return Read(LangKeys::Title(), kTitleBuffer, file); }

QString ReadLangString(int id, const QString& file) { return Read(LangKeys::Text(id), kTextBuffer, file); }

QString ReadLangDlgText(int dialog, int control, const QString& file) {
    return Read(LangKeys::Control(dialog, control), kTextBuffer, file);
}

QString ReadLangMenuText(int menu, int command, const QString& file) {
    return Read(LangKeys::MenuCommand(menu, command), kTextBuffer, file);
}

QWidget* TranslateDlgWindow(int dialog, QWidget* window, const QString& file) {
    if (!window)
        return nullptr;
    const auto table = CIniSnapshot::Shared(file);
    window->setWindowTitle(Value(*table, LangKeys::Control(dialog, 0), kTextBuffer));
    TranslateControls(*table, dialog, window);
    return window;
}

QMenu* TranslateMenuItems(int menu, QMenu* hmenu, int* positions, int depth, const QString& file) {
    if (!hmenu || !positions || depth >= kMaxMenuDepth)
        return nullptr;
    const QList<QAction*> items = hmenu->actions();
    for (int position = 0; position < items.size(); ++position) {
        QAction* item = items[position];
        if (item->isSeparator())
            continue;
        const int command = LangNumbers::CommandNumber(item);
        if (command >= 1 && command <= 65535) {
            item->setText(ReadLangMenuText(menu, command, file));
            continue;
        }
        positions[depth] = position;
        item->setText(Read(LangKeys::Popup(menu, positions, depth), kTextBuffer, file));
        TranslateMenuItems(menu, item->menu(), positions, depth + 1, file);
    }
    return hmenu;
}

QMenu* TranslateMenuHandle(int menu, QMenu* hmenu, const QString& file) {
    int positions[kMaxMenuDepth] = {};
    return TranslateMenuItems(menu, hmenu, positions, 0, file);
}

} // namespace LangLookup
