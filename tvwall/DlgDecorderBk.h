#pragma once

#include "common/MessageReceiver.h"

#include <QWidget>

#include <array>

class CColorStatic;
class CDlgDecoderVKey;
class CDlgTVwall;
class CWallBitmapButton;

// The live TV wall inside the main window: seven toolbar buttons and a
// status label above the run-mode canvas, and the decoder keypad as its
// owned pop-up. It receives the program's alarm-link records
// (WM_TVWALL_ALARM_LINK) and the output windows' menu commands. Created
// hidden when the TV-wall switch is on; lives until the program ends.
class CDlgDecorderBk : public CMessageReceiver<QWidget> {
    Q_OBJECT
public:
    static constexpr int kDialog = 285;
    static constexpr int kLabelControl = 1325;
    enum Button : int { kPlay = 1327, kStop = 1167, kLoop = 1088, kLoopStop = 1089, kLoopSet = 1090, kSound = 1091,
                        kTalk = 1092 };

    explicit CDlgDecorderBk(QWidget* parent);
    ~CDlgDecorderBk() override;

    CDlgTVwall& Canvas() const { return *m_pCanvas; }
    CDlgDecoderVKey& Keypad() const { return *m_pKeypad; }
    CWallBitmapButton& ToolButton(int id) const;
    QString LabelText() const;

    void ArrangeControls();
    void ApplyScrollSettings();
    void ResetDecoderLabel();
    void UpdateStatus();
    // A toolbar button or a context-menu command.
    void OnCommand(int command);

protected:
    bool OnMessage(CMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetTooltips();

    int m_bArranged = 0;
    std::array<CWallBitmapButton*, 7> m_buttons{};
    CDlgDecoderVKey* m_pKeypad = nullptr;
    CDlgTVwall* m_pCanvas = nullptr;
    CColorStatic* m_pLabel = nullptr;
};
