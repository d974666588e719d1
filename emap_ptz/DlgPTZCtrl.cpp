/*
 * Builds the camera control panel and passes its key events to the command object m_commands,
 * which holds the state. OnKeyEvent hands over the event with a snapshot of the inputs; ApplyLooks
 * then copies the resulting state back to the keys, and FollowRepeat sets the repeat timer. The
 * skin supplies pictures and places: the Place methods store the normal and compact positions in
 * m_places, and SetCompactLayout applies one set. The controls must be created before skin,
 * tooltips or enabling touch them.
 */
#include "emap_ptz/DlgPTZCtrl.h"

#include "common/GlobalHelpers.h"
#include "common/IniFile.h"
#include "controls/LangWidgets.h"
#include "controls/LangMenuResources.h"
#include "controls/LangNumbers.h"
#include "controls/ColorStatic.h"
#include "controls/EditColor.h"
#include "controls/MyFourButton.h"
#include "controls/MySliderButton.h"
#include "controls/MyTwoButton.h"
#include "controls/Skin.h"
#include "controls/SkinLayout.h"
#include "emap_ptz/PtzPanelRules.h"
#include "model/TermCamera.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegularExpressionValidator>

using namespace PtzPanelRules;

namespace {
constexpr int kSpeedMin = 1;
constexpr int kSpeedMax = 10;
constexpr int kSpeedStart = 5;
// SetZoomReversed swaps these two texts between the zoom keys, so the zoom rows in kKeys carry
// tooltip 0.
constexpr int kZoomNearText = 337;
constexpr int kZoomFarText = 336;
constexpr int kTooltipChars = 260;
const QColor kEditBackground(0, 55, 89);

// One row drives a key's creation, pictures, places and tooltip. The id is also the index into
// m_keys, so it must be unique; the picture names are bases to which Picture adds the extension.
struct PTZ_KEY {
    const char* skinKey;
    const char* compactKey; // null: the key keeps its place
    int id;
    const char* normal;
    const char* pressed;
    const char* disabled;
    int tooltip; // 0: set elsewhere
};
// The four-state keys in the order they are built.
constexpr PTZ_KEY kKeys[] = {
    {"ptz_left", "ptz_left_d", kLeft, "ptzleft", "ptzleft_push", "ptzleft_dis", 327},
    {"ptz_right", "ptz_right_d", kRight, "ptzright", "ptzright_push", "ptzright_dis", 328},
    {"ptz_up", "ptz_up_d", kUp, "ptzup", "ptzup_push", "ptzup_dis", 329},
    {"ptz_down", "ptz_down_d", kDown, "ptzdown", "ptzdown_push", "ptzdown_dis", 330},
    {"ptz_leftup", "ptz_leftup_d", kLeftUp, "ptzleftup", "ptzleftup_push", "ptzleftup_dis", 517},
    {"ptz_leftdown", "ptz_leftdown_d", kLeftDown, "ptzleftdown", "ptzleftdown_push", "ptzleftdown_dis", 519},
    {"ptz_rightup", "ptz_rightup_d", kRightUp, "ptzrightup", "ptzrightup_push", "ptzrightup_dis", 518},
    {"ptz_rightdown", "ptz_rightdown_d", kRightDown, "ptzrightdown", "ptzrightdown_push", "ptzrightdown_dis", 520},
    {"ptz_auto", "ptz_auto_d", kAuto, "ptzauto", "ptzauto_push", "ptzauto_dis", 331},
    {"ptz_iris_add", "ptz_iris_add_d", kIrisAdd, "ptzirisadd", "ptzirisadd_push", "ptzirisadd_dis", 332},
    {"ptz_iris_sub", "ptz_iris_sub_d", kIrisSub, "ptzirissub", "ptzirissub_push", "ptzirissub_dis", 333},
    {"ptz_focus_add", "ptz_focus_add_d", kFocusAdd, "ptzfocusadd", "ptzfocusadd_push", "ptzfocusadd_dis", 334},
    {"ptz_focus_sub", "ptz_focus_sub_d", kFocusSub, "ptzfocussub", "ptzfocussub_push", "ptzfocussub_dis", 335},
    {"ptz_zoom_add", "ptz_zoom_add_d", kZoomAdd, "ptzzoomadd", "ptzzoomadd_push", "ptzzoomadd_dis", 0},
    {"ptz_zoom_sub", "ptz_zoom_sub_d", kZoomSub, "ptzzoomsub", "ptzzoomsub_push", "ptzzoomsub_dis", 0},
    {"ptz_call", "ptz_call_d", kCall, "ptzcall", "ptzcall_push", "ptzcall_dis", 338},
    {"ptz_preset", "ptz_preset_d", kPreset, "ptzpreset", "ptzpreset_push", "ptzpreset_dis", 339},
    {"ptz_devopen", "ptz_devopen_d", kDevOpen, "ptzdevopen", "ptzdevopen_push", "ptzdevopen_dis", 341},
    {"ptz_devclose", "ptz_devclose_d", kDevClose, "ptzdevclose", "ptzdevclose_push", "ptzdevclose_dis", 342},
    {"ptz_setaddr", nullptr, kSetAddr, "setaddr", "setaddr_push", "setaddr_dis", 343},
    {"ptz_getaddr", nullptr, kGetAddr, "getaddr", "getaddr_push", "getaddr_dis", 344},
    {"ptz_cyclestart", nullptr, kCycleStart, "ptz_setting_call_on", "ptz_setting_call", "ptz_setting_call_dis", 382},
    {"ptz_callcycle", nullptr, kCallCycle, "ptz_loop_call_on", "ptz_loop_call_push", "ptz_loop_call_dis", 383},
};
// The keys hidden around the TV wall.
constexpr int kExtraKeys[] = {kSetAddr, kGetAddr, kCycleStart, kCallCycle};

QString Picture(const char* base)
{
    return CSkin::File(QString::fromLatin1(base) + QStringLiteral(".BMP"));
}

// The zeros are what remains if ReadSkinRect sets nothing: an empty rectangle at the origin.
QRect ReadRect(const QString& file, const QString& key, const QString& section = QString())
{
    int x = 0, y = 0, w = 0, h = 0;
    ReadSkinRect(file, key, &x, &y, &w, &h, section);
    return QRect(x, y, w, h);
}

// The masks keep each part within the 0 to 255 that QColor accepts; a 300 in the skin would become
// 44.
QColor ReadColor(const QString& file, const char* key)
{
    int r = 0, g = 0, b = 0;
    ReadSkinColor(file, QString::fromLatin1(key), &r, &g, &b);
    return QColor(r & 0xFF, g & 0xFF, b & 0xFF);
}

// The suffix goes before the extension: index 1 gives ptzctrlface_en.bmp, index 2
// ptzctrlface_tra.bmp, and other indexes the plain name.
QString Variant(int languageIndex)
{
    switch (languageIndex) {
    case 1:
        return QStringLiteral("_en");
    case 2:
        return QStringLiteral("_tra");
    default:
        return QString();
    }
}

// Only the value 1 grants the right. It is asked for at each call, so a change shows at the next
// EnableKeys or ApplyLooks.
bool PtzRight()
{
    return GetUserRight(CDlgPTZCtrl::kPtzRight) == 1;
}

// Menu 264: the ten routes (captions replaced by the camera's route names)
// and stop.
void BuildCruiseMenu(QMenu& menu)
{
    // The actions sit in a submenu, because PopupCruiseMenu pops up the menu of the first action
    // and not the outer menu.
    QMenu* popup = menu.addMenu(QString());
    // Captions count from 1 and commands from 0: route 0 reads 巡航1 and has the number
    // kFirstRouteCommand. PopupCruiseMenu subtracts that number to get the route back.
    for (int route = 0; route < CPtzPanelCommands::kRoutes; ++route)
        LangNumbers::SetCommandNumber(popup->addAction(QStringLiteral("巡航%1").arg(route + 1)),
                                      CDlgPTZCtrl::kFirstRouteCommand + route);
    LangNumbers::SetCommandNumber(popup->addAction(QStringLiteral("停止巡航")), CDlgPTZCtrl::kCruiseStopCommand);
}
} // namespace

CDlgPTZCtrl::CDlgPTZCtrl(IPtzPanelHost& host, int languageIndex, QWidget* parent)
    : CMessageReceiver<QWidget>(parent), m_commands(host), m_languageIndex(languageIndex)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    setFocusPolicy(Qt::ClickFocus);
    CreateControls();
    TranslateDialog(kDialog, this);
    // Places the controls and also gives the zoom keys their first tooltips, which AddKeyToolTips
    // leaves out.
    ReloadSkin();
    AddKeyToolTips();
    EnableKeys(true);
    // RepeatTick reports whether the repeat goes on; on false the timer stops until FollowRepeat
    // starts it again.
    connect(&m_repeatTimer, &QTimer::timeout, this, [this] {
        if (!m_commands.RepeatTick())
            m_repeatTimer.stop();
    });
}

CDlgPTZCtrl::~CDlgPTZCtrl() = default;

QLineEdit* CDlgPTZCtrl::MakeEdit(int id)
{
    auto* edit = new QLineEdit(this);
    LangNumbers::SetControlNumber(edit, id);
    // Limits typing to digits; the ranges are left to the correction rules that CreateControls
    // connects.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: white; border: none; }")
                            .arg(kEditBackground.name()));
    return edit;
}

void CDlgPTZCtrl::CreateControls()
{
    // Only the id and the event matter to the panel, so the other arguments are dropped here.
    const auto report = [this](unsigned id, int event, unsigned, QWidget*, int, int) { OnKeyEvent(id, event); };
    for (size_t i = 0; i < m_relays.size(); ++i) {
        m_relays[i] = new CMyTwoButton();
        m_relays[i]->Create(static_cast<unsigned>(kRelay1 + int(i)), this, report);
    }
    for (size_t i = 0; i < m_lamps.size(); ++i) {
        m_lamps[i] = new CMyTwoButton();
        // The lamps only show input states, so they get no event handler.
        m_lamps[i]->Create(static_cast<unsigned>(kLamp1 + int(i)), this, nullptr);
    }
    for (const PTZ_KEY& key : kKeys) {
        auto* button = new CMyFourButton();
        button->Create(static_cast<unsigned>(key.id), this, report);
        m_keys[key.id] = button;
    }
    // The slider reports nothing either: Input reads its position when a key event arrives.
    m_slider = new CMySliderButton();
    m_slider->Create(kSpeed, this);
    m_slider->SetRange(kSpeedMin, kSpeedMax);
    m_slider->SetPos(kSpeedStart);
    for (size_t i = 0; i < m_localRelays.size(); ++i) {
        m_localRelays[i] = new CMyTwoButton();
        m_localRelays[i]->Create(static_cast<unsigned>(kLocalRelay1 + int(i)), this, report);
    }

    m_preset = MakeEdit(kPresetEdit);
    m_preset->setText(QStringLiteral("1"));
    m_aux = MakeEdit(kAuxEdit);
    m_aux->setText(QStringLiteral("1"));
    m_address = MakeEdit(kAddressEdit);
    m_address->setText(QStringLiteral("0"));
    // A rule returns a text only when it wants a correction. setText raises textChanged again, so
    // the rule runs once more on its own result and has to settle there, or the calls would not
    // end. The edit is also the context object, so the connection ends with it.
    const auto correct = [](QLineEdit* edit, std::optional<QString> (*rule)(const QString&)) {
        connect(edit, &QLineEdit::textChanged, edit, [edit, rule](const QString& text) {
            if (const std::optional<QString> corrected = rule(text))
                edit->setText(*corrected);
        });
    };
    correct(m_preset, &CorrectPresetText);
    // The address field follows the same rule as the preset number.
    correct(m_address, &CorrectPresetText);
    correct(m_aux, &CorrectAuxText);

    m_desc = new CEditColor(this);
    LangNumbers::SetControlNumber(m_desc, kDescEdit);
    m_desc->setReadOnly(true);
    m_desc->SetTextColor(Qt::white);
    m_desc->SetClickScroll(true);
    m_desc->setFrameShape(QFrame::NoFrame);
    m_descLabel = new CColorStatic(this);
    LangNumbers::SetControlNumber(m_descLabel, kDescLabel);
    m_descLabel->setText(QStringLiteral("摄像机描述:"));
    m_descLabel->SetTextColor(Qt::white);
}

// The order matters: the geometry comes first because LoadBackground scales to the current size,
// and the places are read before SetCompactLayout applies them. A reload puts the panel back in
// the normal layout.
void CDlgPTZCtrl::ReloadSkin()
{
    setGeometry(ReadRect(CSkin::LayoutFile(), QStringLiteral("treepos"), QStringLiteral("VIDEO_WND")));
    LoadBackground();
    PlaceLamps();
    PlaceKeys();
    PlaceEdits();
    PlaceCruiseAndDescription();
    SetCompactLayout(false);
    SetZoomReversed(m_bZoomReversed);
}

void CDlgPTZCtrl::LoadBackground()
{
    const QString variant = Variant(m_languageIndex);
    // Both faces are stretched to the exact panel size, whatever their proportions, so paintEvent
    // can switch between them and draw without scaling.
    const auto load = [this](const QString& name) {
        return QPixmap(CSkin::File(name)).scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    m_face = load(QStringLiteral("ptzctrlface%1.bmp").arg(variant));
    m_faceCompact = load(QStringLiteral("ptzctrlface_d%1.bmp").arg(variant));
}

void CDlgPTZCtrl::PlaceLamps()
{
    const QString file = CSkin::LayoutFile();
    const CIniFile layout(file);
    const auto tooltip = [&layout](const QString& key) {
        return layout.GetString(QStringLiteral("TOOLTIP"), key, key, kTooltipChars);
    };
    for (size_t i = 0; i < m_relays.size(); ++i) {
        // Each relay key has pictures of its own, such as relay1.bmp, relay1_push.bmp and
        // relay1_dis.BMP, while the input lamps below all share one set.
        const QString key = QStringLiteral("relay%1").arg(i + 1);
        const QRect rect = ReadRect(file, key);
        m_relays[i]->LoadBitmaps(CSkin::File(key + QStringLiteral(".bmp")), CSkin::File(key + QStringLiteral("_push.bmp")),
                                 QString(), CSkin::File(key + QStringLiteral("_dis.BMP")), rect.width(), rect.height());
        m_relays[i]->MoveTo(rect.x(), rect.y());
        m_relays[i]->setToolTip(tooltip(key));
    }
    for (size_t i = 0; i < m_lamps.size(); ++i) {
        const QString key = QStringLiteral("relayin%1").arg(i + 1);
        const QRect rect = ReadRect(file, key);
        m_lamps[i]->LoadBitmaps(Picture("localrelay"), Picture("localrelay_on"), QString(), Picture("localrelay_dis"),
                                rect.width(), rect.height());
        m_lamps[i]->MoveTo(rect.x(), rect.y());
        m_lamps[i]->setToolTip(tooltip(key));
    }
    for (size_t i = 0; i < m_localRelays.size(); ++i) {
        const QRect rect = ReadRect(file, QStringLiteral("localrelay%1").arg(i + 1));
        // Size 0, 0 is passed here, so only the position of the skin rectangle is used for these
        // keys.
        m_localRelays[i]->LoadBitmaps(Picture("localout"), Picture("localout_on"), QString(), Picture("localout_dis"), 0, 0);
        m_localRelays[i]->MoveTo(rect.x(), rect.y());
    }
}

void CDlgPTZCtrl::PlaceKeys()
{
    const QString file = CSkin::LayoutFile();
    for (const PTZ_KEY& key : kKeys) {
        const QRect rect = ReadRect(file, QString::fromLatin1(key.skinKey));
        CMyFourButton* button = m_keys[key.id];
        button->LoadBitmaps(Picture(key.normal), Picture(key.pressed), QString(), Picture(key.disabled), rect.width(),
                            rect.height());
        button->MoveTo(rect.x(), rect.y());
        // A key without a compact place stays out of m_places, so SetCompactLayout never moves it.
        if (!key.compactKey)
            continue;
        m_places.normal[key.id] = rect.topLeft();
        // Only the corner is kept: the compact layout moves a key but leaves it the size loaded
        // for the normal one.
        m_places.compact[key.id] = ReadRect(file, QString::fromLatin1(key.compactKey)).topLeft();
    }
    const QRect speed = ReadRect(file, QStringLiteral("ptz_speed"));
    m_slider->LoadBitmaps(Picture("ptzspeed_line"), Picture("ptzspeed_blue"), QString(), speed.width(), speed.height());
    m_slider->MoveTo(speed.x(), speed.y());
    // The slider shares the maps with the keys under the id kSpeed, which SetCompactLayout has to
    // tell apart.
    m_places.normal[kSpeed] = speed.topLeft();
    m_places.compact[kSpeed] = ReadRect(file, QStringLiteral("ptz_speed_d")).topLeft();
}

void CDlgPTZCtrl::PlaceEdits()
{
    const QString file = CSkin::LayoutFile();
    // These rectangles are only stored here; the two fields get them in SetCompactLayout. The
    // address field has one place for both layouts and is set at once.
    m_places.presetNormal = ReadRect(file, QStringLiteral("ptz_preno"));
    m_places.presetCompact = ReadRect(file, QStringLiteral("ptz_preno_d"));
    m_places.auxNormal = ReadRect(file, QStringLiteral("ptz_devno"));
    m_places.auxCompact = ReadRect(file, QStringLiteral("ptz_devno_d"));
    m_address->setGeometry(ReadRect(file, QStringLiteral("ptz_camerano")));
}

void CDlgPTZCtrl::PlaceCruiseAndDescription()
{
    const QString file = CSkin::LayoutFile();
    m_desc->setGeometry(ReadRect(file, QStringLiteral("camdesc")));
    m_desc->SetBkColor(ReadColor(file, "camdesccolor"));
    m_descLabel->setGeometry(ReadRect(file, QStringLiteral("camdesctext")));
    m_descLabel->SetBkColor(ReadColor(file, "camdesctextcolor"));
}

void CDlgPTZCtrl::SetCompactLayout(bool compact)
{
    m_bCompact = compact;
    const std::map<int, QPoint>& places = compact ? m_places.compact : m_places.normal;
    for (const auto& [id, place] : places) {
        // The slider is not in m_keys; looking it up there would insert a null pointer and then
        // call through it.
        if (id == kSpeed)
            m_slider->MoveTo(place.x(), place.y());
        else
            m_keys[id]->MoveTo(place.x(), place.y());
    }
    m_slider->SetRange(kSpeedMin, kSpeedMax);
    m_preset->setGeometry(compact ? m_places.presetCompact : m_places.presetNormal);
    m_aux->setGeometry(compact ? m_places.auxCompact : m_places.auxNormal);
    // Repaints the panel, since the face picture depends on m_bCompact as well.
    update();
}

// Hides or shows the address field, relay keys, lamps and local relay keys along with the extra
// keys; whether they are enabled is not touched.
void CDlgPTZCtrl::ShowExtraKeys(bool show)
{
    for (const int id : kExtraKeys)
        m_keys[id]->setVisible(show);
    m_address->setVisible(show);
    for (CMyTwoButton* key : m_relays)
        key->setVisible(show);
    for (CMyTwoButton* lamp : m_lamps)
        lamp->setVisible(show);
    for (CMyTwoButton* key : m_localRelays)
        key->setVisible(show);
}

void CDlgPTZCtrl::EnableKeys(bool enable)
{
    // Enabling needs the user right as well: EnableKeys(true) for a user without it turns the keys
    // off.
    const bool on = enable && PtzRight();
    // The set-address key stays off here even when the others go on, because ApplyLooks enables it
    // from m_commands.bSetAddrEnabled.
    for (const auto& [id, key] : m_keys)
        key->setEnabled(on && id != kSetAddr);
    m_slider->setEnabled(on);
    for (CMyTwoButton* key : m_relays)
        key->setEnabled(on);
    for (CMyTwoButton* key : m_localRelays)
        key->setEnabled(on);
}

// The keys keep their ids and pictures. Only the tooltips trade places, so when reversed the
// zoom-add key shows text 336 instead of 337, and Input passes the flag on to the commands.
void CDlgPTZCtrl::SetZoomReversed(bool reversed)
{
    m_bZoomReversed = reversed;
    AddLangToolTip(m_keys[kZoomAdd], reversed ? kZoomFarText : kZoomNearText);
    AddLangToolTip(m_keys[kZoomSub], reversed ? kZoomNearText : kZoomFarText);
}

void CDlgPTZCtrl::AddKeyToolTips()
{
    for (const PTZ_KEY& key : kKeys) {
        // Skips the zoom keys, whose texts depend on the zoom direction.
        if (key.tooltip)
            AddLangToolTip(m_keys[key.id], static_cast<unsigned>(key.tooltip));
    }
    AddLangToolTip(m_preset, 340);
    AddLangToolTip(m_aux, 345);
    AddLangToolTip(m_address, 346);
    AddLangToolTip(m_slider, 347);
}

bool CDlgPTZCtrl::OnMessage(CMessageEvent& message)
{
    if (message.Message() != kReloadLanguage)
        return false;
    TranslateDialog(kDialog, this);
    AddKeyToolTips();
    // Passes the unchanged flag, to fetch the two zoom tooltips in the new language after
    // AddKeyToolTips has left them out.
    SetZoomReversed(m_bZoomReversed);
    update();
    return true;
}

// A null camera is allowed and clears the description. The command object learns of the camera
// first and then gets the output states that belong to it.
void CDlgPTZCtrl::ShowCamera(const CTermCamera* camera, const uint8_t* outputs, const uint8_t* inputs)
{
    m_commands.Show(PTZ_CAMERA_ID::Of(camera));
    SetAlarmOutStates(outputs);
    SetAlarmInLamps(inputs);
    SetCameraDesc(camera ? camera->m_strDescription : QString());
    ApplyLooks();
}

// Takes one byte per lamp, so the array must be at least as long as m_lamps; null turns all the
// lamps off.
void CDlgPTZCtrl::SetAlarmInLamps(const uint8_t* states)
{
    for (size_t i = 0; i < m_lamps.size(); ++i)
        m_lamps[i]->SetOn(states ? states[i] : 0);
}

// The states go into m_commands and not straight to the relay keys, since ApplyLooks would
// overwrite a key set by hand.
void CDlgPTZCtrl::SetAlarmOutStates(const uint8_t* states)
{
    m_commands.SetAlarmOutStates(states);
    ApplyLooks();
}

void CDlgPTZCtrl::SetCameraDesc(const QString& text)
{
    m_desc->setPlainText(text);
}

// The state is stored in any case; show only decides whether the key changes now or at the next
// ApplyLooks or RefreshLocalRelayLamps. The index is checked before it reaches the key array.
void CDlgPTZCtrl::SetLocalRelayState(int state, unsigned index, bool show)
{
    m_commands.SetLocalRelayState(state, index);
    if (show && index < m_localRelays.size())
        m_localRelays[index]->SetOn(state);
}

void CDlgPTZCtrl::RefreshLocalRelayLamps()
{
    for (size_t i = 0; i < m_localRelays.size(); ++i)
        m_localRelays[i]->SetOn(m_commands.LocalRelayState(static_cast<int>(i)));
}

void CDlgPTZCtrl::SetRepeatCommand(int code, int param)
{
    m_commands.SetRepeatCommand(code, param);
    FollowRepeat();
}

// Has to follow whatever may change the repeat command. An interval of 0 or less means no repeat.
// Starting a running timer begins its period afresh: with 200 ms set and 150 elapsed, the next
// tick is again 200 ms away.
void CDlgPTZCtrl::FollowRepeat()
{
    if (const int interval = m_commands.RepeatIntervalMs(); interval > 0)
        m_repeatTimer.start(interval);
    else
        m_repeatTimer.stop();
}

void CDlgPTZCtrl::RefreshCruiseKey()
{
    m_commands.RefreshCruise();
    ApplyLooks();
}

int CDlgPTZCtrl::Speed() const
{
    return m_slider->GetPos();
}

QString CDlgPTZCtrl::PresetText() const
{
    return m_preset->text();
}

QString CDlgPTZCtrl::AuxText() const
{
    return m_aux->text();
}

bool CDlgPTZCtrl::ToggleAutoKey()
{
    const bool on = !m_keys[kAuto]->IsChecked();
    m_keys[kAuto]->SetChecked(on);
    // Kept in m_commands too, because ApplyLooks sets the key from there and would undo the
    // toggle.
    m_commands.bAutoTicked = on;
    return on;
}

int CDlgPTZCtrl::ToggleAlarmOutputKey(int output)
{
    const int state = m_commands.FlipOutput(output);
    ApplyLooks();
    return state;
}

void CDlgPTZCtrl::StartCruise(int route)
{
    m_commands.StartCruise(route);
    ApplyLooks();
}

void CDlgPTZCtrl::StopCruise()
{
    m_commands.StopCruise();
    ApplyLooks();
}

// The values are passed by position and three of them are strings, so swapped fields would still
// compile.
PTZ_PANEL_INPUT CDlgPTZCtrl::Input() const
{
    return {Speed(), m_preset->text(), m_aux->text(), m_address->text(), m_bZoomReversed};
}

void CDlgPTZCtrl::OnKeyEvent(unsigned id, int event)
{
    const int key = static_cast<int>(id);
    // The cruise key opens a menu and sends no command itself. It acts on release, and its other
    // events end here without reaching m_commands.
    if (key == kCallCycle) {
        if (event == kRelease)
            PopupCruiseMenu();
        return;
    }
    m_commands.OnKey(key, event, Input());
    // An address left by the command is shown once and then cleared; otherwise every later key
    // event would overwrite what the user has typed.
    if (m_commands.strAddressShown) {
        m_address->setText(*m_commands.strAddressShown);
        m_commands.strAddressShown.reset();
    }
    // Comes after the command, whose outcome it shows; the repeat timer likewise follows the state
    // that the event left behind.
    ApplyLooks();
    FollowRepeat();
}

void CDlgPTZCtrl::PopupCruiseMenu()
{
    // The static makes the registration happen once, at the first popup and before the menu is
    // loaded; the comma expression only gives the variable a value.
    static const bool registered = (CLangMenuResources::Register(kCruiseMenu, BuildCruiseMenu), true);
    (void)registered;
    const QStringList names = m_commands.RouteNames();
    std::unique_ptr<QMenu> menu = LoadLangMenu(kCruiseMenu);
    // Without route names there is nothing to choose, so no menu appears. The other tests guard
    // the access to the submenu.
    if (names.isEmpty() || !menu || menu->actions().isEmpty() || !menu->actions().first()->menu())
        return;
    QMenu* popup = menu->actions().first()->menu();
    // With no cruise running the stop entry is ticked; otherwise route 3, for example, ticks
    // kFirstRouteCommand + 3.
    const int ticked =
        m_commands.CruiseState() != 0 ? kFirstRouteCommand + m_commands.CruiseRoute() : kCruiseStopCommand;
    for (QAction* action : popup->actions()) {
        const int command = LangNumbers::CommandNumber(action);
        const int route = command - kFirstRouteCommand;
        // Entries past the end of the list keep the caption they were built with.
        if (route >= 0 && route < names.size())
            action->setText(names[route]);
        action->setCheckable(true);
        action->setChecked(command == ticked);
    }
    // The menu's camera only: a selection that moved meanwhile drops the command.
    const PTZ_CAMERA_ID camera = m_commands.Shown();
    // exec runs its own event loop until the menu closes, so ShowCamera may be called meanwhile;
    // it returns null when nothing was chosen.
    const QAction* chosen = popup->exec(QCursor::pos());
    const int command = chosen && m_commands.Shown() == camera ? LangNumbers::CommandNumber(chosen) : 0;
    if (command == kCruiseStopCommand)
        StopCruise();
    else if (command >= kFirstRouteCommand && command < kCruiseStopCommand)
        StartCruise(command - kFirstRouteCommand);
}

// Copies state one way, from m_commands to the keys. Methods that change that state call it
// afterwards; a look set on a key alone lasts only until the next call.
void CDlgPTZCtrl::ApplyLooks()
{
    m_keys[kAuto]->SetChecked(m_commands.bAutoTicked);
    m_keys[kCallCycle]->SetChecked(m_commands.bCruiseTicked);
    // Needs both the command state and the user right, so the key stays off for a user without the
    // right.
    m_keys[kSetAddr]->setEnabled(m_commands.bSetAddrEnabled && PtzRight());
    for (size_t i = 0; i < m_relays.size(); ++i)
        m_relays[i]->SetOn(m_commands.outputs[i]);
    for (size_t i = 0; i < m_localRelays.size(); ++i)
        m_localRelays[i]->SetOn(m_commands.LocalRelayState(static_cast<int>(i)));
}

// Uses find, because operator[] would add a null entry for an unknown id, and EnableKeys calls
// through every entry.
CMyFourButton* CDlgPTZCtrl::Key(int id) const
{
    const auto found = m_keys.find(id);
    return found != m_keys.end() ? found->second : nullptr;
}

QLineEdit* CDlgPTZCtrl::Edit(int id) const
{
    switch (id) {
    case kPresetEdit:
        return m_preset;
    case kAuxEdit:
        return m_aux;
    case kAddressEdit:
        return m_address;
    default:
        return nullptr;
    }
}

void CDlgPTZCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bCompact ? m_faceCompact : m_face);
}

// Enter and Escape do nothing in the panel.
void CDlgPTZCtrl::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base call leaves the event accepted, so it does not travel on to a
    // parent dialog, where Enter or Escape could press a button or close it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}
