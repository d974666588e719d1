#pragma once

#include "config/StreamForm.h"

#include <QDialog>
#include <optional>

class QLineEdit;

// "用户认证": a user name and a password for a stream, both required.
// Enter moves to the next field; the close box cancels.
class CRTSPAuthenDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 316;
    enum : int { kUser = 1087, kPassword = 1088, kConfirm = 1607 };

    explicit CRTSPAuthenDlg(QWidget* parent = nullptr);
    // Runs the dialog: the credentials on OK, else nullopt.
    static std::optional<StreamAddForm::CREDENTIALS> Ask(QWidget* parent);

    const QString& User() const { return m_strUser; }
    const QString& Password() const { return m_strPassword; }

    void OnConfirm();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QString m_strUser;
    QString m_strPassword;
};
