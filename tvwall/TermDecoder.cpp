/*
 * Holds a decoder's settings, its channel and output objects and its one library connection.
 * Settings and layout tables are the source; the rebuild methods copy them into the objects,
 * reusing those that exist. Connect only starts a connection: the result arrives later through
 * OnConnectState, which updates the windows and then restarts the channels. Windows share the
 * handle, but only the one registered for notification can close it. Channels outside a new layout
 * have to be stopped before the outputs are rebuilt, because the outputs still hold the old pane
 * maps.
 */
#include "tvwall/TermDecoder.h"

#include "common/Archive.h"
#include "common/Lang.h"
#include "common/OwnedListFormat.h"
#include "common/TextCodec.h"
#include "model/TreeArchiveFormat.h"
#include "tvwall/DecoderPassword.h"
#include "tvwall/IDecoderOutputWindow.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecVOut.h"

#include <QObject>
#include <cstring>

IMPLEMENT_SERIAL(CTermDecoder, 0)

namespace {

constexpr unsigned kChannelNameText = 515; // "通道%d"
constexpr unsigned kOutputNameText = 707;  // "输出"
constexpr uint32_t kConnectMessage = 0x541;

template <typename T, size_t N> void TransferEach(CArchive& ar, std::array<T, N>& values)
{
    for (T& value : values)
        Transfer(ar, value);
}

} // namespace

CTermDecoder::CTermDecoder()
{
    m_nAllowedSplits.fill(-1);
    m_byTitleFlags.fill(1);
}

// Members are destroyed only after this body has run, so the channel list is emptied by hand ahead
// of the close.
CTermDecoder::~CTermDecoder()
{
    m_listChannels.clear(); // they stop decoding through this decoder's handle
    if (m_nHandle != -1)
        MarrowelClose(m_nHandle);
}

void CTermDecoder::SetMacBytes(const uint8_t* mac)
{
    m_strMac = FormatMac(mac);
    // Both copies keep the bytes in memory order and read six bytes from mac. On a little-endian
    // machine 01-02-03-04-05-06 gives 0x04030201 and 0x0605.
    std::memcpy(&m_nMacHigh, mac, sizeof m_nMacHigh);
    std::memcpy(&m_wMacLow, mac + sizeof m_nMacHigh, sizeof m_wMacLow);
}

QString CTermDecoder::FormatMac(const uint8_t* mac)
{
    return QString::asprintf("%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

int CTermDecoder::StateFromMessage(intptr_t wParam)
{
    switch (wParam) {
    case MARROWEL_STATE_CONNECTED:
        return kConnected;
    case MARROWEL_STATE_FAILED:
        return kFailed;
    case MARROWEL_STATE_CLOSED:
        return kClosed;
    default:
        return -1;
    }
}

void CTermDecoder::Serialize(CArchive& ar)
{
    TransferSettings(ar);
    TransferLayouts(ar);
    OwnedListFormat::Transfer(ar, m_listChannels);
    OwnedListFormat::Transfer(ar, m_listOutputs);
    if (ar.IsLoading()) {
        // Channels and outputs reach the handle and each other through the owner, so it has to be
        // set before a loaded decoder is used.
        for (auto& channel : m_listChannels)
            channel->m_pOwner = this;
        for (auto& output : m_listOutputs)
            output->m_pOwner = this;
    }
}

void CTermDecoder::TransferSettings(CArchive& ar)
{
    Transfer(ar, m_strName);
    Transfer(ar, m_strAddress);
    Transfer(ar, m_strSubnetMask);
    Transfer(ar, m_nPort);
    Transfer(ar, m_nSearchValue);
    Transfer(ar, m_nReserved1);
    Transfer(ar, m_nReserved2);
    Transfer(ar, m_strUser);
    // The two directions are written out because the archived text differs from the member;
    // storing must leave m_strPassword as it is, since Connect encodes it directly.
    if (ar.IsStoring()) {
        ar << DecoderPassword::Protect(m_strPassword);
    } else {
        QString stored;
        ar >> stored;
        m_strPassword = DecoderPassword::Unprotect(stored);
    }
    for (int32_t* value : {&m_nVideoStandard, &m_nLanguage, &m_nSerialProtocol, &m_nSerialAddress, &m_nBaudRate,
                           &m_nStopBits, &m_nDataBits, &m_nParity})
        Transfer(ar, *value);
    Transfer(ar, m_strDns);
    Transfer(ar, m_strDdnsAddress);
    Transfer(ar, m_nDdnsPort);
    Transfer(ar, m_strMac);
    Transfer(ar, m_bTimedRestart);
    Transfer(ar, m_nRestartInterval);
    Transfer(ar, m_strSearchText);
    Transfer(ar, m_nSecondPort);
    Transfer(ar, m_nThirdPort);
    Transfer(ar, m_strGateway);
    Transfer(ar, m_strDeviceText);
    Transfer(ar, m_nDecodingCapacity);
    Transfer(ar, m_nDeviceValue2);
    Transfer(ar, m_nDisplayOutputs);
    Transfer(ar, m_nDeviceValue4);
    Transfer(ar, m_wCountA);
    Transfer(ar, m_wAlarmLinkColumns);
}

void CTermDecoder::TransferLayouts(CArchive& ar)
{
    // All 16 entries are written whatever the channel count, which keeps the record's shape fixed.
    // The allowed splits belong to outputs but travel in this loop, which works because both
    // maxima are 16.
    for (int i = 0; i < kMaxChannels; ++i) {
        Transfer(ar, m_byChannelCapability[i]);
        Transfer(ar, m_nAllowedSplits[i]);
        Transfer(ar, m_byChannelResolution[i]);
    }
    Transfer(ar, m_nChannelCount);
    Transfer(ar, m_nOutputCount);
    Transfer(ar, m_bLayoutGenerated);
    for (int j = 0; j < kMaxOutputs; ++j) {
        Transfer(ar, m_layouts[j].nSplit);
        TransferEach(ar, m_layouts[j].byPaneMap);
        Transfer(ar, m_byTitleFlags[j]);
    }
}

void CTermDecoder::RebuildLists()
{
    RebuildChannels(m_nChannelCount);
    RebuildOutputs(m_nOutputCount);
}

void CTermDecoder::RebuildChannels(int count)
{
    // The list only grows: existing channels are refreshed in place and keep their camera and
    // running state. A count of 20 stops at 16, and a count of 4 with six channels leaves the last
    // two untouched.
    for (int i = 0; i < count && i < kMaxChannels; ++i) {
        if (size_t(i) >= m_listChannels.size())
            m_listChannels.push_back(std::make_unique<CTermDecChan>());
        CTermDecChan& channel = *m_listChannels[size_t(i)];
        channel.m_pOwner = this;
        channel.m_nIndex = i;
        channel.m_nResolution = m_byChannelResolution[i];
        channel.m_nCapability = m_byChannelCapability[i];
        // The index counts from 0 and the shown name from 1, so index 0 is named 通道1.
        channel.m_strName = FormatLangString(kChannelNameText, i + 1);
    }
}

void CTermDecoder::SetOutputFields(CTermDecVOut& output, int index, bool rebuild) const
{
    output.m_nSplit = m_layouts[index].nSplit;
    output.m_byPaneMap = m_layouts[index].byPaneMap;
    // The whole resolution table is copied because it is indexed by channel, and a pane may name a
    // channel with a different number from the output's.
    output.m_byResolution = m_byChannelResolution;
    if (rebuild)
        output.m_nAllowedSplits = m_nAllowedSplits[index];
}

void CTermDecoder::RebuildOutputs(int count)
{
    // Taken before the loop, since the first push_back would change the answer. A first build
    // names output 0 "输出1" and leaves its allowed splits at the default; a later one names it "输出
    // 1" and copies them from the table.
    const bool fresh = m_listOutputs.empty();
    for (int i = 0; i < count && i < kMaxOutputs; ++i) {
        if (size_t(i) >= m_listOutputs.size())
            m_listOutputs.push_back(std::make_unique<CTermDecVOut>());
        CTermDecVOut& output = *m_listOutputs[size_t(i)];
        output.m_pOwner = this;
        output.m_nOutput = i;
        SetOutputFields(output, i, !fresh);
        const QString number = QString::number(i + 1);
        output.m_strName = GetLangString(kOutputNameText) + (fresh ? number : QLatin1Char(' ') + number);
    }
}

// Compares each output's own pane map, still the old one, with the new map in m_layouts. After
// RebuildOutputs both would be equal and an emptied pane could no longer be noticed.
void CTermDecoder::StopChannelsOutsideLayout()
{
    for (size_t i = 0; i < m_listOutputs.size(); ++i) {
        const CTermDecVOut& output = *m_listOutputs[i];
        for (int k = 0; k < output.m_nSplit && k < 16; ++k) {
            const int c = output.m_byPaneMap[size_t(k)];
            // Larger values would index past the 16-entry resolution table.
            if (c > 15)
                continue;
            // If pane 2 held channel 5 and its new entry is empty, channel 5 counts as dropped and
            // is stopped if it is decoding.
            const bool dropped = i < size_t(kMaxOutputs) && m_layouts[i].byPaneMap[size_t(k)] == MARROWEL_EMPTY_PANE;
            if (!dropped && m_byChannelResolution[size_t(c)] != 0)
                continue;
            CTermDecChan* channel = Channel(c);
            if (channel && channel->m_bDecoding)
                channel->StartStopDecoding(false, false, false);
        }
    }
}

CTermDecChan* CTermDecoder::Channel(int index) const
{
    // Bounded by the list's real size and not by m_nChannelCount, so pane map bytes can be passed
    // in unchecked and yield null when no such channel exists.
    return index >= 0 && size_t(index) < m_listChannels.size() ? m_listChannels[size_t(index)].get() : nullptr;
}

void CTermDecoder::Connect(bool open, QObject* window)
{
    if (!open) {
        // A window that merely shares the connection leaves it open when it closes. The notify
        // pointer is a QPointer, so it turns null once that window is destroyed.
        if (m_nHandle == -1 || !window || m_pNotifyWnd != window)
            return;
        MarrowelClose(m_nHandle);
        // The handle has to be -1 before the other windows are told, because an open request
        // returns at once while it holds anything else.
        m_nHandle = -1;
        m_nState = kClosed;
        m_pNotifyWnd = nullptr;
        ShowStateToOthers(window); // they reconnect the shared connection
        return;
    }
    if (m_nHandle != -1)
        return; // this window's connection, or the one another window shares
    // An open request without a window keeps the notify window set earlier.
    if (window)
        m_pNotifyWnd = window;
    const QByteArray address = TextCodec::Encode(m_strAddress);
    const QByteArray user = TextCodec::Encode(m_strUser);
    const QByteArray password = TextCodec::Encode(m_strPassword);
    m_nHandle = MarrowelConnect(address.constData(), user.constData(), password.constData(), uint16_t(m_nPort),
                                kConnectMessage, m_pNotifyWnd.data(), 0, 0);
    // A valid handle only means the attempt is under way; the state moves on when the posted
    // message reaches OnConnectState.
    m_nState = m_nHandle != -1 ? kConnecting : kClosed;
}

void CTermDecoder::OnConnectState(int state)
{
    m_nState = state;
    ShowStateOnWindows();
    RestoreChannels();
}

void CTermDecoder::ShowStateOnWindows()
{
    for (const auto& output : m_listOutputs) {
        if (output->m_pRunWnd)
            output->m_pRunWnd->ShowConnectState(m_nState);
    }
}

void CTermDecoder::ShowStateToOthers(const QObject* closing)
{
    for (const auto& output : m_listOutputs) {
        IDecoderOutputWindow* other = output->m_pRunWnd;
        // The interface pointer and the QObject pointer may address different parts of one window,
        // so the cast is needed before comparing them.
        if (other && dynamic_cast<const QObject*>(other) != closing)
            other->ShowConnectState(m_nState);
    }
}

void CTermDecoder::RestoreChannels()
{
    if (m_nState != kConnected)
        return;
    for (const auto& channel : m_listChannels) {
        // The loop flag wins: a channel with both flags set restarts its loop and gets no decoding
        // call.
        if (channel->m_bLoop)
            channel->StartStopLoop(true);
        else
            channel->StartStopDecoding(channel->m_bDecoding != 0, true, false);
    }
}

void CTermDecoder::SetChannelStatus(int channel, const QString& text)
{
    // The stored count and the list can differ in length, so the loop stops at the smaller one.
    for (int i = 0; i < m_nOutputCount && size_t(i) < m_listOutputs.size() && i < kMaxOutputs; ++i) {
        IDecoderOutputWindow* window = m_listOutputs[size_t(i)]->m_pRunWnd;
        if (!window)
            continue;
        const OutputLayout& layout = m_layouts[size_t(i)];
        // Only the first nine panes are looked at, even for a split of 16. A channel shown in
        // several panes gets the text in each.
        for (int k = 0; k < layout.nSplit && k < 16 && k < 9; ++k) {
            if (layout.byPaneMap[size_t(k)] == channel)
                window->SetStatusText(k, text);
        }
    }
}
