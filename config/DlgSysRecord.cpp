/*
 * Edits the disk table, which lives in its own file and not in the system parameters. Each edit in
 * the list goes to m_form at once, and Render then rebuilds the rows from the form, so the list
 * shows what the form accepted. Store therefore just reports that the table is to be saved, and
 * SaveFiles writes it.
 */
#include "config/DlgSysRecord.h"

#include "common/Lang.h"
#include "common/PathMapper.h"
#include "common/ProgramFolder.h"
#include "controls/DialogControls.h"
#include "storage/DiskTableFile.h"
#include "storage/DiskTableWriter.h"

#include <QFileDialog>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
using DialogControls::Add;
// Header texts and widths go by column position and must keep the order in which Render fills a
// row: drive, total, free, reserve, folder.
constexpr unsigned kHeaderTexts[] = {322, 323, 324, 325, 377};
constexpr int kWidths[] = {110, 100, 90, 90, 120};
constexpr unsigned kFolderTitleText = 378;
} // namespace

CDlgSysRecord::CDlgSysRecord(QString path, const DiskTableForm::DriveProbe& probe, QWidget* parent)
    : CSysSetupPage(kDialog, parent),
      m_path(path.isEmpty() ? CProgramFolder::File(QStringLiteral("sysrecord.dat")) : std::move(path))
{
    m_form = DiskTableForm::Load(CDiskTableFile::Load(m_path), probe);
    m_askFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, GetLangString(kFolderTitleText), start);
    };
    m_list = Add<QTreeWidget>(this, DiskTableForm::kList, QRect(12, 12, 560, 360));
    m_list->setRootIsDecorated(false);
    QStringList headers;
    for (unsigned text : kHeaderTexts)
        headers << GetLangString(text);
    m_list->setHeaderLabels(headers);
    for (int column = 0; column < int(std::size(kWidths)); ++column)
        m_list->setColumnWidth(column, kWidths[column]);
    Add<QLabel>(this, 1417, QRect(12, 380, 500, 22), QStringLiteral("注:更改参数后需要重新启动程序才生效!"));
    connect(m_list, &QTreeWidget::itemChanged, this, &CDlgSysRecord::OnItemChanged);
    // A click on the folder cell opens the folder dialog, and one on the reserve cell starts
    // editing in place.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        const int row = m_list->indexOfTopLevelItem(item);
        if (column == kFolderColumn)
            ChooseFolder(row);
        else if (column == kReserveColumn)
            m_list->editItem(item, column);
    });
    Render();
}

void CDlgSysRecord::Render()
{
    // Filling a row changes its items, which would send itemChanged; OnItemChanged would call
    // Render again and delete the row being built.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const DiskTableForm::ROW& row : m_form.rows) {
        auto* item = new QTreeWidgetItem(m_list, {row.drive, QString::number(row.totalMb), QString::number(row.freeMb),
                                                  row.strReserve, row.folder});
        // The editable flag covers the whole row, so other cells can be edited too; OnItemChanged
        // ignores their text and Render puts the form's values back.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(kDriveColumn, row.checked ? Qt::Checked : Qt::Unchecked);
        for (int column = 0; column <= kFolderColumn; ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
    }
}

void CDlgSysRecord::OnItemChanged(QTreeWidgetItem* item, int column)
{
    const int row = m_list->indexOfTopLevelItem(item);
    if (column == kDriveColumn) {
        if (auto error = m_form.SetChecked(row, item->checkState(kDriveColumn) == Qt::Checked))
            m_showMessage(error->strMessage);
    } else if (column == kReserveColumn) {
        m_form.EditReserve(row, item->text(kReserveColumn));
    }
    // Restores the old state after a refused check mark. The rows are deleted and made anew, so
    // item must not be used after this call.
    Render();
}

void CDlgSysRecord::ChooseFolder(int row)
{
    // The row is -1 when the clicked item is not a top-level one, so the range is checked before
    // indexing.
    if (row < 0 || row >= int(m_form.rows.size()))
        return;
    const DiskTableForm::ROW& chosen = m_form.rows[size_t(row)];
    // Starts in the row's folder, or at its drive if no folder is set yet.
    const QString start = CPathMapper::ToLocal(chosen.folder.isEmpty() ? chosen.drive : chosen.folder);
    const QString folder = m_askFolder(start);
    if (folder.isEmpty())
        return;
    if (!m_form.SetFolder(row, folder))
        m_showMessage(GetLangString(kFolderTitleText));
    Render();
}

// No controls need reading, since OnItemChanged and ChooseFolder have already put each edit into
// the form.
std::optional<FIELD_ERROR> CDlgSysRecord::Check() { return m_form.Check(); }

// Raises the flag without comparing tables, so it is set even if nothing was edited.
void CDlgSysRecord::Store(CSysParam&, SETUP_CHANGES& changes) { changes.diskTable = true; }

// Returns the names of files that could not be written; an empty list means success.
QStringList CDlgSysRecord::SaveFiles()
{
    if (CDiskTableWriter::Save(m_path, m_form.ToTable()))
        return {};
    return {QStringLiteral("sysrecord.dat")};
}
