#pragma once

#include "controls/DialogField.h"

#include <QWidget>
#include <functional>
#include <optional>

class CTermCamera;
class QPushButton;

// One page of the camera settings sheet. The page edits its own copy of
// the camera's values; the sheet's OK asks every page to check (a page may
// correct its fields and refuse, showing them corrected), then has each
// page commit into the camera under the tree lock, then lets each page
// bring the live channel up to date.
class CCamSetupPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kApplyAllButton = 1155;

    // What "apply to all cameras" does: the values every camera receives
    // (under the tree lock) and what then follows for each camera on the
    // GUI thread (its live channel), or nothing.
    struct APPLY_TO_ALL {
        std::function<void(CTermCamera&)> fields;
        std::function<void(CTermCamera&)> live;
    };

    // dialog: the page's dialog number, by which the language file
    // translates it each time it is shown.
    CCamSetupPage(int dialog, CTermCamera& camera, QWidget* parent = nullptr);

    // Reads the controls into the page's copy and checks it; the first
    // failing field, or nothing when Commit may run.
    virtual std::optional<FIELD_ERROR> Check() = 0;
    // Writes the checked copy into camera (the tree lock is held).
    virtual void Commit(CTermCamera& camera) = 0;
    // After the commit, without the lock: what the live channel must take up.
    virtual void AfterCommit(CTermCamera&) {}

    // Set by the sheet: shows a message; copies into every camera of the
    // tree and saves it; saves the tree (false: not written).
    std::function<void(const QString&)> m_showMessage = [](const QString&) {};
    std::function<void(const APPLY_TO_ALL&)> m_applyToAll = [](const APPLY_TO_ALL&) {};
    std::function<bool()> m_saveTree = [] { return false; };

protected:
    void showEvent(QShowEvent* event) override;
    // The "apply to all cameras" button: checks the page, shows its error
    // or hands what ApplyToAll gives to the sheet.
    void AddApplyAllButton(const QRect& at);
    virtual APPLY_TO_ALL ApplyToAll() { return {}; }

    CTermCamera& m_camera;

private:
    int m_dialog;
};
