#pragma once

#include "config/DiskTableForm.h"
#include "config/SysSetupPage.h"

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// The recording-disk page: the computer's drives with size, free space,
// reserve and folder; the ticked ones are written to sysrecord.dat on OK and
// handed to the recording-disk manager.
class CDlgSysRecord : public CSysSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 229;
    enum : int { kDriveColumn = 0, kSizeColumn, kFreeColumn, kReserveColumn, kFolderColumn };

    // path empty: sysrecord.dat of the program folder.
    explicit CDlgSysRecord(QString path = QString(), const DiskTableForm::DriveProbe& probe = &DiskTableForm::ProbeDrive,
                           QWidget* parent = nullptr);

    const DiskTableForm& Form() const { return m_form; }
    std::optional<FIELD_ERROR> Check() override;
    void Store(CSysParam& params, SETUP_CHANGES& changes) override;
    QStringList SaveFiles() override;

    // A click on a row's folder cell.
    void ChooseFolder(int row);
    // Asked for a folder from a start folder (empty: cancelled); the folder
    // dialog unless replaced (tests).
    std::function<QString(const QString& start)> m_askFolder;

private:
    void Render();
    void OnItemChanged(QTreeWidgetItem* item, int column);

    QString m_path;
    DiskTableForm m_form;
    QTreeWidget* m_list = nullptr;
};
