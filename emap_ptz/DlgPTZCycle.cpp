/*
 * Edits the cruise points of one route in m_form, with the list and the three edits as its view.
 * SetCamera loads the form from the route, the buttons and list clicks change the form, and Render
 * writes the form back to the widgets. The camera's route is written only in accept, which then
 * saves the device tree. SetCamera has to run before the dialog does, or the form is empty and
 * accept has no route to write.
 */
#include "emap_ptz/DlgPTZCycle.h"

#include "controls/LangWidgets.h"
#include "controls/LocalMessagebox.h"
#include "controls/ReportCtrl.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
constexpr int kPresetColumnWidth = 67;
constexpr int kNameColumnWidth = 120;
constexpr int kDwellColumnWidth = 68;
} // namespace

CDlgPTZCycle::CDlgPTZCycle(QWidget* parent) : CBkDialog(kDialog, parent)
{
    setWindowTitle(QStringLiteral("设置循环预置点"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    // The tree pointer is read at each call, so a tree set after construction is the one saved;
    // without a tree nothing happens.
    m_saveTree = [] {
        if (g_pRecGroup)
            g_pRecGroup->Save();
    };
    BuildControls();
}

void CDlgPTZCycle::BuildControls()
{
    using DialogControls::Add;
    resize(420, 300);
    m_list = Add<CReportCtrl>(this, kList, QRect(12, 12, 270, 276));
    // Row numbers of the list serve as indexes into m_form.rows, so the list must keep the form's
    // order.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionsClickable(false);
    m_list->InsertColumn(0, GetLangString(387), CReportCtrl::LVCFMT_LEFT, kPresetColumnWidth);
    m_list->InsertColumn(1, GetLangString(478), CReportCtrl::LVCFMT_LEFT, kNameColumnWidth);
    m_list->InsertColumn(2, GetLangString(388), CReportCtrl::LVCFMT_LEFT, kDwellColumnWidth);
    Add<QLabel>(this, 0, QRect(294, 12, 114, 20), QStringLiteral("预置点号:"));
    m_preset = Add<QLineEdit>(this, CruisePointForm::kPresetEdit, QRect(294, 32, 114, 24));
    Add<QLabel>(this, 0, QRect(294, 62, 114, 20), QStringLiteral("停留时间(s):"));
    m_dwell = Add<QLineEdit>(this, CruisePointForm::kDwellEdit, QRect(294, 82, 114, 24));
    Add<QLabel>(this, 0, QRect(294, 112, 114, 20), QStringLiteral("名称:"));
    m_name = Add<QLineEdit>(this, CruisePointForm::kNameEdit, QRect(294, 132, 114, 24));
    m_name->setMaxLength(CruisePointForm::kMaxName);
    auto* add = Add<QPushButton>(this, kAdd, QRect(294, 166, 54, 26), QStringLiteral("添加"));
    auto* modify = Add<QPushButton>(this, kModify, QRect(354, 166, 54, 26), QStringLiteral("修改"));
    auto* remove = Add<QPushButton>(this, kDelete, QRect(294, 198, 54, 26), QStringLiteral("删除"));
    auto* ok = Add<QPushButton>(this, kOk, QRect(294, 262, 54, 26), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(354, 262, 54, 26), QStringLiteral("取消"));
    // A button with auto default would take the Enter key while it has the focus; without it Enter
    // goes to OK.
    for (QPushButton* button : {add, modify, remove, cancel})
        button->setAutoDefault(false);
    ok->setDefault(true);
    connect(add, &QPushButton::clicked, this, [this] { RunFormCommand(&CruisePointForm::Add); });
    connect(modify, &QPushButton::clicked, this, [this] { RunFormCommand(&CruisePointForm::Modify); });
    // The edits are not read before Delete, so Render replaces text typed since the last read with
    // what the form holds.
    connect(remove, &QPushButton::clicked, this, [this] {
        m_form.Delete();
        Render();
    });
    connect(ok, &QPushButton::clicked, this, &CDlgPTZCycle::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgPTZCycle::reject);
    // The arrow keys move the selection without a click.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The value -1 stands for no selection.
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        m_form.nSelected = selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
    });
    // The form takes the typed texts before Pick runs on it. Render deletes the clicked item, so
    // its index is taken first and the pointer must not be used afterwards.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        ReadEdits();
        m_form.Pick(m_list->indexOfTopLevelItem(item));
        Render();
    });
}

// Cancel leaves the camera unchanged, because the dialog works on its own form until accept. The
// camera pointer is kept and must stay valid until then; route indexes m_routes without a check.
void CDlgPTZCycle::SetCamera(CTermCamera* camera, int route)
{
    m_pCamera = camera;
    m_nRoute = route;
    m_form = camera ? CruisePointForm::FromRoute(camera->m_routes[route]) : CruisePointForm();
    Render();
}

void CDlgPTZCycle::showEvent(QShowEvent* event)
{
    TranslateDialog(kDialog, this);
    CBkDialog::showEvent(event);
}

void CDlgPTZCycle::ReadEdits()
{
    m_form.strPreset = m_preset->text();
    m_form.strDwell = m_dwell->text();
    m_form.strName = m_name->text();
}

void CDlgPTZCycle::Render()
{
    // Clearing the list and setting the current row change the selection. The selection handler
    // would then overwrite m_form.nSelected, for example with -1, before it is used below to
    // restore the row.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const CRUISE_POINT_ROW& row : m_form.rows) {
        const int item = m_list->InsertItem(m_list->GetItemCount(), row.strPreset);
        m_list->SetItemText(item, 1, row.strName);
        m_list->SetItemText(item, 2, row.strDwell);
    }
    // With three rows the numbers 0 to 2 select a row; -1 or 3 leaves the list without one.
    if (m_form.nSelected >= 0 && m_form.nSelected < m_list->GetItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(m_form.nSelected));
    m_preset->setText(m_form.strPreset);
    m_dwell->setText(m_form.strDwell);
    m_name->setText(m_form.strName);
}

// Runs a form method that may refuse the edits. After an error Render is skipped, so the user's
// texts stay in place for correction.
void CDlgPTZCycle::RunFormCommand(const std::function<std::optional<FIELD_ERROR>(CruisePointForm&)>& command)
{
    ReadEdits();
    if (auto error = command(m_form)) {
        ShowError(*error);
        return;
    }
    Render();
}

void CDlgPTZCycle::ShowError(const FIELD_ERROR& error)
{
    DialogControls::ShowFieldError(this, error, m_showMessage);
}

void CDlgPTZCycle::accept()
{
    ReadEdits();
    if (m_pCamera)
        m_form.ApplyTo(m_pCamera->m_routes[m_nRoute]);
    m_saveTree();
    if (auto error = m_form.CheckEdits()) {
        ShowError(*error);
        return;
    }
    CBkDialog::accept();
}
