#pragma once

#include <QMenu>
#include <functional>
#include <memory>

// The menu resources of the program: each menu number has a builder that
// fills a QMenu with the menu's Chinese texts, its pop-ups (sub-menus, in
// their positions) and its commands (actions carrying their command numbers,
// see LangNumbers). The menus register themselves at start-up.
class CLangMenuResources {
public:
    using Builder = std::function<void(QMenu& menu)>;

    static void Register(int menu, Builder builder);
    // A new menu built from the resource of that number, carrying the
    // number; null when no menu of that number is registered.
    static std::unique_ptr<QMenu> Create(int menu);
};
