/*
 * Guards the translation calls with a check that the language file exists, so that built-in texts
 * survive without one. Loading a menu builds it from its resource first and then translates it in
 * place.
 */
#include "controls/LangWidgets.h"

#include "controls/LangMenuResources.h"
#include "controls/LangTranslate.h"

#include <QMenu>
#include <QWidget>

QWidget* TranslateDialog(int dialog, QWidget* window, const QString& langFile) {
    if (LangFileExists(langFile))
        LangTranslate::TranslateDlgWindow(dialog, window, langFile);
    return window;
}

QMenu* TranslateMenu(int menu, QMenu* hmenu, const QString& langFile) {
    if (LangFileExists(langFile))
        LangTranslate::TranslateMenuHandle(menu, hmenu, langFile);
    return hmenu;
}

std::unique_ptr<QMenu> LoadLangMenu(int menu) {
    std::unique_ptr<QMenu> loaded = CLangMenuResources::Create(menu);
    if (loaded)
        TranslateMenu(menu, loaded.get());
    return loaded;
}

// Unlike the calls above, this has no file check and sets whatever GetLangString returns.
bool AddLangToolTip(QWidget* tool, unsigned id) {
    if (!tool)
        return false;
    tool->setToolTip(GetLangString(id));
    return true;
}
