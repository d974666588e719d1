#pragma once

#include <QDialog>

#include <vector>

class CRecGroup;
class CTermData;
class CTermServer;
class CVexoEMapGroup;
class QTreeWidget;
class QTreeWidgetItem;

// The device picker of the e-map editor: a check-box tree of the device
// tree's groups and servers with the devices of one type that are on no
// map yet. Ticking a group or server ticks everything below it.
class CDlgEditMapDevShow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 206;
    static constexpr int kTree = 1006;

    struct PICKED {
        CTermServer* server = nullptr;
        int number = 0;
    };

    // type: 1 cameras, 3 alarm inputs, 4 alarm outputs.
    CDlgEditMapDevShow(int type, const CRecGroup& devices, const CVexoEMapGroup& emap, QWidget* parent);

    QTreeWidget& Tree() const { return *m_tree; }
    // The ticked devices, in tree order.
    std::vector<PICKED> Checked() const;

private:
    void FillGroup(const CTermData& group, QTreeWidgetItem& item);
    void OnItemChanged(QTreeWidgetItem* item);

    int m_nType;
    const CVexoEMapGroup& m_emap;
    QTreeWidget* m_tree;
    bool m_bTicking = false;
};
