#pragma once

#include "config/CamSetupPage.h"
#include "controls/BkDialog.h"

#include <functional>
#include <vector>

class CRecGroup;
class CSoundset;
class CTermCamera;
class QTabWidget;

// The camera settings sheet ("摄像机设置"): twelve pages on one camera of
// the tree, each editing its own copy. OK has every page check its values
// (the first refusal shows its page and message and keeps the sheet open),
// then writes all pages into the camera under the tree lock, brings the
// live channel up to date and saves the tree once. Cancel leaves the tree
// as it was. "应用到所有摄像机" on a page writes that page into every camera
// of the tree and saves the tree at once.
class CDlgCamSetup : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 184;
    enum : int { kTab = 1017, kOk = 1, kCancel = 2 };
    static constexpr int kPages = 12;

    // tree: the tree that holds camera and is saved to treePath (empty:
    // servertree282.cfg of the program folder).
    CDlgCamSetup(CTermCamera& camera, CRecGroup& tree, QWidget* parent = nullptr, QString treePath = QString());

    QTabWidget* Tabs() const { return m_tabs; }
    CCamSetupPage* Page(int tab) const { return m_pages[tab]; }

    // Shows a message; a message box unless replaced (tests).
    std::function<void(const QString&)> m_showMessage;
    // Told the camera's description after OK (the PTZ panel shows it).
    std::function<void(const QString&)> m_descriptionChanged = [](const QString&) {};

public slots:
    void accept() override;

private:
    void AddPage(CCamSetupPage* page, unsigned titleText);
    bool CheckPages();
    void CommitPages();
    void ApplyToAll(const CCamSetupPage::APPLY_TO_ALL& apply);
    // Saves the tree; says so when it could not be written.
    bool SaveTree();

    CTermCamera& m_camera;
    CRecGroup& m_tree;
    QString m_treePath;
    QTabWidget* m_tabs = nullptr;
    std::vector<CCamSetupPage*> m_pages;
    CSoundset* m_sound = nullptr;
};
