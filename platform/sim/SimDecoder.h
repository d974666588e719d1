#pragma once

#include "platform/marrowel/Marrowel.h"
#include "platform/sim/SimDecoderConfig.h"
#include "platform/sim/SimTimerThread.h"

#include <QImage>
#include <QStringList>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class ISimListener;
class VideoSurface;

// A simulated hardware video decoder: the parameters a real box keeps (its
// records of the decoder SDK), what each decoding channel pulls, the patrol
// loops, and its video outputs, which draw the cameras their panes decode
// into the surfaces attached to them. Connections register as listeners
// and hear the loss of the link. The control functions (marked below) are
// what tests use to drive it. Safe to use from any thread.
class CSimDecoder {
public:
    explicit CSimDecoder(const SimDecoderConfig& config);
    ~CSimDecoder();
    CSimDecoder(const CSimDecoder&) = delete;
    CSimDecoder& operator=(const CSimDecoder&) = delete;

    // The configuration with the current network settings.
    SimDecoderConfig Config() const;
    QString Name() const;
    bool Answers(const QString& address, int port) const;
    bool CheckLogin(const QString& user, const QString& password) const;
    // Connections are refused at once (control).
    void RefuseConnects(bool refuse);
    bool RefusesConnects() const;
    // The decoder does not answer: connects run into the connect time (control).
    void SetUnreachable(bool unreachable);
    bool Reachable() const;
    // Parameter reads fail (control).
    void FailParamReads(bool fail);
    bool ParamReadsFail() const;
    // The set operations of these SDK functions ("MarrowelSetNetParam", ...)
    // fail (control); an empty list lets every write through.
    void FailWrites(const QStringList& functions);
    bool WriteFails(const char* function) const;
    // Upload jobs end after ms, never with -1 (control; 100 by default), and
    // a firmware or logo job ends with this result when it is not 0 (control).
    void SetUploadTime(int ms);
    int UploadTime() const;
    void SetUploadResult(int result);
    int UploadResult() const;
    // Every connection loses its link (control; also a reboot does this).
    void DropLink();
    void AddListener(ISimListener* listener);
    void RemoveListener(ISimListener* listener);

    // Records of the decoder SDK; false when the decoder has no such record.
    DECODER_NET_PARAM NetParam() const;
    void SetNetParam(const DECODER_NET_PARAM& record);
    DECODER_SERIAL_PARAM SerialParam() const;
    void SetSerialParam(const DECODER_SERIAL_PARAM& record);
    DECODER_RESTART_PLAN RestartPlan() const;
    void SetRestartPlan(const DECODER_RESTART_PLAN& record);
    DECODER_DEVICE_INFO DeviceInfo() const;
    bool OutputLayout(DECODER_OUTPUT_LAYOUT& record) const;
    bool SetOutputLayout(const DECODER_OUTPUT_LAYOUT& record);
    DECODER_TITLE_FLAGS TitleFlags() const;
    void SetTitleFlags(const DECODER_TITLE_FLAGS& record);
    bool DisplayParam(int output, DECODER_DISPLAY_PARAM& record) const;
    bool SetDisplayParam(int output, const DECODER_DISPLAY_PARAM& record);
    bool AlarmLinkage(int channel, DECODER_ALARM_LINKAGE_EX& record) const;
    bool SetAlarmLinkage(int channel, const DECODER_ALARM_LINKAGE_EX& record);
    DECODER_ALARM_OSD_EX AlarmOsd() const;
    void SetAlarmOsd(const DECODER_ALARM_OSD_EX& record);
    int ChannelCount() const;
    // Counts the stores of the settings.
    void SaveParams();
    int SaveCount() const;

    // The LAN search's change of the network settings.
    void SetNetwork(const QString& name, const QString& address, const QString& mask, const QString& gateway,
                    const QString& searchText, const QString& dns, int secondPort, int port, int thirdPort);

    bool StartDecode(int channel, const DECODER_CAMERA_REQUEST& request);
    void StopDecode(int channel);
    bool IsDecoding(int channel) const;
    bool SetAudio(int channel, bool on, int output);
    bool Listening(int channel, int output) const;
    bool SetTalk(int channel, bool on);
    bool Talking(int channel) const;
    bool SetOutputPicture(int output, int split, int channel);
    // The channel an output shows alone; -1 while it shows its layout.
    int SingleChannel(int output) const;

    // Patrol loops: entries per channel.
    int GetLoopEntry(int channel, int index, DECODER_LOOP_ENTRY& record) const;
    bool SetLoopEntry(int channel, int index, const DECODER_LOOP_ENTRY& record);
    bool DeleteLoopEntry(int channel, int index);
    void ClearLoops();
    int StartLoop(int channel);
    bool StopLoop(int channel);
    bool IsLooping(int channel) const;

    // What the channel shows: "server->camera" of the camera it pulls (or of
    // the loop's current step), empty when it shows nothing.
    QString ShownCamera(int channel) const;
    // What the pane of an output shows (its channel by the layout or the
    // single picture).
    QString ShownInPane(int output, int pane) const;

    // Outputs draw into attached surfaces on the decoder's thread; detaching
    // waits for a frame being drawn.
    void AttachOutput(int output, VideoSurface* surface);
    void DetachOutput(int output);
    // A frame of the output at the size, as drawn into a surface.
    QImage DrawOutput(int output, QSize size) const;

private:
    struct Channel {
        bool decoding = false;
        DECODER_CAMERA_REQUEST request{};
        QString shown;
        bool looping = false;
        std::array<bool, MARROWEL_MAX_OUTPUTS> listening{};
        bool talk = false;
        std::vector<DECODER_LOOP_ENTRY> loop;
    };

    static QString CameraOf(const DECODER_CAMERA_REQUEST& request);
    static QString LoopStepText(const DECODER_LOOP_ENTRY& entry);
    bool ValidChannel(int channel) const { return channel >= 0 && channel < m_config.channels; }
    bool ValidOutput(int output) const { return output >= 0 && output < MARROWEL_MAX_OUTPUTS; }
    int PaneChannel(int output, int pane) const;
    void Tick();
    void DrawAttached();

    mutable std::mutex m_mutex;
    SimDecoderConfig m_config;
    bool m_refuse = false;
    bool m_unreachable = false;
    bool m_failReads = false;
    QStringList m_failedWrites;
    int m_uploadTimeMs = 100;
    int m_uploadResult = 0;
    int m_saveCount = 0;
    DECODER_NET_PARAM m_net{};
    DECODER_SERIAL_PARAM m_serial{};
    DECODER_RESTART_PLAN m_restart{};
    DECODER_DEVICE_INFO m_info{};
    DECODER_OUTPUT_LAYOUT m_layout{};
    DECODER_TITLE_FLAGS m_titles{};
    std::array<DECODER_DISPLAY_PARAM, MARROWEL_MAX_OUTPUTS> m_display{};
    std::array<DECODER_ALARM_LINKAGE_EX, MARROWEL_MAX_CHANNELS> m_linkage{};
    DECODER_ALARM_OSD_EX m_osd{};
    std::array<Channel, MARROWEL_MAX_CHANNELS> m_channels;
    std::array<int, MARROWEL_MAX_OUTPUTS> m_single;
    std::set<ISimListener*> m_listeners;

    std::mutex m_drawMutex; // held while frames are drawn; taken before m_mutex
    std::map<int, VideoSurface*> m_surfaces;
    CSimTimerThread m_thread; // last: stopped first
};
