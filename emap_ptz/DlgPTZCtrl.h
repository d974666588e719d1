#pragma once

#include "common/MessageReceiver.h"
#include "emap_ptz/PtzPanelCommands.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <map>

class CColorStatic;
class CEditColor;
class CMyFourButton;
class CMySliderButton;
class CMyTwoButton;
class QLineEdit;

// The PTZ control panel (dialog 140) on the main window's side tab: keys
// that pan, tilt, zoom, focus and open the iris of the camera the panel
// shows, presets, auto scan, the auxiliary device, the PTZ address, the
// camera server's four alarm outputs, the eight local relays of the alarm
// output board, the cruise routes, and lamps of the server's sixteen alarm
// inputs. Built from the current skin's layout file in a normal and a
// compact layout. The rules are CPtzPanelCommands'; the panel only binds.
// A language change (message 1341) translates the panel and its tooltips.
// GUI thread, except SetLocalRelayState with show false.
class CDlgPTZCtrl : public CMessageReceiver<QWidget> {
    Q_OBJECT
public:
    static constexpr int kDialog = 140;
    static constexpr int kPtzRight = 7;
    static constexpr uint32_t kReloadLanguage = 1341;
    enum : int { kPresetEdit = 1079, kAuxEdit = 1080, kAddressEdit = 1081, kDescEdit = 1087, kDescLabel = 1169 };
    // Commands of the cruise menu (264): routes 0-9, then stop.
    enum : int { kCruiseMenu = 264, kFirstRouteCommand = 32872, kCruiseStopCommand = 32882 };

    // languageIndex picks the background's language variant (0 Chinese,
    // 1 English, 2 traditional Chinese).
    CDlgPTZCtrl(IPtzPanelHost& host, int languageIndex, QWidget* parent = nullptr);
    ~CDlgPTZCtrl() override;

    // Re-reads the skin, places every control in the normal layout.
    void ReloadSkin();
    void SetCompactLayout(bool compact);
    bool IsCompact() const { return m_bCompact; }
    // The keys and lamps hidden around the TV wall: address keys and edit,
    // cruise keys, alarm outputs, lamps, local relays.
    void ShowExtraKeys(bool show);
    // Enabled for a user with the PTZ right only; the address writer stays
    // disabled until an address was read.
    void EnableKeys(bool enable);
    void SetZoomReversed(bool reversed);

    // What the selection shows: the camera whose data the panel shows and
    // to which its commands go (null: none), with its lamps and outputs.
    void ShowCamera(const CTermCamera* camera, const uint8_t* outputs, const uint8_t* inputs);
    void SetAlarmInLamps(const uint8_t* states);
    void SetAlarmOutStates(const uint8_t* states);
    void SetCameraDesc(const QString& text);
    // show false stores only (any thread); RefreshLocalRelayLamps carries it
    // to the keys on the GUI thread.
    void SetLocalRelayState(int state, unsigned index, bool show);
    void RefreshLocalRelayLamps();
    void SetRepeatCommand(int code, int param);
    // A cruise started or ended by itself (schedule): the cruise key shows
    // the shown camera's cruise again.
    void RefreshCruiseKey();

    // What the keyboard PTZ reads and does.
    int Speed() const;
    QString PresetText() const;
    QString AuxText() const;
    bool ToggleAutoKey();
    int ToggleAlarmOutputKey(int output);

    // The cruise menu's commands.
    void StartCruise(int route);
    void StopCruise();

    // For the key callback and for tests: a key event of control id.
    void OnKeyEvent(unsigned id, int event);
    CPtzPanelCommands& Commands() { return m_commands; }
    CMyFourButton* Key(int id) const;
    CMySliderButton* Slider() const { return m_slider; }
    CMyTwoButton* Lamp(int input) const { return m_lamps[static_cast<size_t>(input)]; }
    CMyTwoButton* RelayKey(int output) const { return m_relays[static_cast<size_t>(output)]; }
    CMyTwoButton* LocalRelayKey(int output) const { return m_localRelays[static_cast<size_t>(output)]; }
    QLineEdit* Edit(int id) const;
    CEditColor* DescEdit() const { return m_desc; }

protected:
    bool OnMessage(CMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct PLACES {
        std::map<int, QPoint> normal;
        std::map<int, QPoint> compact;
        QRect presetNormal, auxNormal, presetCompact, auxCompact;
    };

    void CreateControls();
    // The repeat timer runs at the interval of an armed repeat, else stops.
    void FollowRepeat();
    void LoadBackground();
    void PlaceLamps();
    void PlaceKeys();
    void PlaceEdits();
    void PlaceCruiseAndDescription();
    void AddKeyToolTips();
    void PopupCruiseMenu();
    void ApplyLooks();
    PTZ_PANEL_INPUT Input() const;
    QLineEdit* MakeEdit(int id);

    CPtzPanelCommands m_commands;
    int m_languageIndex;
    QPixmap m_face;
    QPixmap m_faceCompact;
    bool m_bCompact = false;
    bool m_bZoomReversed = false;
    PLACES m_places;
    std::map<int, CMyFourButton*> m_keys;
    CMySliderButton* m_slider = nullptr;
    std::array<CMyTwoButton*, 4> m_relays{};
    std::array<CMyTwoButton*, 16> m_lamps{};
    std::array<CMyTwoButton*, 8> m_localRelays{};
    QLineEdit* m_preset = nullptr;
    QLineEdit* m_aux = nullptr;
    QLineEdit* m_address = nullptr;
    CEditColor* m_desc = nullptr;
    CColorStatic* m_descLabel = nullptr;
    QTimer m_repeatTimer;
};
