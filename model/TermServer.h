#pragma once

#include "common/Object.h"
#include "model/AlarmBoxInput.h"
#include "model/IServerControl.h"
#include "model/TermCamera.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CTermData;
class IVideoChannel;
class IVideoStream;

// A network video server (kind 1) or URL-stream device (kind 2) with its
// cameras and the settings of an alarm box on its transparent serial
// channel. Owns its cameras and its alarm-box poller.
class CTermServer : public CObject {
    DECLARE_SERIAL(CTermServer)

public:
    static constexpr int kInputs = 16;
    enum Kind { kVideoServer = 1, kUrlStream = 2 };

    CTermServer();
    // Leaves the process tree's index first.
    ~CTermServer() override;
    CTermServer(const CTermServer&) = delete;
    CTermServer& operator=(const CTermServer&) = delete;

    // Full or reduced form by g_bTreeReduced; on loading, the fields of the
    // version in g_nTreeVersion.
    void Serialize(CArchive& ar) override;
    // The smallest record of the form in g_bTreeReduced in any version,
    // object tag included.
    static qint64 MinRecordBytes();

    // The first camera of that channel, or null.
    CTermCamera* FindCamera(int channel) const;
    CTermCamera* GetLastCamera() const;
    // A camera other than exclude has that name; FALSE for a null exclude.
    bool HasCameraName(const CTermCamera* exclude, const QString& name) const;
    bool HasChannel(const IVideoChannel* channel) const;
    bool HasVideoStream(const IVideoStream* stream) const;
    // A camera has a channel whose link state is 1.
    bool HasOpenChannel() const;
    // Groups from the outermost inwards and the server, joined by ":".
    QString GetFullName() const;
    // CVideoChannel::SetLocalRecord (set, bit, TRUE) on every camera with a channel.
    void SetAllLocalRecord(int set, int bit);

    int32_t m_nId = 0;
    QString m_strName;
    int32_t m_nChannels = 0;
    uint16_t m_wPort = 0;
    int32_t m_bDomain = 0; // m_strAddress is a name to resolve at a name server
    QString m_strAddress;
    QString m_strUser;
    QString m_strPassword;
    CTermData* m_pParent = nullptr; // set by CRecGroup::LinkParents
    int32_t m_nAlarmInputs = 0;
    int32_t m_nDeviceParam = 1; // answered by the parameter query, not stored

    // Alarm box.
    int32_t m_bAlarmBox = 0;
    int32_t m_nBoxProtocol = 0;
    int32_t m_nBoxPortType = 0; // 0 RS485, 1 RS232
    int32_t m_nBoxAddress = 0;
    int32_t m_nBoxBaud = 9600;
    uint8_t m_byBoxDataBits = 8;
    uint8_t m_byBoxStopBits = 1;
    uint8_t m_byBoxParity = 0;
    uint8_t m_byBoxFlowControl = 0;
    int32_t m_nBoxPollSecs = 2;
    int32_t m_nBoxAlarmSecs = 10;
    ALARMBOX_INPUT m_boxInputs[kInputs];

    QString m_strInputName[kInputs];
    QString m_strDeviceText;
    QString m_strMac;
    uint16_t m_wDataPort = 0;
    int32_t m_nKind = kVideoServer;
    QString m_strUrl;
    std::vector<std::unique_ptr<CTermCamera>> m_listCameras;
    // Run time, not stored; of the process tree it changes only under
    // CRecGroup::TreeLock(). Declared after the cameras so that the poller,
    // which reads them, is stopped and deleted before they are.
    std::unique_ptr<IServerControl> m_pBoxControl;

private:
    void SerializeReduced(CArchive& ar);
    void SerializeFull(CArchive& ar, uint32_t version);
    void TransferConnection(CArchive& ar);
    void TransferAlarmBox(CArchive& ar);
    void TransferDeviceData(CArchive& ar, uint32_t version);
};
