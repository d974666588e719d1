#pragma once

#include "tvwall/DecoderChannelForm.h"

#include <QWidget>

#include <array>

class CDlgDecordSetParam;
class CTermDecoder;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

// Page 293 "解码器通道配置" of the decoder dialog: the channels'
// resolutions, each output's split and the channel of every pane (16 pane
// cells laid out like the output), and each output's display interface and
// resolution, which "获取" reads and "应用" writes at once.
class CDlgDecordChennelSet : public QWidget {
public:
    static constexpr int kDialog = 293;
    enum Control : int {
        kName = 1087,
        kGet = 1088,
        kOutputList = 1344,
        kSplitList = 1136,
        kFirstChannelList = 1336,
        kCellList = 1336, // the combo of each pane cell (dialog 307)
        kPaneArea = 1326,
        kInterfaceList = 1410,
        kResolutionList = 1409,
        kApply = 1411,
    };

    CDlgDecordChennelSet(CTermDecoder& decoder, CDlgDecordSetParam& parent);

    void Fill();
    // The page into the model; always true (the lists admit no wrong value).
    bool Validate();
    void EnableControls(bool on);
    bool NeedsReboot() const { return m_form.bNeedsReboot; }
    void ClearNeedsReboot() { m_form.bNeedsReboot = false; }
    const DecoderChannelForm& Form() const { return m_form; }

    // The commands, as the controls give them.
    void ChooseResolution(int channel, int entry);
    void ChooseSplit(int entry);
    void SelectOutput(int output);
    void ChoosePane(int pane, int entry);
    void SelectInterface(int index);
    void GetDisplays();
    void ApplyDisplay();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void Render();
    void RenderCells();
    void RenderDisplay();
    void Notice(const std::optional<unsigned>& text);

    CTermDecoder& m_decoder;
    CDlgDecordSetParam& m_parent;
    DecoderChannelForm m_form;
    bool m_bEnabled = true;
    int m_nInterface = -1; // the display slot shown
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pOutputs = nullptr;
    QComboBox* m_pSplits = nullptr;
    std::array<QComboBox*, DecoderChannelForm::kListedChannels> m_channels{};
    QFrame* m_pPaneArea = nullptr;
    std::array<QComboBox*, DecoderChannelForm::kPanes> m_cells{};
    QPushButton* m_pGet = nullptr;
    QComboBox* m_pInterfaces = nullptr;
    QComboBox* m_pResolutions = nullptr;
    QPushButton* m_pApply = nullptr;
};
