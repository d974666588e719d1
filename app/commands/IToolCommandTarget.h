#pragma once

#include "screening/CalibrationCamera.h"

#include <QUrl>
#include <cstdint>
#include <vector>

class CRecGroup;
class CTermCamera;
class IActiveCell;
class IAssistantScreen;

// What the toolbar dispatcher needs of the main window and the subsystems
// behind it. Called on the GUI thread.
class IToolCommandTarget {
public:
    virtual ~IToolCommandTarget() = default;

    // The translated text in an OK box.
    virtual void ShowLangMessage(unsigned textId) = 0;

    // The recording search dialog, modal, with g_bInputModal set while it runs.
    virtual void RunRecordSearch() = 0;
    // The calibration wizard's entry dialog for a camera with a channel:
    // the channel's calibration flag set, the dialog run with a cleared
    // result record, the flag cleared.
    virtual void RunCalibrationWizard(CTermCamera& camera) = 0;
    // People screening switched on or off; false when the operator answered No.
    virtual bool ToggleScreening(int arg) = 0;
    // The head-detection threshold dialog of the active cell's camera.
    virtual void OpenThresholdDialog() = 0;
    // The login command (32773).
    virtual void MenuLogin() = 0;
    // The more-layouts popup at the cursor and the toolbar menu popup.
    virtual void ShowLayoutsPopup() = 0;
    virtual void ShowMenuPopup() = 0;
    virtual void OpenUrl(const QUrl& url) = 0;

    // The device tree, its selected item and the camera kind.
    virtual const CRecGroup* DeviceTree() const = 0;
    virtual TREE_SELECTION SelectedTreeItem() const = 0;
    virtual bool IsThermal(const CTermCamera& camera) const = 0;

    // The active cell of the main video area; null when none.
    virtual IActiveCell* ActiveCell() = 0;
    virtual void PagePrev() = 0;
    virtual void PageNext() = 0;
    // The main screen's video area becomes the operator's active screen.
    virtual void MarkMainScreenActive() = 0;
    virtual std::vector<IAssistantScreen*> AssistScreens() = 0;

    // Alarm state of the main window (m_bAlarmSoundOn, m_bAlarmMuted,
    // m_dwAlarmStart) and the alarm sound.
    virtual bool AlarmSoundOn() const = 0;
    virtual void SetAlarmSoundOn(bool on) = 0;
    virtual void SetAlarmMuted(bool muted) = 0;
    virtual void SetAlarmStart(uint32_t time) = 0;
    virtual void StopAlarmSound() = 0;
    // ClearAllAlarms on the device tree.
    virtual void ClearAllAlarms() = 0;
    // Local alarm output off through the PTZ protocol library (code 31 on
    // g_hAlarmOutPort) and the PTZ panel's relay key of that output.
    virtual void SwitchLocalOutputOff(int output) = 0;
    virtual void SetLocalRelayState(int state, int output, bool show) = 0;

    // Exit: m_bAllowClose set, the statistics closed, SC_CLOSE posted.
    virtual void AllowClose() = 0;
    virtual void CloseFlowStatistics() = 0;
    virtual void PostClose() = 0;
    virtual void PostMinimize() = 0;
};
