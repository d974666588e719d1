#pragma once

#include "common/Object.h"
#include "platform/marrowel/Marrowel.h"

#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CTermDecChan;
class CTermDecVOut;
class QObject;

// One hardware decoder box of the TV wall: its settings as read from the
// device, its decoding channels and video outputs, and the connection the
// live wall's windows share. Interface thread only, no lock; the library's
// connection news arrive as messages posted to the notify window, which
// passes them to OnConnectState. Deleting a decoder stops its channels and
// closes its connection.
class CTermDecoder : public CObject {
    DECLARE_SERIAL(CTermDecoder)

public:
    static constexpr int kMaxChannels = 16;
    static constexpr int kMaxOutputs = 16;
    enum State { kClosed = 0, kConnecting = 1, kConnected = 2, kFailed = 3 };
    struct OutputLayout {
        int32_t nSplit = 4;
        std::array<uint8_t, 16> byPaneMap;
        OutputLayout() { byPaneMap.fill(MARROWEL_EMPTY_PANE); }
    };

    CTermDecoder();
    ~CTermDecoder() override;
    CTermDecoder(const CTermDecoder&) = delete;
    CTermDecoder& operator=(const CTermDecoder&) = delete;

    // The decoder record of decoder.cfg; loading sets the owners of the
    // channels and outputs read.
    void Serialize(CArchive& ar) override;

    // "%02X-%02X-%02X-%02X-%02X-%02X".
    static QString FormatMac(const uint8_t* mac);
    // The MAC text and raw bytes (first four as one int, last two as a WORD).
    void SetMacBytes(const uint8_t* mac);
    // The state a window gives the decoder for the connection message's
    // wParam (1 -> 2, 2 -> 3, 3 -> 0); -1 for other values.
    static int StateFromMessage(intptr_t wParam);

    void RebuildLists();
    void RebuildChannels(int count);
    void RebuildOutputs(int count);
    // Stops the decoding channels that the stored layout no longer shows or
    // whose resolution code is 0.
    void StopChannelsOutsideLayout();

    // Opens the connection for the window, or closes the window's own one.
    // While another window's connection is open, an open request uses that
    // one (one connection per decoder).
    void Connect(bool open, QObject* window);
    void OnConnectState(int state);
    void ShowStateOnWindows();
    // Restarts what the channels were doing when connected; sends idle
    // channels a stop.
    void RestoreChannels();
    // The status line of every wall pane that shows the channel.
    void SetChannelStatus(int channel, const QString& text);
    CTermDecChan* Channel(int index) const;

    std::vector<std::unique_ptr<CTermDecChan>> m_listChannels;
    std::vector<std::unique_ptr<CTermDecVOut>> m_listOutputs;
    QPointer<QObject> m_pNotifyWnd;
    int32_t m_bLayoutGenerated = 0;
    QString m_strName;
    QString m_strAddress;
    QString m_strSubnetMask;
    int32_t m_nPort = 3000;
    QString m_strSearchText;
    int32_t m_nSecondPort = 2000;
    int32_t m_nThirdPort = 3000;
    QString m_strGateway;
    int32_t m_nSearchValue = 0;
    int32_t m_nReserved1 = 0;
    int32_t m_nReserved2 = 0;
    QString m_strUser;
    QString m_strPassword; // clear in memory, protected in the file
    int32_t m_nHandle = -1;
    int32_t m_nState = kClosed;
    int32_t m_nVideoStandard = 1;
    int32_t m_nLanguage = 1;
    int32_t m_nSerialProtocol = 1;
    int32_t m_nSerialAddress = 1;
    int32_t m_nBaudRate = 4800;
    int32_t m_nStopBits = 0;
    int32_t m_nDataBits = 1;
    int32_t m_nParity = 1;
    QString m_strDns;
    QString m_strDdnsAddress;
    int32_t m_nDdnsPort = 3000;
    QString m_strMac;
    int32_t m_nMacHigh = 0;  // first four MAC bytes
    uint16_t m_wMacLow = 0;  // last two
    int32_t m_bTimedRestart = 0;
    int32_t m_nRestartInterval = 12;
    QString m_strDeviceText;
    int32_t m_nDecodingCapacity = 1;
    int32_t m_nDeviceValue2 = 0;
    int32_t m_nDisplayOutputs = 0;
    int32_t m_nDeviceValue4 = 0;
    uint16_t m_wCountA = 0;
    uint16_t m_wAlarmLinkColumns = 0;
    std::array<uint8_t, kMaxChannels> m_byChannelCapability{};
    std::array<int32_t, kMaxOutputs> m_nAllowedSplits;
    int32_t m_nChannelCount = 0;
    std::array<uint8_t, kMaxChannels> m_byChannelResolution{};
    int32_t m_nOutputCount = 0;
    std::array<OutputLayout, kMaxOutputs> m_layouts;
    std::array<uint8_t, kMaxOutputs> m_byTitleFlags;
    std::array<DECODER_DISPLAY_PARAM, kMaxOutputs> m_display{};

private:
    void TransferSettings(CArchive& ar);
    void TransferLayouts(CArchive& ar);
    void SetOutputFields(CTermDecVOut& output, int index, bool rebuild) const;
    // The state on the run-mode windows other than the one closing.
    void ShowStateToOthers(const QObject* closing);
};
