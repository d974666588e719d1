/*
 * Moves a decoder's parameters between the device and the CTermDecoder model, one SDK record per
 * call. ReadAll fills the model and keeps the raw network, restart, serial and title records in
 * the caller's DecoderStaging; WriteAll puts the model's fields into that staging and sends it, so
 * it expects the staging of an earlier ReadAll of the same decoder. A record that fails does not
 * stop the ones after it in either direction. The output layout is not staged and is built from
 * the model on each write.
 */
#include "tvwall/DecoderParamTransfer.h"

#include "common/TextCodec.h"
#include "tvwall/DecoderParamReader.h"
#include "tvwall/TermDecoder.h"

#include <algorithm>

namespace {

// The numbers WriteAll returns to name a failed write; none is 0, which leaves 0 free to mean
// success.
enum Operation : int {
    kSetNet = 6,
    kSaveParams = 16,
    kSetSerial = 25,
    kSetRestart = 34,
    kSetLayout = 66,
    kSetTitles = 70,
};

constexpr int kDefaultRestartHours = 12;

template <size_t N> void PutText(char (&field)[N], const QString& text)
{
    TextCodec::EncodeFixed(text, field, int(N));
}

DECODER_OUTPUT_LAYOUT LayoutOf(const CTermDecoder& decoder)
{
    DECODER_OUTPUT_LAYOUT layout{};
    layout.nChannels = decoder.m_nChannelCount;
    std::copy(decoder.m_byChannelResolution.begin(), decoder.m_byChannelResolution.end(), layout.byResolution);
    layout.nOutputs = decoder.m_nOutputCount;
    // All kMaxOutputs entries are copied whatever nOutputs says, so entries past the count carry
    // the model's values rather than zeros.
    for (int i = 0; i < CTermDecoder::kMaxOutputs; ++i) {
        layout.outputs[i].nSplit = decoder.m_layouts[size_t(i)].nSplit;
        std::copy(decoder.m_layouts[size_t(i)].byPaneMap.begin(), decoder.m_layouts[size_t(i)].byPaneMap.end(),
                  layout.outputs[i].byPaneMap);
    }
    return layout;
}

// Replaces only the fields below; whatever else the staged record holds goes back to the device as
// it was read.
void PutNet(const CTermDecoder& decoder, DECODER_NET_PARAM& net)
{
    net.byVideoStandard = uint8_t(decoder.m_nVideoStandard);
    net.byLanguage = uint8_t(decoder.m_nLanguage);
    net.bySerialProtocol = uint8_t(decoder.m_nSerialProtocol);
    net.bySerialAddress = uint8_t(decoder.m_nSerialAddress);
    net.nBaudRate = decoder.m_nBaudRate;
    PutText(net.szAddress, decoder.m_strAddress);
    PutText(net.szSubnetMask, decoder.m_strSubnetMask);
    PutText(net.szGateway, decoder.m_strGateway);
    PutText(net.szDns, decoder.m_strDns);
    PutText(net.szDdnsAddress, decoder.m_strDdnsAddress);
    net.wDdnsPort = uint16_t(decoder.m_nDdnsPort);
}

} // namespace

bool DecoderParamTransfer::ReadDisplays(int handle, CTermDecoder& decoder)
{
    bool allRead = true;
    const int outputs = std::clamp(decoder.m_nDisplayOutputs, 0, CTermDecoder::kMaxOutputs);
    for (int i = 0; i < outputs; ++i) {
        // Read into a local first, so a failed call cannot leave a half-written record in the
        // model.
        DECODER_DISPLAY_PARAM display{};
        if (MarrowelGetDisplayParam(handle, i, &display))
            decoder.m_display[size_t(i)] = display;
        else
            allRead = false;
    }
    return allRead;
}

bool DecoderParamTransfer::ReadAll(int handle, CTermDecoder& decoder, DecoderStaging& staging)
{
    DECODER_DEVICE_INFO info{};
    if (MarrowelGetDeviceInfo(handle, &info))
        DecoderParamReader::CopyDeviceInfo(info, decoder);
    DECODER_OUTPUT_LAYOUT layout{};
    if (MarrowelGetOutputLayout(handle, &layout))
        DecoderParamReader::CopyLayout(layout, decoder);
    decoder.RebuildLists();

    // Cleared before the call, so that a failed read cannot leave an earlier decoder's record for
    // WriteAll to send.
    staging.net = {};
    const bool netRead = MarrowelGetNetParam(handle, &staging.net) != 0;
    if (netRead)
        DecoderParamReader::CopyNetParam(staging.net, decoder);
    staging.restart = {};
    if (MarrowelGetRestartPlan(handle, &staging.restart)) {
        decoder.m_bTimedRestart = staging.restart.bTimedRestart;
        decoder.m_nRestartInterval = staging.restart.nIntervalHours;
    } else {
        decoder.m_bTimedRestart = 0;
        decoder.m_nRestartInterval = kDefaultRestartHours;
    }
    // Must stay after the network copy, so that this record's address is the one left in
    // m_nSerialAddress.
    staging.serial = {};
    if (MarrowelGetSerialParam(handle, &staging.serial)) {
        decoder.m_nDataBits = staging.serial.byDataBits;
        decoder.m_nStopBits = staging.serial.byStopBits;
        decoder.m_nParity = staging.serial.byParity;
        decoder.m_nSerialAddress = staging.serial.bySerialAddress;
    }
    staging.titles = {};
    if (MarrowelGetTitleFlags(handle, &staging.titles))
        std::copy(std::begin(staging.titles.byShowTitles), std::end(staging.titles.byShowTitles),
                  decoder.m_byTitleFlags.begin());
    ReadDisplays(handle, decoder);
    return netRead;
}

int DecoderParamTransfer::WriteAll(int handle, CTermDecoder& decoder, DecoderStaging& staging)
{
    int firstFailure = 0;
    // The SDK call is an argument and has already run when this body starts, so an earlier failure
    // skips no write. If serial (25) and network (6) both fail, 25 is kept.
    const auto check = [&firstFailure](int ok, int operation) {
        if (!ok && !firstFailure)
            firstFailure = operation;
    };
    const DECODER_OUTPUT_LAYOUT layout = LayoutOf(decoder);
    check(MarrowelSetOutputLayout(handle, &layout), kSetLayout);

    staging.serial.byDataBits = uint8_t(decoder.m_nDataBits);
    staging.serial.byStopBits = uint8_t(decoder.m_nStopBits);
    staging.serial.byParity = uint8_t(decoder.m_nParity);
    staging.serial.bySerialAddress = uint8_t(decoder.m_nSerialAddress);
    check(MarrowelSetSerialParam(handle, &staging.serial), kSetSerial);

    PutNet(decoder, staging.net);
    check(MarrowelSetNetParam(handle, &staging.net), kSetNet);

    staging.restart = {};
    staging.restart.bTimedRestart = decoder.m_bTimedRestart;
    staging.restart.nIntervalHours = decoder.m_nRestartInterval;
    check(MarrowelSetRestartPlan(handle, &staging.restart), kSetRestart);

    std::copy(decoder.m_byTitleFlags.begin(), decoder.m_byTitleFlags.end(), staging.titles.byShowTitles);
    check(MarrowelSetTitleFlags(handle, &staging.titles), kSetTitles);

    decoder.StopChannelsOutsideLayout();
    decoder.RebuildLists();
    // Comes last so that the device stores the records sent above; it is asked to even when one of
    // them failed.
    check(MarrowelSaveParams(handle), kSaveParams);
    return firstFailure;
}
