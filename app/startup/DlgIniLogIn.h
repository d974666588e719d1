#pragma once

#include "controls/BkDialog.h"

#include <QRect>

class CMyFourButton;
class QCheckBox;
class QLabel;
class QLineEdit;

// The skinned login dialog: mode 0 logs a user in (at start and from the
// login button), mode 1 confirms the current user before the program ends.
// It ends with accept() only when the check passed; a wrong entry leaves it
// open with the fields selected and the password cleared. When the user
// list could not be read it says so and how to recover.
class CDlgIniLogIn : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 130;
    static constexpr int kModeLogin = 0;
    static constexpr int kModeConfirm = 1;
    static constexpr int kMaxText = 20;

    explicit CDlgIniLogIn(int mode, QWidget* parent = nullptr);

    QLineEdit* UserEdit() const { return m_editUser; }
    QLineEdit* PasswordEdit() const { return m_editPassword; }
    QCheckBox* AutoLoginCheck() const { return m_checkAuto; }
    // The note on a damaged user list; null when the list was read.
    QLabel* DamagedNote() const { return m_damagedNote; }

    // The OK button's action.
    void OnOK();

private:
    void OnInitDialog();
    void CreateControls();
    void PlaceControls();
    void ColourTexts();
    void LoadButtonBitmaps();
    void ShapeWindow();
    void ShowDamagedNote();
    void Refuse();
    // A [BUTTONINFO] rectangle of the layout file in dialog pixels, unscaled.
    static QRect ReadLoginRect(const QString& key);
    QString Key(const char* loginKey, const char* logoutKey) const;

    int m_nMode;
    QLineEdit* m_editUser = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QLabel* m_staticUser = nullptr;
    QLabel* m_staticPassword = nullptr;
    QCheckBox* m_checkAuto = nullptr;
    CMyFourButton* m_btnOk = nullptr;
    CMyFourButton* m_btnCancel = nullptr;
    QLabel* m_damagedNote = nullptr;
};
