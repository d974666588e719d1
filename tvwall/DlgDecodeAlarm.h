#pragma once

#include "tvwall/AlarmLinkForm.h"

#include <QDialog>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

// The alarm-link editor of one wall pane: the cameras and alarm kinds not
// linked on the left, the linked ones on the right; OK replaces the pane's
// rule in g_pDecoderGroup (saved with the next save of decoder.cfg).
class CDlgDecodeAlarm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 274;
    static constexpr int kRightTree = 1076;
    static constexpr int kLeftTree = 1075;
    static constexpr int kEnlargeBox = 1042;
    static constexpr int kAddButton = 5;
    static constexpr int kRemoveButton = 1044;

    // The edited rule carries the output, the pane and the MAC text; the
    // caller owns it.
    CDlgDecodeAlarm(const DECODER_ALARM_LINK* edited, QWidget* parent);

    ALARM_LINK_FORM& Form() { return m_form; }
    QTreeWidget& LeftTree() const { return *m_pLeft; }
    QTreeWidget& RightTree() const { return *m_pRight; }
    void OnAdd();
    void OnRemove();
    void accept() override;

private:
    void Show();
    static void ShowTree(QTreeWidget& tree, const ALARM_LINK_NODE& root);
    void OnItemChanged(QTreeWidgetItem* item);

    const DECODER_ALARM_LINK* m_pEdited;
    ALARM_LINK_FORM m_form;
    QTreeWidget* m_pLeft = nullptr;
    QTreeWidget* m_pRight = nullptr;
    QCheckBox* m_pEnlarge = nullptr;
    bool m_bShowing = false;
};
