#pragma once

#include "common/MessageReceiver.h"
#include "emap_ptz/IPtzPanelHost.h"
#include "emap_ptz/MatrixPatrol.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <utility>

class CMyFourButton;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The video-matrix panel (dialog 253): a keypad for the matrix camera
// number, the matrix's function keys, a matrix-menu mode with its own keys,
// and the shown camera's matrix patrol list with its patrols. Every key
// becomes a PTZ code sent to the camera whose numbers and list the panel
// shows, through its channel's PTZ protocol. A language change (message
// 1341) translates the panel and the list's headers. GUI thread.
class CDlgMTXCtrl : public CMessageReceiver<QWidget> {
    Q_OBJECT
public:
    static constexpr int kDialog = 253;
    static constexpr int kPtzRight = 7;
    static constexpr uint32_t kReloadLanguage = 1341;
    enum : int { kCameraEdit = 1087, kMonitorEdit = 1088, kParamEdit = 1089, kNetEdit = 1262, kPatrolList = 1227 };
    // Menu 256 of the patrol list.
    enum : int { kPatrolMenu = 256, kAdd = 32859, kSelect = 32860, kDelete = 32861, kEdit = 32862, kStart = 32865,
                 kStop = 32866 };

    CDlgMTXCtrl(IPtzPanelHost& host, const IClock& clock, QWidget* parent = nullptr);
    ~CDlgMTXCtrl() override;

    void ReloadSkin();
    void EnableKeys(bool enable);
    // The camera of the selected cell's channel (null: none): its numbers,
    // its patrol list and its menu mode; the keys act on it.
    void ShowCamera(const CTermCamera* camera);
    // The device tree was rebuilt: every patrol and menu mode ends.
    void OnTreeReloaded();

    // A key event of control id (only a release acts).
    void OnKeyEvent(unsigned id, int event);
    // Button 1247: the menu mode.
    void OnMenuKey();
    // A command of menu 256.
    void OnPatrolCommand(int command);
    // The commands menu 256 offers now.
    std::set<int> EnabledPatrolCommands() const;
    // One beat of the patrol timer: every tick due by the clock.
    void OnPatrolTimer();
    bool PatrolTimerRunning() const { return m_patrolTimer.isActive(); }

    // After every send: the PTZ panel's repeat (which matrix codes stop).
    std::function<void(int code, int param)> m_setRepeat;
    // Runs the entry dialog for the camera and index (-1 new); true on OK.
    std::function<bool(CTermCamera& camera, int index)> m_runEntry;

    QLineEdit* Edit(int id) const;
    QTreeWidget* PatrolList() const { return m_list; }
    CMyFourButton* Key(int id) const;
    QPushButton* MenuButton() const { return m_menuButton; }
    const PTZ_CAMERA_ID& Shown() const { return m_shown; }
    const CMatrixPatrol& Patrol() const { return m_patrol; }

protected:
    bool OnMessage(CMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void ShowMenuKeys(bool show);
    void FillList(const CTermCamera& camera);
    void SelectPatrolRow(int number);
    int SelectedRow() const;
    // The shown camera when it has a channel; null otherwise.
    CTermCamera* ChannelCamera() const;
    void StoreNumbers(CTermCamera& camera, int cameraNumber) const;
    void Send(int code, int param);
    // The switch pair (35, 36) to the camera, then the repeat stops.
    void SendSwitch(const PTZ_CAMERA_ID& camera);
    void SetCameraText(int number);
    void PopupPatrolMenu(const QPoint& at);
    void PatrolEntry(int index);
    void PatrolDelete();
    void PatrolSelect();
    void PatrolStart();
    void PatrolStop();

    IPtzPanelHost& m_host;
    QPixmap m_face;
    std::map<int, CMyFourButton*> m_keys;
    QLineEdit* m_net = nullptr;
    QLineEdit* m_param = nullptr;
    QLineEdit* m_monitor = nullptr;
    QLineEdit* m_camera = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_menuButton = nullptr;
    PTZ_CAMERA_ID m_shown;
    bool m_bListFilled = false;
    std::set<std::pair<int, int>> m_menuMode; // cameras in matrix-menu mode
    CMatrixPatrol m_patrol;
    QTimer m_patrolTimer;
};
