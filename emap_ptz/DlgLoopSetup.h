#pragma once

#include "common/MessageReceiver.h"
#include "controls/BkDialog.h"
#include "emap_ptz/LoopSetupState.h"

#include <functional>

class CReportCtrl;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The patrol setup ("轮巡监视设置"): builds the patrol pages of each
// screen. Every command edits the live patrol models at once; however the
// dialog closes, each screen then drops its empty pages and writes its
// patrol file. The close box and Enter check the dwell first; Escape does
// not. A language change (message 1341, WM_RELOAD_LANGUAGE) translates it
// again.
class CDlgLoopSetup : public CMessageReceiver<CBkDialog> {
    Q_OBJECT
public:
    static constexpr int kDialog = 213;
    static constexpr uint32_t kReloadLanguage = 1341;
    enum : int {
        kChannelList = 1123,
        kPageList = 1122,
        kCameraList = 1124,
        kScreenCombo = 1587,
        kAddCamera = 1125,
        kRemoveCamera = 1126,
        kAddPage = 1127,
        kDeletePage = 1128,
        kAutoPage = 1087,
        kChangeDwell = 1088,
        kSplitGroup = 1154,
    };
    // The split radios by split index.
    static constexpr int kSplitRadios[LoopSetupState::kSplits] = {1129, 1130, 1131, 1132, 1133,
                                                                  1134, 1136, 1137, 1138, 1139};

    // The split starts from DefaultParam.ini [VIEWMODE] Mode.
    explicit CDlgLoopSetup(LoopSetupContext context, QWidget* parent = nullptr);
    // Saves, when no close did.
    ~CDlgLoopSetup() override;

    const LoopSetupState& State() const { return m_state; }

    // Asks a Yes/No question (IDYES or IDNO) and shows a message; message
    // boxes unless replaced (tests).
    std::function<int(const QString&)> m_ask;
    std::function<void(const QString&)> m_showMessage;

public slots:
    void accept() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter takes the OK path: check, then close.
    void keyPressEvent(QKeyEvent* event) override;
    bool OnMessage(CMessageEvent& message) override;

private:
    void BuildControls();
    void BuildSplitRadios();
    void BuildLists();
    void BuildButtons();
    void HideSplits();
    void ConnectCommands();
    void FillScreens();
    // Fields from the controls into the state, and the state into every control.
    void ReadFields();
    void Render();
    void RenderPages();
    void RenderChannels();
    void RenderCameras();
    bool ShowError(const std::optional<FIELD_ERROR>& error);
    void OnDeletePage();
    void OnAutoPage();
    void SaveOnce();

    LoopSetupContext m_context;
    LoopSetupState m_state;
    bool m_saved = false;
    CReportCtrl* m_channels = nullptr;
    CReportCtrl* m_pages = nullptr;
    QListWidget* m_cameras = nullptr;
    QLineEdit* m_dwell = nullptr;
    QComboBox* m_screen = nullptr;
    QPushButton* m_addCamera = nullptr;
    QRadioButton* m_splits[LoopSetupState::kSplits] = {};
};
