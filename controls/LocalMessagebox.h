#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

// The program's own message box: a message with one OK button (type 0) or
// Yes and No (type 4); any other type shows only the caption. The result is
// IDOK, IDYES or IDNO by the button pressed, IDCANCEL when the box is closed
// otherwise. The box is centred over its owner and kept above it, but is not
// its child, so that no style sheet of the owner restyles it: whoever
// creates the box deletes it.
class CLocalMessagebox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 339;
    // Control numbers: the message and the Yes, No and OK buttons.
    enum : int { kMessage = 1633, kYes = 1674, kNo = 1675, kOk = 1676 };

    explicit CLocalMessagebox(QWidget* owner = nullptr);

    void SetCaption(const QString& caption) { m_strCaption = caption; }
    void SetText(const QString& text) { m_strText = text; }
    void SetType(int type) { m_nType = type; }

    // Shows the box modally and returns the result.
    int exec() override;

    QPushButton* Button(int control) const;
    QLabel* Message() const { return m_message; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Initialise();

    QPointer<QWidget> m_owner;
    QString m_strCaption;
    QString m_strText;
    int m_nType = 0;
    QLabel* m_message;
    QPushButton* m_yes;
    QPushButton* m_ok;
    QPushButton* m_no;
    bool m_initialised = false;
};

// Runs the box modally with that text, caption and type (0 OK, 4 Yes and
// No) and returns its result.
int LocalMessageBox(const QString& text, const QString& caption, unsigned type, QWidget* parent);

// A standard message box (MB_ types) that closes itself after the seconds
// given, counting them down on its first button.
int AutoCloseMessageBox(const QString& text, const QString& caption, unsigned type, QWidget* parent,
                        int seconds = 5);
