#pragma once

// The menu resources of the main window: menu 148 (the main menu, whose
// third pop-up starts with "系统设置" and whose fifth starts with "关于") and
// menu 273 (the large layouts 25, 36, 49 and 64).
class CMainMenuResources {
public:
    static constexpr int kMainMenu = 148;
    static constexpr int kLayoutsMenu = 273;

    // Registers both with the language layer's menu resources.
    static void Register();
};
