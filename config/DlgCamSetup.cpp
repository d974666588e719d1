/*
 * Hosts the twelve camera setup pages as tabs and runs them through OK. Pages are first all
 * checked, then all committed under the tree lock, then given their live follow-up, and finally
 * the tree is saved. Because checking finishes before any commit, one bad field leaves the camera
 * unchanged. Pages reach back through callbacks set in AddPage(), for messages, for saving and for
 * applying settings to all cameras, which takes effect without OK.
 */
#include "config/DlgCamSetup.h"

#include "common/Lang.h"
#include "controls/LangWidgets.h"
#include "config/DlgCamAlarmAnswer.h"
#include "config/DlgCamAlarmEmail.h"
#include "config/DlgCamAlarmRec.h"
#include "config/DlgCamDesc.h"
#include "config/DlgCamJpeg.h"
#include "config/DlgCamLocalLink.h"
#include "config/DlgCamMatrix.h"
#include "config/DlgCamMiscPara.h"
#include "config/DlgCamRecorder.h"
#include "config/DlgCamTalkLink.h"
#include "config/DlgCamTimerRec.h"
#include "config/Soundset.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"

#include <QPushButton>
#include <QTabWidget>

namespace {
// Tabs in the order their pages check and save on OK.
constexpr int kCommitOrder[CDlgCamSetup::kPages] = {4, 5, 0, 1, 3, 2, 6, 7, 8, 9, 10, 11};
// Language text numbers of the tab titles, in tab order.
constexpr unsigned kTabTexts[CDlgCamSetup::kPages] = {193, 194, 294, 220, 379, 384, 415, 422, 441, 443, 458, 476};

QString SaveFailedText() { return QStringLiteral("保存失败: servertree282.cfg"); }
} // namespace

CDlgCamSetup::CDlgCamSetup(CTermCamera& camera, CRecGroup& tree, QWidget* parent, QString treePath)
    : CBkDialog(kDialog, parent), m_camera(camera), m_tree(tree), m_treePath(std::move(treePath))
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("摄像机设置"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    resize(956, 470);
    m_tabs = Add<QTabWidget>(this, kTab, QRect(8, 8, 940, 416));
    // Kept apart from the page list as well, because CommitPages() asks it whether the sound
    // settings go to all cameras.
    m_sound = new CSoundset(camera);
    // The position here is the tab number used by kTabTexts and kCommitOrder, so all three must
    // change together. For example, kCommitOrder starts with 4, which is CDlgCamDesc. The pages
    // get their parent when they are added to the tab widget.
    const std::vector<CCamSetupPage*> pages = {
        new CDlgCamTimerRec(camera), new CDlgCamAlarmRec(camera), new CDlgCamJpeg(camera),
        new CDlgCamMiscPara(camera), new CDlgCamDesc(camera),      new CDlgCamLocalLink(camera),
        m_sound,                     new CDlgCamRecorder(camera, &tree), new CDlgCamTalkLink(camera),
        new CDlgCamMatrix(camera),   new CDlgCamAlarmAnswer(camera),     new CDlgCamAlarmEmail(camera)};
    for (int tab = 0; tab < kPages; ++tab)
        AddPage(pages[tab], kTabTexts[tab]);
    m_tabs->setCurrentIndex(0);
    auto* ok = Add<QPushButton>(this, kOk, QRect(782, 434, 78, 26), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(870, 434, 78, 26), QStringLiteral("取消"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDlgCamSetup::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgCamSetup::reject);
    TranslateDialog(kDialog, this);
}

void CDlgCamSetup::AddPage(CCamSetupPage* page, unsigned titleText)
{
    // Forwards at call time instead of copying the function, so replacing the dialog's
    // m_showMessage later also reaches the pages.
    page->m_showMessage = [this](const QString& text) { m_showMessage(text); };
    page->m_applyToAll = [this](const CCamSetupPage::APPLY_TO_ALL& apply) { ApplyToAll(apply); };
    page->m_saveTree = [this] { return SaveTree(); };
    m_tabs->addTab(page, GetLangString(titleText));
    m_pages.push_back(page);
}

// Reports a failure itself, so callers only need to stop when this returns false.
bool CDlgCamSetup::SaveTree()
{
    if (m_tree.Save(m_treePath))
        return true;
    m_showMessage(SaveFailedText());
    return false;
}

bool CDlgCamSetup::CheckPages()
{
    for (const int tab : kCommitOrder) {
        if (const std::optional<FIELD_ERROR> error = m_pages[tab]->Check()) {
            // Brings the faulty page to the front before the error is shown; later pages are not
            // checked until this one passes.
            m_tabs->setCurrentIndex(tab);
            DialogControls::ShowFieldError(m_pages[tab], *error, m_showMessage);
            return false;
        }
    }
    return true;
}

void CDlgCamSetup::CommitPages()
{
    {
        // Held only while camera fields are written. AfterCommit() works on live channels and may
        // open a message box, so it runs after the lock is released.
        std::lock_guard lock(CRecGroup::TreeLock());
        for (const int tab : kCommitOrder)
            m_pages[tab]->Commit(m_camera);
        // The sound page has already committed to this camera; this repeats it for the cameras of
        // the whole tree, still under the same lock.
        if (m_sound->ForAllCameras()) {
            m_tree.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [this](CTermCamera& camera) {
                m_sound->Commit(camera);
                return false;
            });
        }
    }
    for (const int tab : kCommitOrder)
        m_pages[tab]->AfterCommit(m_camera);
    m_descriptionChanged(m_camera.m_strDescription);
}

// If saving fails the dialog stays open, but the camera already has the new settings. Pressing OK
// again repeats the check, the commit and the save.
void CDlgCamSetup::accept()
{
    if (!CheckPages())
        return;
    CommitPages();
    if (SaveTree())
        CBkDialog::accept();
}

void CDlgCamSetup::ApplyToAll(const CCamSetupPage::APPLY_TO_ALL& apply)
{
    // A page that supplies no field step has nothing to apply, so nothing is saved or reported
    // either.
    if (!apply.fields)
        return;
    std::vector<CTermCamera*> cameras;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        m_tree.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
            apply.fields(camera);
            // Remembered so that the live step can visit the same cameras after the lock is
            // released.
            cameras.push_back(&camera);
            return false;
        });
    }
    // Runs after every camera has its new fields, since a live step may rely on what the field
    // step stored or recorded.
    if (apply.live) {
        for (CTermCamera* camera : cameras)
            apply.live(*camera);
    }
    // Success is announced only once the tree is on disk; SaveTree() has its own message for a
    // failure.
    if (SaveTree())
        m_showMessage(QStringLiteral("已应用到所有摄像机并保存"));
}
