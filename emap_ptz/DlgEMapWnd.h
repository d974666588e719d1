#pragma once

#include "common/MessageReceiver.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class CStaticVideoWnd;
class CTermCamera;
class CVexoEMapDev;
class CVideoChannel;
class CVideoStream;
class QLineEdit;
class QSlider;
class QPushButton;

// The floating window with the live video of one camera chosen on the map
// and a compact PTZ keypad below it. It borrows the camera's open channel
// stream, plays a URL camera in the stream object's pop-up player, or opens its own
// stream through the camera SDK, which it opens again 5 s after a failed
// link. Closing posts WM_EMAP_WND_CLOSED with its number to its parent,
// which deletes it. Its item and camera must outlive it: the views close
// their pop-ups before the model or the device tree changes. GUI thread.
class CDlgEMapWnd : public CMessageReceiver<QDialog> {
    Q_OBJECT
public:
    static constexpr int kDialog = 212;
    static constexpr int kPtzRight = 7;

    struct OPTIONS {
        int id = 0;             // the number WM_EMAP_WND_CLOSED carries
        bool placeKey = true;   // "放置" (editor only)
        int displayNumber = -1; // display for full screen, -1 none
    };

    CDlgEMapWnd(CVexoEMapDev& item, CTermCamera& camera, const OPTIONS& options, QWidget* parent);
    ~CDlgEMapWnd() override;

    int Id() const { return m_options.id; }
    CVexoEMapDev& Item() const { return *m_item; }
    CTermCamera& Camera() const { return m_camera; }
    // Another item of the same camera (a preset) takes the pop-up over.
    void SetItem(CVexoEMapDev& item);
    // Moves the camera to the preset (-1: nothing); held until the own
    // stream links.
    void GotoPreset(int preset);
    int PresetNumber() const;
    void SetPresetNumber(int preset);
    // The "放置" key: the editor places the preset item.
    void SetPlaceHandler(std::function<void(CDlgEMapWnd&, int preset)> place) { m_place = std::move(place); }
    // The SDK stream the pop-up opened itself, -1 for none.
    int OwnStream() const { return m_stream; }
    bool KeypadShown() const { return m_bKeypadShown; }
    // A failed own stream waits for its reopening.
    bool ReopenPending() const { return m_reopen.isActive(); }
    // The PTZ key of that control pressed or released.
    void OnPtzKey(int control, bool pressed);
    // Sends a PTZ command by the routes the pop-up has.
    void SendPtz(int code, int param);

protected:
    bool OnMessage(CMessageEvent& message) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void PlaceAtRandom();
    void StartVideo();
    bool OpenStream();
    void CloseStream();
    void OnLinkEvent(int result);
    void ShowPtzControls(bool show);
    void LayoutControls();
    void ToggleKeypad();
    CVideoChannel* OpenChannel() const;

    CVexoEMapDev* m_item;
    CTermCamera& m_camera;
    OPTIONS m_options;
    CStaticVideoWnd* m_picture = nullptr;
    QSlider* m_speed = nullptr;
    QLineEdit* m_preset = nullptr;
    QPushButton* m_auto = nullptr;
    QPushButton* m_placeButton = nullptr;
    std::map<int, QWidget*> m_keypad; // every keypad control by number
    int m_stream = -1;
    bool m_bOwnStream = false;
    bool m_bLinked = false;
    bool m_bBorrowed = false;
    int m_nPendingPreset = -1;
    bool m_bKeypadShown = true;
    bool m_bLayoutReady = false;
    QTimer m_reopen;
    CVideoStream* m_urlPlayer = nullptr; // the camera's stream object playing here
    std::function<void(CDlgEMapWnd&, int)> m_place;
};
