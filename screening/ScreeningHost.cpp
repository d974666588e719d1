/*
 * Connects people screening to the main window: operator commands go in through Toggle, and state,
 * counters and relay timing come back through the IScreeningHost calls. Calls that may arrive on
 * the loop's thread are queued to the GUI thread before they touch widgets or timers. Channel
 * adapters are made on demand, kept in m_channels under their own mutex and dropped together in
 * LetGoOfChannels. That call must come before the device tree's channels are deleted, and
 * ResumeLoop may follow it.
 */
#include "screening/ScreeningHost.h"

#include "alarms/SerialPort.h"
#include "screening/ScreeningChannel.h"
#include "controls/LangMessageBox.h"
#include "controls/ColorStatic.h"
#include "controls/MyFourButton.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

enum : int { kTotalValue = 1680, kAbnormalValue = 1681, kNormalValue = 1682 };
constexpr int kProgramArg = -1;

} // namespace

CScreeningHost::CScreeningHost(PARTS parts) : m_parts(std::move(parts)), m_ask([] {
    return LangMessageBox(kStopQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}) {
    // Starting a running single-shot timer begins its interval again, so the relays go off 3000 ms
    // after the latest request, not after the first.
    m_relayOff.setSingleShot(true);
    m_relayOff.setInterval(kRelayOffMs);
    connect(&m_relayOff, &QTimer::timeout, this, [this] { m_screening.SwitchRelaysOff(); });
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintMs);
    connect(&m_repaint, &QTimer::timeout, this, &CScreeningHost::OnRepaintTimer);
    // Shown once the saved switch is applied.
    for (const auto& [id, label] : m_parts.labels)
        label->hide();
}

CScreeningHost::~CScreeningHost() {
    LetGoOfChannels();
}

bool CScreeningHost::Toggle(int arg) {
    const bool byOperator = arg != kProgramArg;
    CTermCamera* camera = ChosenCamera();
    // SCREENING still holds the state before the switch, so 0 here means the operator is switching
    // on. Switching off and the program's own calls skip this test, which may open a message box.
    if (byOperator && g_pSysParam && !g_pSysParam->SCREENING && FoundNoTemperature(camera)) {
        ShowScreeningState(false);
        QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationDisplayName(), kNotThermalText);
        return false;
    }
    return m_screening.Switch(byOperator, camera);
}

// A channel not linked yet is bound: its probe answers once it links.
bool CScreeningHost::FoundNoTemperature(const CTermCamera* camera) {
    const auto* channel = camera ? dynamic_cast<const CVideoChannel*>(camera->m_pChannel.get()) : nullptr;
    return channel && channel->TemperatureLink().Thermal() == 0;
}

void CScreeningHost::ApplySavedSwitch() {
    Apply(ChosenCamera());
}

void CScreeningHost::Apply(CTermCamera* camera) {
    if (!g_pSysParam)
        return;
    // Switch is given no target state, so the saved value is inverted beforehand. A saved 1 is 0
    // when Switch runs, the same starting point as when the operator switches on.
    g_pSysParam->SCREENING = !g_pSysParam->SCREENING;
    m_screening.Switch(false, camera);
}

void CScreeningHost::StartLoop() {
    m_screening.Statistics().LoadCurrent();
    m_loopWanted = true;
    m_screening.StartLoop();
}

void CScreeningHost::ReapplyAfterLayout() {
    CTermCamera* bound = m_screening.BoundCamera();
    // The camera measured so far wins over the tree selection, so a relayout does not move
    // screening to a camera that merely happens to be selected.
    Apply(bound ? bound : ChosenCamera());
    m_screening.Statistics().LoadCurrent();
    ShowScreeningCounters(m_screening.Statistics().Counters());
}

void CScreeningHost::LetGoOfChannels() {
    // The loop has to stop first, because it asks ScreeningChannel for adapters and uses them.
    // Clearing the map then runs the adapters' destructors, which may still call their channels to
    // take the link-state callback off.
    m_screening.StopLoop();
    m_screening.ForgetCamera();
    std::lock_guard lock(m_channelsMutex);
    m_channels.clear();
}

void CScreeningHost::ResumeLoop() {
    // LetGoOfChannels leaves m_loopWanted as it is, so a loop that StartLoop never started is not
    // started here either.
    if (m_loopWanted)
        m_screening.StartLoop();
}

CTermCamera* CScreeningHost::ChosenCamera() const {
    return CCalibrationCamera::Choose(g_pRecGroup, m_parts.selection ? m_parts.selection() : TREE_SELECTION{});
}

bool CScreeningHost::ConfirmStopScreening() {
    return m_ask();
}

void CScreeningHost::ShowScreeningState(bool on) {
    if (CMyFourButton* button = m_parts.button ? m_parts.button() : nullptr)
        button->SetChecked(on);
    for (const auto& [id, label] : m_parts.labels)
        label->setVisible(on);
}

bool CScreeningHost::OnGuiThread() const {
    return QThread::currentThread() == thread();
}

void CScreeningHost::ShowScreeningCounters(const ScreeningCounters& counters) {
    if (OnGuiThread()) {
        ShowCounters(counters);
        return;
    }
    // The counters as they are once the GUI thread gets to it: a show made
    // there in between (a reload, the switch-off) is not overwritten by older ones.
    QMetaObject::invokeMethod(
        this, [this] { ShowCounters(m_screening.Statistics().Counters()); }, Qt::QueuedConnection);
}

void CScreeningHost::ShowCounters(const ScreeningCounters& counters) {
    const std::pair<int, int32_t> values[] = {
        {kTotalValue, counters.total}, {kAbnormalValue, counters.abnormal}, {kNormalValue, counters.normal}};
    // A value without a label in the map is skipped; operator[] would insert a null label that
    // later loops over the labels would dereference.
    for (const auto& [id, value] : values)
        if (const auto label = m_parts.labels.find(id); label != m_parts.labels.end())
            label->second->setText(QString::number(value));
    // Counter updates less than 10 ms apart keep restarting the timer and so end in one repaint.
    m_repaint.start();
}

void CScreeningHost::OnRepaintTimer() {
    if (g_pSysParam && g_pSysParam->SCREENING && m_parts.repaintCounters)
        m_parts.repaintCounters();
}

void CScreeningHost::RestartRelayOffTimer() {
    // A QTimer may be started only from the thread it lives in, so other threads queue the start.
    if (OnGuiThread())
        m_relayOff.start();
    else
        QMetaObject::invokeMethod(this, [this] { m_relayOff.start(); }, Qt::QueuedConnection);
}

IScreeningChannel* CScreeningHost::ScreeningChannel(CTermCamera* camera) {
    auto* channel = dynamic_cast<CVideoChannel*>(camera->m_pChannel.get());
    if (!channel)
        return nullptr;
    // The loop and the GUI thread can both ask for an adapter. The map holds pointers, so an
    // adapter keeps its address while others are added, until LetGoOfChannels destroys it.
    std::lock_guard lock(m_channelsMutex);
    std::unique_ptr<CScreeningChannel>& adapter = m_channels[channel];
    if (!adapter)
        adapter = std::make_unique<CScreeningChannel>(*channel);
    return adapter.get();
}

bool CScreeningHost::OnMessage(CMessageEvent& message) {
    if (message.Message() != WM_SERIAL_WRITE_ERROR)
        return false;
    m_screening.OnPortWriteError();
    return true;
}
