#pragma once

#include "tvwall/DecoderAlarmForm.h"

#include <QWidget>

#include <array>

class CDlgDecordSetParam;
class CTermDecoder;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Page 275 "报警设置" of the decoder dialog: each channel's alarm linkage
// (a box per alarm kind and linkage column) and the alarm OSD texts and
// positions, read at every fill and written by its own "设置" button,
// straight to the decoder.
class CDlgDecoderAlarmSet : public QWidget {
public:
    static constexpr int kDialog = 275;
    enum Control : int { kChannelList = 1539, kEnable = 1042, kSet = 1 };

    CDlgDecoderAlarmSet(CTermDecoder& decoder, CDlgDecordSetParam& parent);

    void Fill();
    void EnableControls(bool on);
    const DecoderAlarmForm& Form() const { return m_form; }

    void SelectChannel(int channel);
    void SetLinked(int kind, int column, bool on);
    void SetChannelEnabled(bool on);
    void SetOsd(int row, const QString& text, const QString& x, const QString& y);
    // "设置": checks, then writes every channel and the OSD.
    void Apply();

private:
    void BuildControls();
    void Render();
    void ReadOsd();

    CTermDecoder& m_decoder;
    CDlgDecordSetParam& m_parent;
    DecoderAlarmForm m_form;
    int m_nChannel = 0;
    bool m_bEnabled = false;
    QComboBox* m_pChannels = nullptr;
    QCheckBox* m_pEnable = nullptr;
    std::array<std::array<QCheckBox*, DecoderAlarmForm::kColumns>, DecoderAlarmForm::kKinds> m_boxes{};
    std::array<std::array<QLineEdit*, 3>, DecoderAlarmForm::kKinds> m_osd{};
    QPushButton* m_pSet = nullptr;
};
