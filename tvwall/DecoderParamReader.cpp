/*
 * Reads a connected decoder's settings through its handle and copies them into the model object.
 * The network parameters are required: without them Read shows a notice and stops. The other
 * blocks are optional, and a failed one leaves the model's earlier values, except the output
 * layout, which is then generated from the channel count. TakeNetParam serves callers that already
 * hold a network block.
 */
#include "tvwall/DecoderParamReader.h"

#include "common/TextCodec.h"
#include "platform/marrowel/Marrowel.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/TermDecoder.h"

#include <algorithm>

namespace {

constexpr unsigned kReadFailedText = 637; // "获取参数失败!"
constexpr int kDeviceTextChars = 31;
constexpr int kMaxAlarmLinkColumns = 8;

template <size_t N> QString FieldText(const char (&field)[N], int limit = int(N))
{
    // The smaller of limit and array size is used, so a limit larger than the field cannot read
    // past its end.
    return TextCodec::DecodeField(field, std::min(limit, int(N)));
}

} // namespace

void DecoderParamReader::CopyNetParam(const DECODER_NET_PARAM& net, CTermDecoder& decoder)
{
    decoder.m_nVideoStandard = net.byVideoStandard;
    decoder.m_nLanguage = net.byLanguage;
    decoder.m_nSerialProtocol = net.bySerialProtocol;
    decoder.m_nSerialAddress = net.bySerialAddress;
    decoder.m_nBaudRate = net.nBaudRate;
    decoder.m_strAddress = FieldText(net.szAddress);
    decoder.m_strSubnetMask = FieldText(net.szSubnetMask);
    decoder.m_strGateway = FieldText(net.szGateway);
    decoder.m_strDns = FieldText(net.szDns);
    decoder.m_strDdnsAddress = FieldText(net.szDdnsAddress);
    decoder.m_nDdnsPort = net.wDdnsPort;
    // Sets only the MAC text; the raw bytes are stored separately by TakeNetParam.
    decoder.m_strMac = CTermDecoder::FormatMac(net.byMac);
}

void DecoderParamReader::CopyDeviceInfo(const DECODER_DEVICE_INFO& info, CTermDecoder& decoder)
{
    decoder.m_strDeviceText = FieldText(info.szDeviceText, kDeviceTextChars);
    decoder.m_nDecodingCapacity = info.nDecodingCapacity;
    decoder.m_nDeviceValue2 = info.nValue2;
    // Counts reported by the device are bounded before they are stored, so a negative or too large
    // one never reaches the model.
    decoder.m_nDisplayOutputs = std::clamp(info.nDisplayOutputs, 0, CTermDecoder::kMaxOutputs);
    decoder.m_nDeviceValue4 = info.nValue4;
    decoder.m_wCountA = info.wCountA;
    decoder.m_wAlarmLinkColumns = std::min<uint16_t>(info.wAlarmLinkColumns, kMaxAlarmLinkColumns);
    // std::copy does not check the destination, so the model's arrays must be at least as long as
    // the device's fields.
    std::copy(std::begin(info.byChannelCapability), std::end(info.byChannelCapability),
              decoder.m_byChannelCapability.begin());
    std::copy(std::begin(info.nAllowedSplits), std::end(info.nAllowedSplits), decoder.m_nAllowedSplits.begin());
}

void DecoderParamReader::CopyLayout(const DECODER_OUTPUT_LAYOUT& layout, CTermDecoder& decoder)
{
    decoder.m_nChannelCount = std::clamp(layout.nChannels, 0, CTermDecoder::kMaxChannels);
    decoder.m_nOutputCount = std::clamp(layout.nOutputs, 0, CTermDecoder::kMaxOutputs);
    std::copy(std::begin(layout.byResolution), std::end(layout.byResolution), decoder.m_byChannelResolution.begin());
    // Copies every output slot, not just the first m_nOutputCount.
    for (int i = 0; i < CTermDecoder::kMaxOutputs; ++i) {
        decoder.m_layouts[size_t(i)].nSplit = layout.outputs[i].nSplit;
        std::copy(std::begin(layout.outputs[i].byPaneMap), std::end(layout.outputs[i].byPaneMap),
                  decoder.m_layouts[size_t(i)].byPaneMap.begin());
    }
}

void DecoderParamReader::GenerateLayout(CTermDecoder& decoder, int channels)
{
    decoder.m_nChannelCount = std::clamp(channels, 0, CTermDecoder::kMaxChannels);
    // Marks the layout as made up here and not read from the device.
    decoder.m_bLayoutGenerated = 1;
    int split = 0;
    if (channels == 1 || channels == 4) {
        split = channels;
        decoder.m_nOutputCount = 1;
    } else if (channels > 4) {
        split = 4;
        // Rounds up, so a partly filled group of four still gets an output: 8 channels need (8 +
        // 3) / 4 = 2 outputs, 9 need 3, within the limit of kMaxOutputs.
        decoder.m_nOutputCount = std::min((decoder.m_nChannelCount + 3) / 4, CTermDecoder::kMaxOutputs);
    }
    for (int i = 0; i < decoder.m_nOutputCount && i < CTermDecoder::kMaxOutputs; ++i) {
        CTermDecoder::OutputLayout& layout = decoder.m_layouts[size_t(i)];
        layout.nSplit = split;
        // Zero-based channel numbers run on across the outputs: with split 4, output 0 shows 0 to
        // 3 and output 1 shows 4 to 7. Panes beyond the split are not touched.
        for (int k = 0; k < split; ++k)
            layout.byPaneMap[size_t(k)] = uint8_t(i * split + k);
    }
}

void DecoderParamReader::TakeNetParam(const DECODER_NET_PARAM& net, CTermDecoder& decoder)
{
    CopyNetParam(net, decoder);
    decoder.SetMacBytes(net.byMac);
}

bool DecoderParamReader::Read(int handle, CTermDecoder& decoder)
{
    DECODER_NET_PARAM net{};
    // Nothing has been copied yet at this point, so a failure leaves the decoder unchanged.
    if (!MarrowelGetNetParam(handle, &net)) {
        DecoderNotice::Show(kReadFailedText);
        return false;
    }
    CopyNetParam(net, decoder);
    DECODER_RESTART_PLAN restart{};
    // From here on a failed call is skipped without a notice, and Read still returns true.
    if (MarrowelGetRestartPlan(handle, &restart)) {
        decoder.m_bTimedRestart = restart.bTimedRestart;
        decoder.m_nRestartInterval = restart.nIntervalHours;
    }
    DECODER_SERIAL_PARAM serial{};
    if (MarrowelGetSerialParam(handle, &serial)) {
        decoder.m_nStopBits = serial.byStopBits;
        decoder.m_nDataBits = serial.byDataBits;
        decoder.m_nParity = serial.byParity;
    }
    DECODER_DEVICE_INFO info{};
    if (MarrowelGetDeviceInfo(handle, &info))
        CopyDeviceInfo(info, decoder);
    DECODER_OUTPUT_LAYOUT layout{};
    if (MarrowelGetOutputLayout(handle, &layout))
        CopyLayout(layout, decoder);
    else
        GenerateLayout(decoder, MarrowelGetChannelCount(handle));
    // Keep this after all the copying, so that it works from the new counts and layout.
    decoder.RebuildLists();
    return true;
}
