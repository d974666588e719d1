#pragma once

#include "common/MessageReceiver.h"
#include "controls/VideoCellView.h"

#include <QWidget>

#include <array>
#include <functional>

class CColorStatic;
class CDlgDecorderViewWnd;
class CTermCamera;
class CWallBitmapButton;

// The preview pane beside the TV wall: one camera's live stream, opened
// through the camera SDK into a video window that is docked over the
// pane's picture area or floats. A lost stream is reopened at once. The
// main window sets the camera from its tree selection. GUI thread.
class CDecorederView : public CMessageReceiver<QWidget>, public IVideoCellView {
    Q_OBJECT
public:
    static constexpr int kDialog = 323;
    static constexpr int kTitleControl = 1325;
    static constexpr int kPictureControl = 1543;
    static constexpr int kBufferCount = 50;
    enum Button : int { kPreview = 1327, kStop = 1167, kPtzPanel = 1168, kVideoWindow = 1169 };

    explicit CDecorederView(QWidget* parent);
    ~CDecorederView() override;

    // The main window's side: re-selecting its tree item sets the camera;
    // the PTZ button flips its side tab.
    std::function<void()> m_syncTreeSelection;
    std::function<void()> m_toggleSideTab;

    void ArrangeControls();
    void ShowPane(bool show);
    void ReopenPreview();
    bool OpenStream();
    void CloseStream();
    void OnButton(int id);

    CDlgDecorderViewWnd& VideoWindow() const { return *m_pVideoWnd; }
    CWallBitmapButton& ToolButton(int id) const;
    int StreamHandle() const { return m_nStream; }
    bool Linked() const { return m_bLinked; }

    // ---- IVideoCellView: the picture shows the linked stream ----
    bool IsShowingStream() const override { return m_nStream != -1 && m_bLinked; }
    QString SurfaceCaption() const override { return QString(); }

    CTermCamera* m_pCamera = nullptr;
    int m_nInterfaceStyle = 0;

protected:
    bool OnMessage(CMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_bDockedOnce = 0;
    int m_bLinked = 0;
    int m_nStream = -1;
    int m_nArrangedStyle = 0;
    std::array<CWallBitmapButton*, 4> m_buttons{};
    CDlgDecorderViewWnd* m_pVideoWnd = nullptr;
    CColorStatic* m_pTitle = nullptr;
    CColorStatic* m_pPictureArea = nullptr;
};
