#pragma once

#include "platform/marrowel/Marrowel.h"

class CTermDecoder;
struct DECODER_NET_PARAM;

// Fills a decoder from the device over a connected handle: network,
// restart plan, serial and device records, and the output layout (or one
// generated from the channel count when the device has none), then
// rebuilds its channel and output lists. Counts from the device are bounded
// to the 16 channels and outputs the model holds.
namespace DecoderParamReader {

// The model fields of each record (counts bounded as above).
void CopyNetParam(const DECODER_NET_PARAM& net, CTermDecoder& decoder);
void CopyDeviceInfo(const DECODER_DEVICE_INFO& info, CTermDecoder& decoder);
void CopyLayout(const DECODER_OUTPUT_LAYOUT& layout, CTermDecoder& decoder);

// False, after notice 637, when the network record cannot be read.
bool Read(int handle, CTermDecoder& decoder);
// The network record as the name and network dialog takes it: the fields
// of Read and the raw MAC bytes.
void TakeNetParam(const DECODER_NET_PARAM& net, CTermDecoder& decoder);
// The layout of a decoder without layout support: four panes per output.
void GenerateLayout(CTermDecoder& decoder, int channels);

} // namespace DecoderParamReader
