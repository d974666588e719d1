#pragma once

#include "tvwall/IDecoderWallCanvas.h"

#include <QDialog>
#include <functional>
#include <memory>

class CDeCoderGroup;
class CTermDecVOut;
class CTermDecoder;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;

// Dialog 282 "电视墙设置": the decoders and their outputs in a tree, the
// wall canvas in settings mode beside it, and a toolbar that adds, deletes,
// configures and saves. It edits the decoder group in place; only Save
// writes decoder.cfg. Ends with IDOK when it saved at least once.
class CDlgDecoredSet : public QDialog {
public:
    static constexpr int kDialog = 282;
    static constexpr int kTree = 1075;
    enum : int { kAddCommand = 32916, kDeleteCommand = 32917, kSettingsCommand = 32918, kScrollCommand = 32923,
                 kSaveCommand = 32919 };
    enum : unsigned { kCaptionText = 790, kRootText = 706, kDeleteDecoderText = 729, kDeleteOutputText = 674 };
    enum ItemKind { kRootKind = 0, kDecoderKind = 1, kOutputKind = 2 };

    // The canvas the program's TV wall provides (none: the dialog manages
    // decoders only).
    static void SetCanvasFactory(DecoderWallCanvasFactory factory);
    // Deletes every alarm-link rule naming the decoder's MAC text; the
    // others keep their order.
    static void RemoveDecoderRules(CDeCoderGroup& group, const CTermDecoder& decoder);

    explicit CDlgDecoredSet(CDeCoderGroup& group, QWidget* parent = nullptr);
    ~CDlgDecoredSet() override;

    // Runs the dialog: IDOK when saved at least once, else IDCANCEL.
    int DoModal();
    void FillTree();
    // Selects the item of the output (the canvas activated its window).
    void SelectOutputItem(CTermDecVOut* output);

    void OnAddDecoder();
    void OnDeleteItem();
    void OnDecoderSettings();
    void OnSaveSettings();
    void OnDblClkTree();

    QTreeWidget* Tree() const { return m_tree; }
    IDecoderWallCanvas* Canvas() const { return m_canvas.get(); }

    // Asks the operator; a question box unless replaced.
    std::function<bool(unsigned textId)> m_confirm;
    // Opened by the add command and a double click (modal dialogs unless
    // replaced); true when the group changed.
    std::function<bool(CDeCoderGroup&)> m_runAdd;
    std::function<bool(CTermDecoder&)> m_runNameSet;
    // Runs the decoder parameter dialog on a decoder (modal unless replaced).
    std::function<void(CTermDecoder&)> m_runParameters;
    // Takes the live wall's window of an output off its canvas and deletes
    // it (closing what it holds); set by the program's TV wall.
    std::function<void(CTermDecVOut&)> m_removeRunWindow;
    // Shows the wall-extent popup at the screen point; set by the program's
    // TV wall.
    std::function<void(const QPoint&)> m_showScrollPopup;

    void reject() override;
    void accept() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static CTermDecoder* DecoderOf(const QTreeWidgetItem* item);
    static CTermDecVOut* OutputOf(const QTreeWidgetItem* item);
    static ItemKind KindOf(const QTreeWidgetItem* item);
    void RemoveOutputWindows(CTermDecVOut& output);
    void Layout();

    CDeCoderGroup& m_group;
    bool m_saved = false;
    QTreeWidgetItem* m_dragged = nullptr;
    QToolBar* m_toolbar = nullptr;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_canvasArea = nullptr;
    std::unique_ptr<IDecoderWallCanvas> m_canvas;
};
