#pragma once

#include "platform/marrowel/Marrowel.h"

class CTermDecoder;

// The records of the decoder as the parameter dialog last read them. A
// write sends each back as read, with only the fields the dialog shows
// replaced, so that bytes it does not know survive.
struct DecoderStaging {
    DECODER_NET_PARAM net{};
    DECODER_RESTART_PLAN restart{};
    DECODER_SERIAL_PARAM serial{};
    DECODER_TITLE_FLAGS titles{};
};

// The parameter dialog's reads and writes of a whole decoder over a
// connected handle.
namespace DecoderParamTransfer {

// Device information, output layout (then the channel and output lists are
// rebuilt), network, restart plan (off, 12 hours when it cannot be read),
// serial record (its address wins over the network record's), title flags
// and the display records of the reported outputs (at most 16). A failed
// read leaves the model's values. False when the network record failed.
bool ReadAll(int handle, CTermDecoder& decoder, DecoderStaging& staging);

// Writes layout (66), serial (25), network (6), restart plan (34) and
// title flags (70) from the model, stops the channels the layout no longer
// shows, rebuilds the lists and has the decoder store its parameters (16).
// Every write is tried; the SDK operation number of the first that failed,
// 0 when all succeeded.
int WriteAll(int handle, CTermDecoder& decoder, DecoderStaging& staging);

// The display records of outputs 0 to the display output count - 1 into
// the model; false when any of them failed (the others are still read).
bool ReadDisplays(int handle, CTermDecoder& decoder);

} // namespace DecoderParamTransfer
