#pragma once

#include "platform/sim/FramePainter.h"
#include "platform/sim/SimPtz.h"
#include "platform/sim/SimTimerThread.h"
#include "platform/sim/SimVideoFaults.h"
#include "platform/sim/SiteFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <vector>

class CSimAlarmBox;
class CSimRecordStore;
class CSimServerRecorder;
class CSimThermalSensor;
class CThermalScene;
class ISimListener;
struct SimPerson;

// One on-screen title slot of a channel.
struct SimTitle {
    bool enabled = false;
    QByteArray text; // code page, at most 35 bytes
};

// A simulated video server: its settings from the site file and the state a
// real device keeps (outputs, titles, PTZ settings and heads, clock, thermal
// views, video loss and cover, its own recordings and pictures).
// The connections open to it register as listeners and hear its events and
// the loss of its link. The control functions (marked below) are what tests
// use to drive it. Safe to use from any thread.
class CSimServer : public std::enable_shared_from_this<CSimServer> {
public:
    // siteStartMs: the clock time the site started (scene time 0).
    CSimServer(const SimServerConfig& config, int64_t siteStartMs);
    ~CSimServer();
    CSimServer(const CSimServer&) = delete;
    CSimServer& operator=(const CSimServer&) = delete;

    const SimServerConfig& Config() const { return m_config; }
    const QString& Name() const { return m_config.name; }
    bool HasChannel(int channel) const { return channel >= 0 && channel < m_config.channels; }
    bool IsThermal(int channel) const;
    // The temperature field of a thermal channel, else null.
    CThermalScene* Scene(int channel) const;
    // The field whose people a visible channel shows too: that of the thermal
    // channel after it (the pair of a two-channel device), else null.
    const CThermalScene* TwinScene(int channel) const;
    // The sensor of a thermal channel, else null.
    CSimThermalSensor* Sensor(int channel) const;
    // What the channel's sensor reads where the truth is that temperature.
    float Reading(int channel, float truth) const;
    QString ChannelName(int channel) const;
    // The main picture's size: the thermal sensor's on a thermal channel.
    QSize VideoSize(int channel) const;
    // The size of a stream kind (RavelStreamKind); empty when the channel has
    // no such stream (a thermal stream without a thermal sensor).
    QSize StreamSize(int channel, int kind) const;
    int64_t SceneMs() const;

    // ---- connecting ----
    bool IsReachable() const;
    // 0 when the login is accepted, else the refusal code.
    int CheckLogin(const QString& user, const QString& password) const;
    // Waits while answers are held; false when stopped or shut down meanwhile.
    bool WaitForAnswer(std::stop_token stop = {});
    // The site let go of the server: held answers are released for good.
    void Shutdown();

    // Counts the links dropped so far: a connection made before a drop is dead.
    uint64_t LinkGeneration() const;

    void AddListener(const std::shared_ptr<ISimListener>& listener);
    void RemoveListener(const ISimListener* listener);
    // The server's own thread for timed answers to its connections.
    CSimTimerThread& Thread() { return m_thread; }

    // ---- control ----
    void InjectEvent(int type, int value);
    void DropLink();
    void RestoreLink();
    // Logins are refused with the code (RAVEL_ERR_LOGIN by default, or any other
    // link result such as RAVEL_LINK_BIND_FAILED); 0 accepts again.
    void RefuseLogin(int code);
    // Held answers: every request waits until released (or the site is unloaded).
    void HoldAnswers(bool hold);
    // A slow device: every request is answered that many milliseconds late
    // (0: at once).
    void SetAnswerDelay(int ms);
    void SetPersonTemperature(int channel, int person, float celsius);
    QList<SimPerson> VisiblePeople(int channel) const;
    // Bytes the device on serial port `port` sends.
    void SendFromSerialDevice(const QByteArray& bytes, int port = 0);
    // Everything the programs wrote to the serial port.
    QByteArray SerialWritten() const;
    void SetAlarmBoxInputs(uint16_t bits);
    // Switches the inputs of the bits on or off, the others stay.
    void SwitchAlarmBoxInputs(uint16_t bits, bool on);
    uint8_t AlarmBoxOutputs() const;
    // Broadcast audio received: bytes and blocks (one per send).
    int64_t BroadcastBytes() const;
    int64_t BroadcastBlocks() const;

    // ---- device state ----
    QDateTime Time() const;
    void SetTime(const QDateTime& time);
    void SetOutput(int output, bool on);
    std::array<uint8_t, 4> Outputs() const;
    void SetServerRecording(int channel, bool on);
    bool IsServerRecording(int channel) const;
    // The camera or stream the channel sends (ordinal 22, 0-3); the streams of
    // the channel hear the choice as the server-state event.
    void SelectStreamMode(int channel, int mode);
    int StreamMode(int channel) const; // control
    std::array<SimTitle, 4> Titles(int channel) const;
    void SetTitles(int channel, const std::array<SimTitle, 4>& titles);
    QByteArray PtzRecord(int channel) const; // 16 bytes
    void SetPtzRecord(int channel, const QByteArray& record);
    int TemperatureUnit() const;
    void SetTemperatureUnit(int unit);
    float Threshold(int channel) const;
    void SetThreshold(int channel, float celsius);
    QPoint MeasurePoint(int channel) const;
    void SetMeasurePoint(int channel, QPoint point);
    // Where the thermal channel measures fevers: the site file's area, then
    // the area last read for its highest temperature.
    QRect MeasureArea(int channel) const;
    void SetMeasureArea(int channel, const QRect& area);
    // One talk at a time: false when another owner talks.
    bool BeginTalk(const void* owner);
    void EndTalk(const void* owner);
    // One block of broadcast audio received.
    void AddBroadcastBlock(int bytes);
    // Bytes a program wrote to serial port `port` at `baudRate`; the alarm
    // box answers them when it hangs on that port and speaks that rate.
    void WriteSerial(const QByteArray& bytes, int port, int baudRate);

    // ---- pictures, PTZ and the server's own recording ----
    // What the channel's picture shows now.
    CFramePainter::Content FrameContent(int channel) const;
    // A PTZ command (ordinal 20) to the channel's head; false when unknown.
    // The picture of a thermal channel does not follow its head.
    bool PtzControl(int channel, int code, int param, const QByteArray& data);
    // Bytes on the channel's PTZ port (ordinal 26): the head obeys the frames
    // of SimPtzDecoder addressed to the address of its PTZ record.
    void PtzBytes(int channel, const QByteArray& bytes);
    SimPtzState PtzState(int channel) const;                 // control
    SimVideoFault VideoFault(int channel) const;            // control
    int RecordReasons(int channel) const;                   // control
    // Where the server keeps its recordings and stored pictures.
    CSimRecordStore& RecordStore() { return *m_recordStore; }
    // Stores a JPEG picture of the channel in the store (ordinal 103); its
    // path, or empty.
    QString StorePicture(int channel, int quality);

    // Raises the high-temperature event once for each person with a fever
    // whose head is inside the measured area of a thermal view at scene time
    // nowMs.
    void CheckFever(int64_t nowMs);

private:
    std::vector<std::shared_ptr<ISimListener>> LiveListeners();
    void PostRecordTick(int delayMs);
    void RecordTick();

    const SimServerConfig m_config;
    const int64_t m_siteStartMs;
    std::map<int, std::unique_ptr<CThermalScene>> m_scenes;
    std::map<int, std::unique_ptr<CSimThermalSensor>> m_sensors;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_answerGate;
    bool m_linkUp = true;
    uint64_t m_linkGeneration = 0;
    bool m_holdAnswers = false;
    int m_answerDelayMs = 0;
    bool m_shutdown = false;
    int m_loginRefusal = 0;
    int64_t m_timeOffsetMs = 0;
    std::array<uint8_t, 4> m_outputs{};
    std::vector<bool> m_serverRecording;
    std::vector<int> m_streamModes;
    std::vector<std::array<SimTitle, 4>> m_titles;
    std::vector<QByteArray> m_ptzRecords;
    std::vector<float> m_thresholds;
    std::vector<QPoint> m_measurePoints;
    std::vector<QRect> m_measureAreas;
    std::map<int, std::set<int>> m_feverReported; // by channel: people already reported
    int m_temperatureUnit = 0;
    const void* m_talkOwner = nullptr;
    int64_t m_broadcastBytes = 0;
    int64_t m_broadcastBlocks = 0;
    QByteArray m_serialWritten;
    std::unique_ptr<CSimAlarmBox> m_alarmBox;
    std::vector<std::weak_ptr<ISimListener>> m_listeners;
    mutable std::vector<CSimPtz> m_ptz;

    CSimVideoFaults m_videoFaults;
    std::unique_ptr<CSimRecordStore> m_recordStore;
    std::unique_ptr<CSimServerRecorder> m_recorder;

    CSimTimerThread m_thread; // last: stopped first
};
