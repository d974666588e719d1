#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

class CMyFourButton;

// The toolbar buttons and panels of the main window by id, as the view
// modes and the commands reach them. The window registers what it creates;
// an element that was never registered, or has been destroyed since, is
// skipped by every operation.
class CMainWindowElements {
public:
    enum class Panel {
        VideoArea,
        SideTab,
        DeviceTree,
        PtzPanel,
        MatrixPanel,
        ThumbnailPanel,
        TitleStatic,
        TimeStatic,
        DateStatic,
        Logo,
        AlarmList,
        TvWallKeypad,
    };

    void AddButton(int id, CMyFourButton* button);
    void AddPanel(Panel panel, QWidget* widget);

    // Null when absent.
    CMyFourButton* Button(int id) const;
    QWidget* PanelWidget(Panel panel) const;

    void ShowButton(int id, bool show) const;
    void ShowPanel(Panel panel, bool show) const;
    // Latches or releases a button; false for an absent button.
    bool SetChecked(int id, bool checked) const;
    bool IsChecked(int id) const;

private:
    std::map<int, QPointer<CMyFourButton>> m_buttons;
    std::map<Panel, QPointer<QWidget>> m_panels;
};
