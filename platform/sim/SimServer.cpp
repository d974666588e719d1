/*
 * Acts as one simulated video server: it holds the device state that sessions read and change, and
 * reports changes to registered listeners. Scenes and sensors are built in the constructor;
 * frames, fever checks and stored pictures draw on them at the scene time counted from the site
 * start. Events pass through InjectEvent, which updates the video faults and the recorder before
 * the listeners hear of them. One mutex guards the changeable state and is released before
 * listeners are called. Delayed work runs on m_thread and holds the server by weak pointer, so the
 * server must be owned by a shared_ptr.
 */
#include "platform/sim/SimServer.h"

#include "common/Clock.h"
#include "common/TextCodec.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimAlarmBox.h"
#include "platform/sim/SimListener.h"
#include "platform/sim/SimPtzDecoder.h"
#include "platform/sim/SimRecordStore.h"
#include "platform/sim/SimServerRecorder.h"
#include "platform/sim/SimThermalSensor.h"
#include "platform/sim/ThermalScene.h"

#include <QBuffer>
#include <QHash>

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace {
constexpr int kSerialAnswerDelayMs = 20;
constexpr int kSerialLogLimit = 64 * 1024;

// Starting PTZ settings of a channel: 9600 baud, 8 data bits, 1 stop bit, and an address one above
// the channel index, so channel 0 listens at address 1.
QByteArray DefaultPtzRecord(int channel) {
    RAVEL_PTZ_RECORD record;
    record.baudRate = 9600;
    record.dataBits = 8;
    record.stopBits = 1;
    record.address = static_cast<uint8_t>(channel + 1);
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}
} // namespace

CSimServer::CSimServer(const SimServerConfig& config, int64_t siteStartMs)
    : m_config(config),
      m_siteStartMs(siteStartMs),
      m_videoFaults(config.channels),
      m_recordStore(std::make_unique<CSimRecordStore>(config.recordFolder, config.name, config.deviceText,
                                                        config.storeBytes)) {
    const int channels = m_config.channels;
    for (int channel : m_config.thermalChannels) {
        CThermalScene::Settings settings;
        settings.size = m_config.thermalSize;
        settings.intervalMs = m_config.personIntervalMs;
        settings.walkTimeMs = m_config.walkTimeMs;
        settings.feverEvery = m_config.feverEvery;
        // Mixing in the channel gives thermal channels of the same server different seeds: channel
        // 0 uses the name's hash as it is, channel 1 the hash XOR 7919.
        settings.seed = static_cast<uint32_t>(qHash(m_config.name)) ^ static_cast<uint32_t>(channel * 7919);
        settings.blackbody = m_config.blackbody;
        settings.blackbodyTemperature = m_config.blackbodyTemperature;
        m_scenes[channel] = std::make_unique<CThermalScene>(settings);
        CSimThermalSensor::Settings sensor;
        sensor.bias = m_config.sensorBias;
        sensor.driftPerHour = m_config.sensorDrift;
        sensor.warmUpSeconds = m_config.warmUpSeconds;
        sensor.warmUpOffset = m_config.warmUpOffset;
        sensor.calibrationMs = m_config.calibrationMs;
        m_sensors[channel] = std::make_unique<CSimThermalSensor>(sensor);
    }
    // Just the distance to the local clock is kept, so the simulated time starts at the configured
    // moment and then runs on by itself.
    if (m_config.time.isValid())
        m_timeOffsetMs = DefaultClock().LocalNow().msecsTo(m_config.time);
    m_serverRecording.assign(channels, false);
    m_streamModes.assign(channels, 0);
    m_titles.resize(channels);
    m_thresholds.assign(channels, m_config.threshold);
    m_measurePoints.resize(channels);
    m_measureAreas.assign(channels, m_config.measureArea);
    for (int channel = 0; channel < channels; ++channel)
        m_ptzRecords.push_back(DefaultPtzRecord(channel));
    if (m_config.alarmBox)
        m_alarmBox = std::make_unique<CSimAlarmBox>(static_cast<uint8_t>(m_config.alarmBoxAddress));
    m_ptz.resize(channels);
    std::vector<CSimServerRecorder::Channel> recorded(channels);
    // Must come after the scenes are built: the recorder receives raw pointers to them, and
    // TwinScene looks one channel ahead.
    for (int channel = 0; channel < channels; ++channel)
        recorded[channel] = {VideoSize(channel), Scene(channel), TwinScene(channel)};
    m_recorder = std::make_unique<CSimServerRecorder>(*m_recordStore, std::move(recorded), m_config.audio);
}

CSimServer::~CSimServer() = default;

bool CSimServer::IsThermal(int channel) const {
    return m_scenes.count(channel) != 0;
}

CThermalScene* CSimServer::Scene(int channel) const {
    auto it = m_scenes.find(channel);
    return it == m_scenes.end() ? nullptr : it->second.get();
}

QString CSimServer::ChannelName(int channel) const {
    if (channel < m_config.channelNames.size() && !m_config.channelNames[channel].trimmed().isEmpty())
        return m_config.channelNames[channel].trimmed();
    return QStringLiteral("CH%1").arg(channel + 1, 2, 10, QLatin1Char('0'));
}

CSimThermalSensor* CSimServer::Sensor(int channel) const {
    const auto it = m_sensors.find(channel);
    return it == m_sensors.end() ? nullptr : it->second.get();
}

// Passes a true temperature through the channel's sensor model at the current scene time; without
// a sensor the truth comes back unchanged.
float CSimServer::Reading(int channel, float truth) const {
    const CSimThermalSensor* sensor = Sensor(channel);
    return sensor ? sensor->Reading(truth, SceneMs()) : truth;
}

// A visible channel shares the scene of the channel right after it, if that one is thermal. With
// channel 1 thermal, channel 0 gets its scene, while channel 1 itself gets null.
const CThermalScene* CSimServer::TwinScene(int channel) const {
    return IsThermal(channel) ? nullptr : Scene(channel + 1);
}

QSize CSimServer::VideoSize(int channel) const {
    return IsThermal(channel) ? m_config.thermalSize : m_config.videoSize;
}

QSize CSimServer::StreamSize(int channel, int kind) const {
    if (IsThermal(channel))
        return m_config.thermalSize; // one sensor, one size
    switch (kind) {
    case RAVEL_STREAM_THERMAL:
        // A visible channel has no thermal stream, which the invalid size tells the caller.
        return QSize();
    case RAVEL_STREAM_SUB:
        return m_config.subSize;
    default:
        return m_config.videoSize;
    }
}

int64_t CSimServer::SceneMs() const {
    return DefaultClock().MonotonicMs() - m_siteStartMs;
}

bool CSimServer::IsReachable() const {
    std::lock_guard lock(m_mutex);
    return m_linkUp && !m_shutdown;
}

int CSimServer::CheckLogin(const QString& user, const QString& password) const {
    std::lock_guard lock(m_mutex);
    // A refusal set by RefuseLogin wins even over the right user and password, until it is set
    // back to 0.
    if (m_loginRefusal != 0)
        return m_loginRefusal;
    return user == m_config.user && password == m_config.password ? 0 : RAVEL_ERR_LOGIN;
}

// Blocks a session until its answer may go out: first while answers are held, then for the
// configured delay. Shutdown or the stop token ends either wait early, and the result is then
// false, meaning that no answer should be sent.
bool CSimServer::WaitForAnswer(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    m_answerGate.wait(lock, stop, [this] { return !m_holdAnswers || m_shutdown; });
    // The delay is read after the hold ends, so a value set during the hold counts. A delay
    // already running keeps its old length.
    if (m_answerDelayMs > 0)
        m_answerGate.wait_for(lock, stop, std::chrono::milliseconds(m_answerDelayMs), [this] { return m_shutdown; });
    return !stop.stop_requested() && !m_shutdown;
}

void CSimServer::Shutdown() {
    {
        // The flag is set under the lock so that a waiter cannot check it, miss the change and
        // then sleep through the notification.
        std::lock_guard lock(m_mutex);
        m_shutdown = true;
    }
    m_answerGate.notify_all();
    m_recorder->Stop();
    // Uses the key PostRecordTick posts under, so this targets the recording ticks.
    m_thread.Cancel(m_recorder.get());
}

// Lets a session notice a drop that has already been repaired: after DropLink and RestoreLink the
// server is reachable again, but this number is one higher.
uint64_t CSimServer::LinkGeneration() const {
    std::lock_guard lock(m_mutex);
    return m_linkGeneration;
}

void CSimServer::AddListener(const std::shared_ptr<ISimListener>& listener) {
    std::lock_guard lock(m_mutex);
    // Listeners are held weakly and may vanish without RemoveListener, so dead entries are swept
    // out on each registration.
    std::erase_if(m_listeners, [](const std::weak_ptr<ISimListener>& entry) { return entry.expired(); });
    m_listeners.push_back(listener);
}

void CSimServer::RemoveListener(const ISimListener* listener) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_listeners, [listener](const std::weak_ptr<ISimListener>& entry) {
        auto live = entry.lock();
        return !live || live.get() == listener;
    });
}

// Returns strong references, which keep the listeners alive during the callbacks, and lets go of
// the mutex first, so a callback may itself call methods that lock it.
std::vector<std::shared_ptr<ISimListener>> CSimServer::LiveListeners() {
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<ISimListener>> live;
    for (const auto& entry : m_listeners) {
        if (auto listener = entry.lock())
            live.push_back(std::move(listener));
    }
    return live;
}

// The faults and the recorder take the event before the listeners, so a listener that asks for the
// video fault or the record reasons sees them with this event applied. Must be called without
// holding m_mutex, which LiveListeners takes.
void CSimServer::InjectEvent(int type, int value) {
    const int64_t now = SceneMs();
    m_videoFaults.OnEvent(type, value, now);
    if (m_recorder->OnEvent(type, value, now))
        PostRecordTick(0);
    for (const auto& listener : LiveListeners())
        listener->OnDeviceEvent(type, value);
}

void CSimServer::DropLink() {
    {
        std::lock_guard lock(m_mutex);
        m_linkUp = false;
        ++m_linkGeneration;
        // A lost link also ends the talk, so another owner can begin once the link is back.
        m_talkOwner = nullptr;
    }
    for (const auto& listener : LiveListeners())
        listener->OnLinkLost();
}

void CSimServer::RestoreLink() {
    std::lock_guard lock(m_mutex);
    m_linkUp = true;
}

void CSimServer::RefuseLogin(int code) {
    std::lock_guard lock(m_mutex);
    m_loginRefusal = code;
}

void CSimServer::HoldAnswers(bool hold) {
    {
        std::lock_guard lock(m_mutex);
        m_holdAnswers = hold;
    }
    // Waiters test the flag again when woken: releasing lets them go on, while holding puts them
    // back to sleep.
    m_answerGate.notify_all();
}

void CSimServer::SetAnswerDelay(int ms) {
    std::lock_guard lock(m_mutex);
    m_answerDelayMs = ms;
}

void CSimServer::SetPersonTemperature(int channel, int person, float celsius) {
    if (CThermalScene* scene = Scene(channel))
        scene->SetPersonTemperature(person, celsius);
}

QList<SimPerson> CSimServer::VisiblePeople(int channel) const {
    const CThermalScene* scene = Scene(channel);
    return scene ? scene->PeopleAt(SceneMs()) : QList<SimPerson>();
}

void CSimServer::SendFromSerialDevice(const QByteArray& bytes, int port) {
    for (const auto& listener : LiveListeners())
        listener->OnSerialData(bytes, port);
}

void CSimServer::WriteSerial(const QByteArray& bytes, int port, int baudRate) {
    QByteArray answer;
    {
        std::lock_guard lock(m_mutex);
        m_serialWritten.append(bytes);
        // Keeps the newest bytes: a log of 65530 bytes that receives 10 more loses its oldest 4
        // and stays at 65536.
        if (m_serialWritten.size() > kSerialLogLimit)
            m_serialWritten.remove(0, m_serialWritten.size() - kSerialLogLimit);
        // The alarm box hears bytes sent to its own port at its own baud rate; anything else is
        // just logged.
        if (m_alarmBox && port == m_config.alarmBoxPort && baudRate == m_config.alarmBoxBaud)
            answer = m_alarmBox->Receive(bytes);
    }
    if (answer.isEmpty())
        return;
    std::weak_ptr<CSimServer> self = weak_from_this();
    // The answer is posted rather than sent from here, so listeners get it later on m_thread, like
    // a reply from a real device, and not inside the caller's write.
    m_thread.Post(this, kSerialAnswerDelayMs, [self, answer, port] {
        if (auto server = self.lock())
            server->SendFromSerialDevice(answer, port);
    });
}

QByteArray CSimServer::SerialWritten() const {
    std::lock_guard lock(m_mutex);
    return m_serialWritten;
}

void CSimServer::SetAlarmBoxInputs(uint16_t bits) {
    std::lock_guard lock(m_mutex);
    if (m_alarmBox)
        m_alarmBox->SetInputs(bits);
}

void CSimServer::SwitchAlarmBoxInputs(uint16_t bits, bool on) {
    std::lock_guard lock(m_mutex);
    // Reading and writing back under one lock keeps two switches from losing each other's change.
    // Inputs 0101 with bits 0010 switched on become 0111; switching 0001 off then gives 0110.
    if (m_alarmBox)
        m_alarmBox->SetInputs(on ? m_alarmBox->Inputs() | bits : m_alarmBox->Inputs() & ~bits);
}

uint8_t CSimServer::AlarmBoxOutputs() const {
    std::lock_guard lock(m_mutex);
    return m_alarmBox ? m_alarmBox->Outputs() : 0;
}

int64_t CSimServer::BroadcastBytes() const {
    std::lock_guard lock(m_mutex);
    return m_broadcastBytes;
}

int64_t CSimServer::BroadcastBlocks() const {
    std::lock_guard lock(m_mutex);
    return m_broadcastBlocks;
}

QDateTime CSimServer::Time() const {
    std::lock_guard lock(m_mutex);
    return DefaultClock().LocalNow().addMSecs(m_timeOffsetMs);
}

void CSimServer::SetTime(const QDateTime& time) {
    std::lock_guard lock(m_mutex);
    m_timeOffsetMs = DefaultClock().LocalNow().msecsTo(time);
}

void CSimServer::SetOutput(int output, bool on) {
    int bits = 0;
    {
        std::lock_guard lock(m_mutex);
        if (output < 0 || output >= static_cast<int>(m_outputs.size()))
            return;
        m_outputs[output] = on ? 1 : 0;
        // The event carries the state of all the outputs, not just the changed one: outputs 0 and
        // 2 on give 1 + 4 = 5.
        for (size_t i = 0; i < m_outputs.size(); ++i)
            bits |= m_outputs[i] ? 1 << i : 0;
    }
    InjectEvent(RAVEL_EVENT_OUTPUTS, bits);
}

std::array<uint8_t, 4> CSimServer::Outputs() const {
    std::lock_guard lock(m_mutex);
    return m_outputs;
}

void CSimServer::SetServerRecording(int channel, bool on) {
    if (!HasChannel(channel))
        return;
    {
        std::lock_guard lock(m_mutex);
        m_serverRecording[channel] = on;
    }
    // True means the recorder needs a tick now; RecordTick then keeps itself going.
    if (m_recorder->SetCommanded(channel, on, SceneMs()))
        PostRecordTick(0);
    // every stream hears the state of its own channel
    for (const auto& listener : LiveListeners()) {
        const int heard = listener->StreamChannel();
        if (heard >= 0)
            listener->OnDeviceEvent(RAVEL_EVENT_SERVER_RECORD, IsServerRecording(heard) ? 1 : 0);
    }
}

bool CSimServer::IsServerRecording(int channel) const {
    std::lock_guard lock(m_mutex);
    return HasChannel(channel) && m_serverRecording[channel];
}

void CSimServer::SelectStreamMode(int channel, int mode) {
    // Modes run from 0 to 3; others are ignored without an event.
    if (!HasChannel(channel) || mode < 0 || mode > 3)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_streamModes[channel] = mode;
    }
    for (const auto& listener : LiveListeners()) {
        if (listener->StreamChannel() == channel)
            listener->OnDeviceEvent(RAVEL_EVENT_SERVER_STATE, mode);
    }
}

int CSimServer::StreamMode(int channel) const {
    std::lock_guard lock(m_mutex);
    return HasChannel(channel) ? m_streamModes[channel] : 0;
}

std::array<SimTitle, 4> CSimServer::Titles(int channel) const {
    std::lock_guard lock(m_mutex);
    return HasChannel(channel) ? m_titles[channel] : std::array<SimTitle, 4>{};
}

void CSimServer::SetTitles(int channel, const std::array<SimTitle, 4>& titles) {
    std::lock_guard lock(m_mutex);
    if (HasChannel(channel))
        m_titles[channel] = titles;
}

QByteArray CSimServer::PtzRecord(int channel) const {
    std::lock_guard lock(m_mutex);
    return HasChannel(channel) ? m_ptzRecords[channel] : QByteArray();
}

void CSimServer::SetPtzRecord(int channel, const QByteArray& record) {
    std::lock_guard lock(m_mutex);
    // A record of another length is dropped, because PtzBytes reads the address at a fixed offset.
    if (HasChannel(channel) && record.size() == m_ptzRecords[channel].size())
        m_ptzRecords[channel] = record;
}

int CSimServer::TemperatureUnit() const {
    std::lock_guard lock(m_mutex);
    return m_temperatureUnit;
}

void CSimServer::SetTemperatureUnit(int unit) {
    std::lock_guard lock(m_mutex);
    m_temperatureUnit = unit;
}

float CSimServer::Threshold(int channel) const {
    std::lock_guard lock(m_mutex);
    return HasChannel(channel) ? m_thresholds[channel] : 0.0f;
}

void CSimServer::SetThreshold(int channel, float celsius) {
    std::lock_guard lock(m_mutex);
    if (HasChannel(channel))
        m_thresholds[channel] = celsius;
}

QPoint CSimServer::MeasurePoint(int channel) const {
    std::lock_guard lock(m_mutex);
    return HasChannel(channel) ? m_measurePoints[channel] : QPoint();
}

void CSimServer::SetMeasurePoint(int channel, QPoint point) {
    std::lock_guard lock(m_mutex);
    if (HasChannel(channel))
        m_measurePoints[channel] = point;
}

QRect CSimServer::MeasureArea(int channel) const {
    const CThermalScene* scene = Scene(channel);
    if (!scene)
        return QRect();
    const QRect view(QPoint(0, 0), scene->Size());
    std::lock_guard lock(m_mutex);
    const QRect& area = m_measureAreas[channel];
    // An empty area stands for the whole view. Otherwise the part outside is cut off: in a 100 x
    // 80 view, a 20 x 20 area at (90, 70) shrinks to 10 x 10, and one wholly outside becomes
    // empty.
    return area.isEmpty() ? view : area.intersected(view);
}

void CSimServer::SetMeasureArea(int channel, const QRect& area) {
    std::lock_guard lock(m_mutex);
    if (HasChannel(channel))
        m_measureAreas[channel] = area;
}

// One owner talks at a time, and the current owner may begin again. The pointer is compared, never
// dereferenced.
bool CSimServer::BeginTalk(const void* owner) {
    std::lock_guard lock(m_mutex);
    if (m_talkOwner && m_talkOwner != owner)
        return false;
    m_talkOwner = owner;
    return true;
}

void CSimServer::EndTalk(const void* owner) {
    std::lock_guard lock(m_mutex);
    // A late end from a former owner changes nothing, so it cannot cut off whoever talks now.
    if (m_talkOwner == owner)
        m_talkOwner = nullptr;
}

void CSimServer::AddBroadcastBlock(int bytes) {
    std::lock_guard lock(m_mutex);
    // A negative size adds no bytes, but the block is still counted.
    m_broadcastBytes += std::max(0, bytes);
    ++m_broadcastBlocks;
}

// Raises one event for each person who newly measures above the threshold inside the measuring
// area. While the server is unreachable nobody is marked as reported, so people still in view can
// be reported after the link returns.
void CSimServer::CheckFever(int64_t nowMs) {
    if (!IsReachable())
        return;
    for (const auto& [channel, scene] : m_scenes) {
        const float threshold = Threshold(channel);
        const QRect area = MeasureArea(channel);
        const QList<SimPerson> people = scene->PeopleAt(nowMs);
        int reports = 0;
        {
            std::lock_guard lock(m_mutex);
            std::set<int>& reported = m_feverReported[channel];
            if (!people.isEmpty()) // those before the first one in view have left it
                reported.erase(reported.begin(), reported.lower_bound(people.front().index));
            for (const SimPerson& person : people) {
                // The insert comes last so that a person is marked only once hot and inside the
                // area; someone hot outside it is still reported on entering.
                if (Reading(channel, person.temperature) > threshold && area.contains(person.x, person.y) &&
                    reported.insert(person.index).second)
                    ++reports;
            }
        }
        // Sent after the lock is released, since InjectEvent takes it again. The value is a
        // channel mask: channel 2 gives 4, and from channel 31 on it is 0 because the bit would
        // not fit a positive int.
        for (; reports > 0; --reports)
            InjectEvent(RAVEL_EVENT_HIGH_TEMP, channel < 31 ? 1 << channel : 0);
    }
}

CFramePainter::Content CSimServer::FrameContent(int channel) const {
    CFramePainter::Content content;
    content.serverName = Name();
    content.channelName = ChannelName(channel);
    content.serverTime = Time();
    content.sceneMs = SceneMs();
    for (const SimTitle& title : Titles(channel)) {
        if (title.enabled)
            content.titles.append(TextCodec::DecodeField(title.text.constData(), int(title.text.size())));
    }
    // Uses the scene time stored above, as the viewport does, so both belong to the same instant
    // of the frame.
    content.fault = m_videoFaults.FaultAt(channel, content.sceneMs);
    if (HasChannel(channel) && !IsThermal(channel)) {
        std::lock_guard lock(m_mutex);
        content.viewport = m_ptz[channel].Viewport(content.sceneMs);
    }
    return content;
}

bool CSimServer::PtzControl(int channel, int code, int param, const QByteArray& data) {
    if (!HasChannel(channel))
        return false;
    std::lock_guard lock(m_mutex);
    return m_ptz[channel].Command(code, param, data, SceneMs());
}

void CSimServer::PtzBytes(int channel, const QByteArray& bytes) {
    const QByteArray record = PtzRecord(channel);
    if (record.size() != sizeof(RAVEL_PTZ_RECORD))
        return;
    // Read as unsigned, or an address above 127 could turn negative and match no frame. Frames for
    // other addresses are skipped, as on a shared control line.
    const int address = static_cast<unsigned char>(record[offsetof(RAVEL_PTZ_RECORD, address)]);
    for (const SimPtzFrame& frame : SimPtzDecoder::Decode(bytes)) {
        if (frame.address == address)
            PtzControl(channel, frame.code, SimPtzDecoder::HeadParam(frame), QByteArray());
    }
}

SimPtzState CSimServer::PtzState(int channel) const {
    if (!HasChannel(channel))
        return SimPtzState();
    std::lock_guard lock(m_mutex);
    return m_ptz[channel].State(SceneMs());
}

SimVideoFault CSimServer::VideoFault(int channel) const {
    return m_videoFaults.FaultAt(channel, SceneMs());
}

int CSimServer::RecordReasons(int channel) const {
    return m_recorder->Reasons(channel, SceneMs());
}

QString CSimServer::StorePicture(int channel, int quality) {
    if (!HasChannel(channel))
        return QString();
    CFramePainter painter(VideoSize(channel), channel, Scene(channel), TwinScene(channel));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded in memory first, so a failed encoding returns an empty name and
    // nothing reaches the store. Quality is clamped to 1-100: 0 becomes 1.
    if (!painter.Paint(FrameContent(channel)).save(&buffer, "JPG", std::clamp(quality, 1, 100)))
        return QString();
    return m_recordStore->StoreJpeg(channel, jpeg, Time());
}

void CSimServer::PostRecordTick(int delayMs) {
    std::weak_ptr<CSimServer> self = weak_from_this();
    m_thread.Post(m_recorder.get(), delayMs, [self] {
        if (auto server = self.lock())
            server->RecordTick();
    });
}

void CSimServer::RecordTick() {
    // Each tick posts the next one frame interval later while the recorder returns true. Once it
    // returns false the chain ends, until an event or a recording command posts a new tick.
    if (m_recorder->Tick(SceneMs(), Time(), [this](int channel) { return FrameContent(channel); }))
        PostRecordTick(1000 / CSimServerRecorder::kFrameRate);
}
