#pragma once

#include "controls/BkDialog.h"

#include <QString>
#include <functional>

class CRecGroup;
class CTermServer;
class QTreeWidget;
class QTreeWidgetItem;

// "服务器选择": the project, its groups and servers of the live device tree
// (nothing when the project has no name); OK or a double click on a server
// returns it. The tree is only read while the dialog runs.
class CDlgSelServer : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 170;
    static constexpr unsigned kNoServerText = 119;
    enum : int { kOk = 1, kCancel = 2, kTree = 1075 };

    explicit CDlgSelServer(const CRecGroup* tree, QWidget* parent = nullptr);

    const QString& ResultName() const { return m_strName; }
    CTermServer* ResultServer() const { return m_pServer; }

    std::function<void(const QString&)> m_showMessage;

public slots:
    void accept() override;

private:
    void Take(QTreeWidgetItem* item);

    QTreeWidget* m_tree = nullptr;
    QString m_strName;
    CTermServer* m_pServer = nullptr;
};
