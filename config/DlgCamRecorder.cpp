/*
 * Edits, for each alarm kind, the list of cameras linked for recording. The kind combo selects one
 * list of m_form, and Fill() rebuilds the rows from it. Adding and removing change the form at
 * once, while the camera itself is untouched until Commit(). Rows carry the server id and channel
 * of their entry, which is how a selected row finds its way back to the form.
 */
#include "config/DlgCamRecorder.h"

#include "common/Lang.h"
#include "config/CamKindSchedules.h"
#include "config/DlgCamSelSer.h"
#include "controls/DialogControls.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {
using DialogControls::Add;
// Data role on column 0 that holds the entry's server id and channel, packed in a QPoint.
constexpr int kEntryRole = Qt::UserRole;

QPushButton* Button(QWidget* page, int control, int x, const char* text)
{
    auto* button = Add<QPushButton>(page, control, QRect(x, 300, 100, 26), QString::fromUtf8(text));
    // Keeps Enter in the dialog from pressing an editing button by accident.
    button->setAutoDefault(false);
    return button;
}
} // namespace

CDlgCamRecorder::CDlgCamRecorder(CTermCamera& camera, const CRecGroup* tree, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent), m_form(CamRecorderForm::FromCamera(camera))
{
    // The picker is modal and lives only for this call; cancelling it gives an empty list, so
    // there is nothing to add.
    m_pickCameras = [this, tree](const CDlgCamSelSer::Held& held) {
        CDlgCamSelSer picker(tree, held, this);
        return picker.exec() == QDialog::Accepted ? picker.TickedCameras() : std::vector<CTermCamera*>{};
    };
    m_enable = Add<QCheckBox>(this, kEnableCheck, QRect(16, 12, 200, 22), QStringLiteral("启用报警联动录像"));
    m_enable->setChecked(m_form.bEnabled);
    Add<QLabel>(this, -1, QRect(240, 12, 70, 22), QStringLiteral("报警类型:"));
    m_kind = Add<QComboBox>(this, kKindCombo, QRect(312, 12, 130, 22));
    // The item index serves as the alarm kind, so the texts must stay in the order of
    // m_form.lists.
    m_kind->addItems(CamKindSchedules::KindTexts(CTermCamera::kInputs));
    m_list = Add<QTreeWidget>(this, kList, QRect(16, 44, 540, 246));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({GetLangString(418), GetLangString(419), GetLangString(420), GetLangString(421),
                             GetLangString(423)});
    const int widths[] = {100, 70, 120, 120, 120};
    for (int i = 0; i < 5; ++i)
        m_list->setColumnWidth(i, widths[i]);
    // The combo is not connected yet, so the first list has to be filled by hand.
    Fill();
    connect(m_kind, &QComboBox::currentIndexChanged, this, &CDlgCamRecorder::Fill);
    connect(Button(this, kAddButton, 16, "添加"), &QPushButton::clicked, this, &CDlgCamRecorder::OnAdd);
    connect(Button(this, kRemoveButton, 124, "删除"), &QPushButton::clicked, this, &CDlgCamRecorder::OnRemove);
    connect(Button(this, kRemoveAllButton, 232, "删除全部"), &QPushButton::clicked, this, [this] {
        m_form.RemoveAll(Kind());
        Fill();
    });
    connect(Button(this, kAllKindsButton, 340, "应用到全部类型"), &QPushButton::clicked, this,
            [this] { m_form.CopyToAllKinds(Kind()); });
    connect(Button(this, kRemoveAllKindsButton, 448, "删除全部类型"), &QPushButton::clicked, this, [this] {
        m_form.RemoveAllKinds();
        Fill();
    });
}

// Turns "no selection" (-1) into kind 0, so the result can index the lists.
int CDlgCamRecorder::Kind() const { return m_kind->currentIndex() < 0 ? 0 : m_kind->currentIndex(); }

void CDlgCamRecorder::Fill()
{
    m_list->clear();
    for (const CAMERA_LINK_ENTRY& entry : m_form.lists[Kind()])
        AddRow(entry);
}

void CDlgCamRecorder::AddRow(const CAMERA_LINK_ENTRY& entry)
{
    const CTermCamera* camera = entry.pCamera;
    // Entries without a camera or server get no row but stay in the form. Row numbers can
    // therefore differ from list positions, which is why removal goes by the stored ids.
    if (!camera || !camera->m_pServer)
        return;
    const CTermServer& server = *camera->m_pServer;
    // Channels count from 0 in the model and from 1 on screen, so channel 0 is shown as 1.
    auto* row = new QTreeWidgetItem(m_list, {camera->m_strName, QString::number(camera->m_nChannel + 1),
                                             server.m_strName, server.m_pParent ? server.m_pParent->m_strName : QString(),
                                             server.m_strAddress});
    row->setData(0, kEntryRole, QVariant::fromValue(QPoint(entry.nServerId, entry.nChannel)));
}

void CDlgCamRecorder::OnAdd()
{
    const int kind = Kind();
    // The predicate lets the picker leave out cameras this kind already holds.
    m_form.Add(kind, m_pickCameras([this, kind](const CTermCamera& camera) { return m_form.Holds(kind, camera); }));
    Fill();
}

void CDlgCamRecorder::OnRemove()
{
    QTreeWidgetItem* row = m_list->currentItem();
    if (!row)
        return;
    // Read before the row is deleted, since the data goes with it. Deleting the item also takes it
    // out of the list, so no refill is needed.
    const QPoint entry = row->data(0, kEntryRole).toPoint();
    m_form.Remove(Kind(), entry.x(), entry.y());
    delete row;
}

std::optional<FIELD_ERROR> CDlgCamRecorder::Check()
{
    // The lists were already edited in the form, so only the check box is left to read, and this
    // page never refuses the OK.
    m_form.bEnabled = m_enable->isChecked();
    return std::nullopt;
}

void CDlgCamRecorder::Commit(CTermCamera& camera) { m_form.ApplyTo(camera); }
