/*
 * Builds a main window's command objects for tests without opening the real dialog. The
 * constructor first creates the members, then fills elements with buttons and panels; a test then
 * drives views, windows, tools or keys and checks the outcome through Shown, Latched or the call
 * log. The user and the program folder are process-wide, so each test changes them and the
 * destructor resets them.
 */
#pragma once

#include "FakeMainWindow.h"
#include "support/TempProgramFolder.h"
#include "app/mainwindow/MainWindowElements.h"
#include "app/commands/ShortcutKeys.h"
#include "app/commands/ToolCommands.h"
#include "app/mainwindow/ViewModes.h"
#include "app/commands/WindowCommands.h"
#include "common/CurrentUser.h"
#include "common/ProgramFolder.h"
#include "controls/MyFourButton.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// The main window's parts wired as the dialog wires them: real toolbar
// buttons and panels (hidden widgets under one parent), the fake window
// behind the interfaces, a program folder of its own and a user with every
// right.
class MainWindowFixture : public ::testing::Test {
protected:
    static constexpr int kButtonIds[] = {400, 401, 402, 403, 514, 512, 513, 404, 405, 406, 407, 408, 409, 410, 411, 412,
                                         413, 414, 519, 415, 416, 417, 418, 419, 451, 452, 453, 515, 516, 517, 518};

    // The views, windows and tools objects are constructed before this body runs, so elements
    // holds no buttons or panels at that time.
    explicit MainWindowFixture(bool tvWall = true) : views(elements, window, tvWall)
    {
        CProgramFolder::SetPath(folder.Path());
        for (int right = 1; right < 14; ++right)
            g_CurUser.rights[right] = 1;
        for (const int id : kButtonIds) {
            auto* button = new CMyFourButton;
            button->Create(static_cast<unsigned>(id), &root, {});
            elements.AddButton(id, button);
        }
        // Covers the values 0 to TvWallKeypad; a Panel value added after it would get no widget,
        // and Shown would throw for it.
        for (int panel = 0; panel <= static_cast<int>(Panel::TvWallKeypad); ++panel) {
            auto* widget = new QWidget(&root);
            widget->show();
            panels[static_cast<Panel>(panel)] = widget;
            elements.AddPanel(static_cast<Panel>(panel), widget);
        }
    }
    ~MainWindowFixture() override
    {
        CProgramFolder::SetPath(QString());
        g_CurUser = CURRENT_USER();
    }

    using Panel = CMainWindowElements::Panel;

    // The root is never shown, so isVisible would be false for every child; isHidden reads the
    // widget's own state.
    bool Shown(int id) const { return !elements.Button(id)->isHidden(); }
    bool Shown(Panel panel) const { return !panels.at(panel)->isHidden(); }
    bool Latched(int id) const { return elements.IsChecked(id); }
    void WriteDefaultParam(const QByteArray& buttonVisible) const
    {
        folder.Write(QStringLiteral("DefaultParam.ini"), "[BUTTONVISIBLE]\r\n" + buttonVisible);
    }

    // Members are built in this order and destroyed in reverse: log precedes window, and elements
    // precedes the objects that refer to it.
    TempProgramFolder folder;
    QWidget root;
    CallLog log;
    FakeMainWindow window{log};
    CMainWindowElements elements;
    std::map<Panel, QWidget*> panels;
    CViewModes views;
    CWindowCommands windows{elements, views, window};
    CToolCommands tools{{elements, views, windows, window, window}};
    CShortcutKeys keys{window, window};
};
