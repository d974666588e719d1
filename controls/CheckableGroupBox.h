#pragma once

#include <QGroupBox>
#include <QPointer>

class QAbstractButton;

// A group box whose title is a check box or radio button: the controls
// inside the box (its own children, and the sibling windows that overlap it
// without covering it whole) are enabled exactly while the title is checked
// and enabled. Checking a radio-style title unchecks the radio-style boxes
// among its siblings. A title click is reported as the box's clicked().
class CCheckableGroupBox : public QGroupBox {
    Q_OBJECT
public:
    // Title styles.
    static constexpr int BS_AUTOCHECKBOX = 3;
    static constexpr int BS_AUTORADIOBUTTON = 9;

    explicit CCheckableGroupBox(const QString& title = QString(), QWidget* parent = nullptr);

    // With BS_AUTOCHECKBOX or BS_AUTORADIOBUTTON makes the caption a title
    // button of that kind; in every case the caption is replaced by blanks
    // (one per code-page byte and three more) so the frame stays open under
    // the title.
    void SetTitleStyle(int style);
    // Checks the title and re-applies the rule; nothing without a title.
    void SetCheck(int state);
    // The title's check state; -1 without a title.
    int GetCheck() const;
    // Re-applies the enable rule to the controls inside.
    void CheckGroupboxControls();
    QAbstractButton* TitleButton() const { return m_title; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void OnTitleClicked();
    bool IsRadio() const;

    QPointer<QAbstractButton> m_title;
};
