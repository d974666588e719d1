#pragma once

#include "config/GeneralParamForm.h"
#include "config/SysSetupPage.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The general parameters page of the system setup. Every control is shown,
// those the original kept hidden included; a new file format takes effect
// after a restart (note 1417).
class CDlgSysParam : public CSysSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 162;
    enum : int { kBrowseSound = 1320, kBrowseLogFolder = 1091, kBrowseMp4 = 1090, kBrowseAsf = 1093 };

    explicit CDlgSysParam(const CSysParam& params, QWidget* parent = nullptr);

    const GeneralParamForm& Form() const { return m_form; }
    std::optional<FIELD_ERROR> Check() override;
    void Store(CSysParam& params, SETUP_CHANGES& changes) override;

    // Asked for a file (title, filter) or a folder; the file dialogs unless
    // replaced (tests). Empty: cancelled.
    std::function<QString(const QString& filter)> m_askFile;
    std::function<QString()> m_askFolder;

private:
    void BuildControls();
    void ReadControls();
    void Render();
    void EnableLogControls();

    GeneralParamForm m_form;
    QComboBox* m_channel = nullptr;
    QLineEdit* m_sound = nullptr;
    QLineEdit* m_packTime = nullptr;
    QComboBox* m_fileType = nullptr;
    QRadioButton* m_deleteOld = nullptr;
    QRadioButton* m_stopRecord = nullptr;
    QCheckBox* m_deleteNewer = nullptr;
    QLineEdit* m_logFolder = nullptr;
    QPushButton* m_browseLog = nullptr;
    QComboBox* m_logKeep = nullptr;
    QCheckBox* m_logSave = nullptr;
    QLineEdit* m_logSize = nullptr;
    QLineEdit* m_buffers = nullptr;
    QLineEdit* m_mp4Player = nullptr;
    QLineEdit* m_asfPlayer = nullptr;
    QCheckBox* m_audio = nullptr;
};
