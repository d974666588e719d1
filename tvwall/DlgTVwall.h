#pragma once

#include "tvwall/IDecoderWallCanvas.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class CDlgDecordWnd;
class CTermCamera;
class CTermDecChan;
class CTermDecVOut;
class QScrollBar;
struct TVWALL_ALARM_LINK_MSG;

// The TV-wall canvas: a scrollable area on which every placed decoder
// output is a window at the rectangle stored in the output. In run mode
// (the live wall) windows are fixed, each decoder is connected through its
// windows and the selected pane is the target of the operations below; in
// settings mode outputs are dropped, moved and sized without overlap and
// nothing is connected. The canvas owns its windows. GUI thread.
class CDlgTVwall : public QWidget, public IDecoderWallCanvas {
    Q_OBJECT
public:
    static constexpr int kDialog = 272;
    enum Mode { kRun = 0, kSettings = 1 };
    enum LoopKind { kStartLoop = 1, kStopLoop = 2, kLoopSettings = 3 };

    // Builds the windows of the placed outputs of g_pDecoderGroup.
    explicit CDlgTVwall(int mode, QWidget* parent = nullptr);
    ~CDlgTVwall() override;

    // Where pane selections are posted (the main window).
    static void SetMainWindow(QObject* window);
    static QObject* MainWindow();

    // What the owner does for the canvas: the panel's refresh and commands
    // (run mode), the tree selection (settings mode).
    std::function<void()> m_refreshPanel;
    std::function<void(int command)> m_onCommand;
    std::function<void(CTermDecVOut* output)> m_outputSelected;

    QWidget* Viewport() const { return m_pViewport; }
    const std::vector<CDlgDecordWnd*>& Windows() const { return m_listWindows; }

    // The TV-wall settings dialog's canvas: a settings-mode wall whose
    // window activations select the output in the dialog's tree.
    static std::unique_ptr<IDecoderWallCanvas> CreateSettingsCanvas(
        QWidget* parent, std::function<void(CTermDecVOut*)> outputSelected);

    void BuildOutputWindows();
    void CreateOutputWindows() override;
    void SetScrollSettings(int extent, int horizontal, int vertical);
    void SetScrollExtent(int extent);
    int ScrollExtent() const { return m_nExtent; }
    QScrollBar& HorizontalBar() const { return *m_pHBar; }
    QScrollBar& VerticalBar() const { return *m_pVBar; }
    CDlgDecordWnd* GetSelectedWindow() const;
    void SelectWindow(CDlgDecordWnd* window);
    void RefreshPanel();
    void NotifyOutputSelected(CTermDecVOut* output);
    // The rectangle (canvas coordinates) meets a window other than the given one.
    bool OverlapsOtherWindow(const QRect& rect, const CDlgDecordWnd* window) const;
    void InvalidateBackground();
    // A command of an output window's context menu, for the panel.
    void OnCommand(int command);

    // Settings mode.
    QWidget* Widget() override { return this; }
    void DropOutput(const QPoint& global, CTermDecVOut* output) override;
    void SaveLayout() override;
    void DiscardNewWindows() override;
    void ActivateOutputWindow(CTermDecVOut* output) override;
    // Also the run-mode window of an output whose decoder is deleted.
    void RemoveOutputWindow(CTermDecVOut* output) override;

    // Run mode: the selected pane.
    bool DropCamera(int x, int y, CTermCamera* camera);
    void StartStopSelectedDecoding(bool start);
    void StopServerChannels(const QString& serverName);
    void SendPtzCommand(int code, int parameter);
    int GetSelectedPtzFlag() const;
    void SetSelectedPtzFlag(int* value);
    void SendVirtualKey(int key, int parameter);
    void ToggleSelectedAudio();
    void MuteOutputChannels(CDlgDecordWnd& window);
    void ToggleSelectedTalk();
    void SelectedLoopCommand(int kind);

    // Alarm linkage: the record goes to the window of its output.
    void OnAlarmLink(const TVWALL_ALARM_LINK_MSG& record);
    // The rule editor for the selected window's selected pane.
    void OpenAlarmLinkDialog();

    const int m_nMode;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDlgDecordWnd* NewWindow(CTermDecVOut& output);
    void ShowOutput(CDlgDecordWnd& window, CTermDecVOut& output);
    void ConnectWhenIdle(const std::vector<CDlgDecordWnd*>& decoderWindows);
    CTermDecChan* SelectedChannel() const;
    void RemoveWindow(CDlgDecordWnd* window);
    void OnScroll(Qt::Orientation orientation, int value);

    QWidget* m_pViewport = nullptr;
    QScrollBar* m_pHBar = nullptr;
    QScrollBar* m_pVBar = nullptr;
    int m_nExtent = 200;
    int m_nHPos = 0;
    int m_nVPos = 0;
    std::vector<CDlgDecordWnd*> m_listWindows;
    std::vector<CDlgDecordWnd*> m_listNewWindows;
};
