/*
 * Turns handle-based C calls into operations on simulated decoders. Connecting looks a decoder up
 * by address and port, stores a connection under a new handle and starts it; later calls go from
 * handle to connection to decoder and return a failure value when a step yields nothing. Small
 * templates share the checks of the record calls: connection, record pointer, told write failures
 * and support for newer records. Uploads need no handle and run as jobs. Connections, jobs and
 * their common timer thread live in one static object.
 */
#include "platform/marrowel/Marrowel.h"

#include "common/TextCodec.h"
#include "common/AutoResetEvent.h"
#include "platform/marrowel/MarrowelConnection.h"
#include "platform/marrowel/MarrowelJobs.h"
#include "platform/ravelink/RavelinkHandleTable.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SimTimerThread.h"

#include <cstring>

namespace {

// Members are destroyed in reverse order, so the thread ends while the connections and jobs its
// work may use still exist.
struct Library {
    CRavelinkHandleTable<CMarrowelConnection> connections;
    CMarrowelJobs jobs;
    CSimTimerThread thread; // last: stopped first
};

Library& Lib() {
    static Library library;
    return library;
}

QString Text(const char* text) {
    return text ? TextCodec::Decode(QByteArray(text)) : QString();
}

// Channel -1 marks a call that concerns the whole decoder or an output rather than one decoding
// channel.
void Log(const CSimDecoder& decoder, const char* function, int channel, QList<int> values = {},
         QByteArray data = {}) {
    CSimSite::Instance().Log({QLatin1String(function), decoder.Name(), channel, std::move(values), std::move(data)});
}

// The decoder of a connected handle, else null.
std::shared_ptr<CSimDecoder> DecoderOf(int handle) {
    std::shared_ptr<CMarrowelConnection> connection = Lib().connections.Find(handle);
    return connection ? connection->Decoder() : nullptr;
}

// Runs op on the decoder of a connected handle with a record pointer; 0
// without connection or record.
template <typename Record, typename Op> int WithRecord(int handle, Record* record, Op op) {
    // Holding the shared pointer keeps the decoder alive during op, even if the handle is closed
    // meanwhile.
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder || !record)
        return 0;
    return op(*decoder) ? 1 : 0;
}

// WithRecord for a write of that SDK function; 0 while the decoder is told
// to fail it.
template <typename Record, typename Op> int WriteRecord(int handle, const char* function, Record* record, Op op) {
    // The told failure is asked first, so a refused write runs nothing of op: no log entry and no
    // change to the decoder.
    return WithRecord(handle, record, [&](CSimDecoder& decoder) { return !decoder.WriteFails(function) && op(decoder); });
}

// WithRecord for the newer alarm records, which older decoders lack.
template <typename Record, typename Op> int WithNewerRecord(int handle, Record* record, Op op) {
    return WithRecord(handle, record, [&](CSimDecoder& decoder) { return decoder.Config().alarmEx && op(decoder); });
}

// Copies the record's memory as it lies, 96 bytes for a DECODER_NET_PARAM, so the log entry does
// not depend on the caller's record.
template <typename Record> QByteArray Bytes(const Record& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof record));
}

} // namespace

int MarrowelConnect(const char* address, const char* user, const char* password, uint16_t port, uint32_t message,
                    QObject* window, int, int) {
    CSimSite& site = CSimSite::Instance();
    site.EnsureLoaded();
    std::shared_ptr<CSimDecoder> decoder = site.FindDecoder(Text(address), port);
    // Finding no decoder is not a refusal: the connection is made with a null decoder and the
    // caller still gets a handle. Only a decoder that refuses connects gives -1, before a handle
    // or log entry exists.
    if (decoder && decoder->RefusesConnects())
        return -1;
    Library& lib = Lib();
    auto connection = std::make_shared<CMarrowelConnection>(decoder, window, message, lib.thread);
    const int handle = lib.connections.NewHandle();
    // Stored and logged before Start, so the handle can be found and the log entry stands ahead of
    // whatever starting sets off.
    lib.connections.Insert(handle, connection);
    site.Log({QStringLiteral("MarrowelConnect"), decoder ? decoder->Name() : Text(address), -1, {port, handle}, {}});
    connection->Start(Text(user), Text(password));
    return handle;
}

void MarrowelClose(int handle) {
    // Take removes the handle as it hands over the connection, so a second close finds nothing and
    // does nothing.
    if (std::shared_ptr<CMarrowelConnection> connection = Lib().connections.Take(handle))
        connection->Close();
}

// The record is filled before the told read failure is checked, so a result of 0 can come with a
// filled record.
int MarrowelGetNetParam(int handle, DECODER_NET_PARAM* record) {
    return WithRecord(handle, record, [&](CSimDecoder& decoder) {
        *record = decoder.NetParam();
        return !decoder.ParamReadsFail();
    });
}

int MarrowelSetNetParam(int handle, const DECODER_NET_PARAM* record) {
    return WriteRecord(handle, "MarrowelSetNetParam", record, [&](CSimDecoder& decoder) {
        Log(decoder, "MarrowelSetNetParam", -1, {}, Bytes(*record));
        decoder.SetNetParam(*record);
        return true;
    });
}

int MarrowelGetSerialParam(int handle, DECODER_SERIAL_PARAM* record) {
    // The comma runs the assignment and then yields true, so only a missing connection or record
    // gives 0.
    return WithRecord(handle, record, [&](CSimDecoder& decoder) { return *record = decoder.SerialParam(), true; });
}

int MarrowelSetSerialParam(int handle, const DECODER_SERIAL_PARAM* record) {
    return WriteRecord(handle, "MarrowelSetSerialParam", record,
                       [&](CSimDecoder& decoder) { return decoder.SetSerialParam(*record), true; });
}

int MarrowelGetRestartPlan(int handle, DECODER_RESTART_PLAN* record) {
    return WithRecord(handle, record, [&](CSimDecoder& decoder) { return *record = decoder.RestartPlan(), true; });
}

int MarrowelSetRestartPlan(int handle, const DECODER_RESTART_PLAN* record) {
    return WriteRecord(handle, "MarrowelSetRestartPlan", record,
                       [&](CSimDecoder& decoder) { return decoder.SetRestartPlan(*record), true; });
}

int MarrowelSetOutputLayout(int handle, const DECODER_OUTPUT_LAYOUT* record) {
    return WriteRecord(handle, "MarrowelSetOutputLayout", record,
                       [&](CSimDecoder& decoder) { return decoder.SetOutputLayout(*record); });
}

int MarrowelGetOutputLayout(int handle, DECODER_OUTPUT_LAYOUT* record) {
    return WithRecord(handle, record, [&](CSimDecoder& decoder) { return decoder.OutputLayout(*record); });
}

int MarrowelGetDeviceInfo(int handle, DECODER_DEVICE_INFO* record) {
    return WithRecord(handle, record, [&](CSimDecoder& decoder) { return *record = decoder.DeviceInfo(), true; });
}

int MarrowelGetTitleFlags(int handle, DECODER_TITLE_FLAGS* record) {
    return WithRecord(handle, record, [&](CSimDecoder& decoder) { return *record = decoder.TitleFlags(), true; });
}

int MarrowelSetTitleFlags(int handle, const DECODER_TITLE_FLAGS* record) {
    return WriteRecord(handle, "MarrowelSetTitleFlags", record,
                       [&](CSimDecoder& decoder) { return decoder.SetTitleFlags(*record), true; });
}

int MarrowelGetDisplayParam(int handle, int output, DECODER_DISPLAY_PARAM* record) {
    return WithRecord(handle, record, [&](CSimDecoder& decoder) { return decoder.DisplayParam(output, *record); });
}

int MarrowelSetDisplayParam(int handle, int output, const DECODER_DISPLAY_PARAM* record) {
    return WriteRecord(handle, "MarrowelSetDisplayParam", record,
                       [&](CSimDecoder& decoder) { return decoder.SetDisplayParam(output, *record); });
}

int MarrowelGetChannelCount(int handle) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    return decoder ? decoder->ChannelCount() : 0;
}

int MarrowelReboot(int handle) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder || decoder->WriteFails("MarrowelReboot"))
        return 0;
    Log(*decoder, "MarrowelReboot", -1);
    // Posted with no delay, so the link drops on the timer thread and the caller may already have
    // its 1. The captured shared pointer keeps the decoder alive until then.
    Lib().thread.Post(decoder.get(), 0, [decoder] { decoder->DropLink(); });
    return 1;
}

int MarrowelSaveParams(int handle) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder || decoder->WriteFails("MarrowelSaveParams"))
        return 0;
    decoder->SaveParams();
    return 1;
}

// Goes through WithRecord, so a told write failure is not asked about here. The 112 request bytes
// are logged before the decoder answers, so a rejected request is in the log too.
int MarrowelStartDecode(int handle, const DECODER_CAMERA_REQUEST* request, int channel) {
    return WithRecord(handle, request, [&](CSimDecoder& decoder) {
        Log(decoder, "MarrowelStartDecode", channel, {}, Bytes(*request));
        return decoder.StartDecode(channel, *request);
    });
}

int MarrowelStopDecode(int handle, int, int channel) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder)
        return 0;
    Log(*decoder, "MarrowelStopDecode", channel);
    // The result is 1 even when the channel was not decoding; only the connection counts.
    decoder->StopDecode(channel);
    return 1;
}

int MarrowelSendKey(int handle, int key, int parameter) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder)
        return 0;
    // The log entry is the whole effect: the key is not passed to the decoder.
    Log(*decoder, "MarrowelSendKey", -1, {key, parameter});
    return 1;
}

int MarrowelSetAudio(int handle, int channel, int on, int output) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder)
        return 0;
    Log(*decoder, "MarrowelSetAudio", channel, {on, output});
    return decoder->SetAudio(channel, on != 0, output) ? 1 : 0;
}

int MarrowelSetTalk(int handle, int channel, int on) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder)
        return 0;
    Log(*decoder, "MarrowelSetTalk", channel, {on});
    return decoder->SetTalk(channel, on != 0) ? 1 : 0;
}

int MarrowelPtzControl(int handle, int channel, int code, int parameter) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder)
        return 0;
    // Code and parameter are only logged; the result just tells whether the channel is decoding,
    // and so has a camera to steer.
    Log(*decoder, "MarrowelPtzControl", channel, {code, parameter});
    return decoder->IsDecoding(channel) ? 1 : 0;
}

int MarrowelSetOutputPicture(int handle, int output, int split, int channel) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder)
        return 0;
    Log(*decoder, "MarrowelSetOutputPicture", channel, {output, split});
    return decoder->SetOutputPicture(output, split, channel) ? 1 : 0;
}

// Returns the decoder's entry count, not an ok flag, so failure is -1: a 0 could be read as an
// empty loop. WithRecord, which yields 1 or 0, does not fit here.
int MarrowelGetLoopEntry(int handle, int index, DECODER_LOOP_ENTRY* record, int channel, int) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder || !record)
        return -1;
    return decoder->GetLoopEntry(channel, index, *record);
}

int MarrowelSetLoopEntry(int handle, int index, const DECODER_LOOP_ENTRY* record, int channel, int) {
    return WriteRecord(handle, "MarrowelSetLoopEntry", record,
                       [&](CSimDecoder& decoder) { return decoder.SetLoopEntry(channel, index, *record); });
}

// A told write failure is not asked about here, unlike when an entry is set.
int MarrowelDeleteLoopEntry(int handle, int index, int channel, int) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    return decoder && decoder->DeleteLoopEntry(channel, index) ? 1 : 0;
}

int MarrowelStartLoop(int handle, int, int channel, int) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    // This -1 differs from both named loop results, 1 and -7, so a missing connection is not taken
    // for an unconfigured loop.
    if (!decoder)
        return -1;
    Log(*decoder, "MarrowelStartLoop", channel);
    return decoder->StartLoop(channel);
}

int MarrowelStopLoop(int handle, int channel) {
    std::shared_ptr<CSimDecoder> decoder = DecoderOf(handle);
    if (!decoder)
        return 0;
    Log(*decoder, "MarrowelStopLoop", channel);
    return decoder->StopLoop(channel) ? 1 : 0;
}

int MarrowelGetAlarmLinkage(int handle, DECODER_ALARM_LINKAGE* record, int channel) {
    return WithRecord(handle, record, [&](CSimDecoder& decoder) {
        // The decoder deals in the longer record; the older one is its first 60 of 68 bytes.
        // Starting from zeros means a read that fills nothing hands back zeros along with the 0.
        DECODER_ALARM_LINKAGE_EX full{};
        const bool ok = decoder.AlarmLinkage(channel, full);
        *record = full.base;
        return ok;
    });
}

int MarrowelSetAlarmLinkage(int handle, const DECODER_ALARM_LINKAGE* record, int channel) {
    return WriteRecord(handle, "MarrowelSetAlarmLinkage", record, [&](CSimDecoder& decoder) {
        DECODER_ALARM_LINKAGE_EX full{};
        // Reads the current linkage first, so that byCover, which the older record lacks, keeps
        // its value when the base is replaced. The result of this read is not used; the write
        // decides the outcome.
        decoder.AlarmLinkage(channel, full);
        full.base = *record;
        return decoder.SetAlarmLinkage(channel, full);
    });
}

int MarrowelGetAlarmLinkageEx(int handle, int channel, DECODER_ALARM_LINKAGE_EX* record) {
    return WithNewerRecord(handle, record, [&](CSimDecoder& decoder) { return decoder.AlarmLinkage(channel, *record); });
}

int MarrowelSetAlarmLinkageEx(int handle, int channel, const DECODER_ALARM_LINKAGE_EX* record) {
    return WithNewerRecord(handle, record, [&](CSimDecoder& decoder) {
        return !decoder.WriteFails("MarrowelSetAlarmLinkageEx") && decoder.SetAlarmLinkage(channel, *record);
    });
}

int MarrowelGetAlarmOsd(int handle, int, DECODER_ALARM_OSD* record) {
    return WithRecord(handle, record, [&](CSimDecoder& decoder) {
        const DECODER_ALARM_OSD_EX full = decoder.AlarmOsd();
        // Six of the decoder's seven blocks fit, 6 x 36 = 216 of 252 bytes; the video cover text
        // is left out.
        std::memcpy(record->blocks, full.blocks, sizeof record->blocks);
        return true;
    });
}

int MarrowelSetAlarmOsd(int handle, int, const DECODER_ALARM_OSD* record) {
    return WriteRecord(handle, "MarrowelSetAlarmOsd", record, [&](CSimDecoder& decoder) {
        DECODER_ALARM_OSD_EX full = decoder.AlarmOsd();
        // The size comes from the caller's record: copying the decoder's full 252 bytes would read
        // past the record's 216. The seventh block keeps the text fetched just above.
        std::memcpy(full.blocks, record->blocks, sizeof record->blocks);
        decoder.SetAlarmOsd(full);
        return true;
    });
}

int MarrowelGetAlarmOsdEx(int handle, int, DECODER_ALARM_OSD_EX* record) {
    return WithNewerRecord(handle, record, [&](CSimDecoder& decoder) { return *record = decoder.AlarmOsd(), true; });
}

int MarrowelSetAlarmOsdEx(int handle, int, const DECODER_ALARM_OSD_EX* record) {
    return WithNewerRecord(handle, record, [&](CSimDecoder& decoder) {
        return !decoder.WriteFails("MarrowelSetAlarmOsdEx") && (decoder.SetAlarmOsd(*record), true);
    });
}

// Needs no connection: address and credentials travel with the job. The texts are decoded into
// strings of their own before Start, but the event is passed on as a pointer and must live until
// the job has ended. The 0 fills the mode, which only loop files use.
int MarrowelUploadFirmware(const char* address, const char* user, const char* password, const char* file,
                           CAutoResetEvent* event, uint16_t port) {
    return Lib().jobs.Start(CMarrowelJobs::Kind::Firmware, {Text(address), port, Text(user), Text(password)},
                            Text(file), 0, event, Lib().thread);
}

int MarrowelUploadLogo(const char* address, const char* user, const char* password, const char* file,
                       CAutoResetEvent* event, uint16_t port) {
    return Lib().jobs.Start(CMarrowelJobs::Kind::Logo, {Text(address), port, Text(user), Text(password)},
                            Text(file), 0, event, Lib().thread);
}

int MarrowelUploadLoopFile(const char* address, const char* user, const char* password, const char* file, int mode,
                           CAutoResetEvent* event, uint16_t port) {
    return Lib().jobs.Start(CMarrowelJobs::Kind::LoopFile, {Text(address), port, Text(user), Text(password)},
                            Text(file), mode, event, Lib().thread);
}

int MarrowelGetJobResult(int job) {
    return Lib().jobs.Result(job);
}

uint16_t MarrowelGetJobErrorLine(int job) {
    return Lib().jobs.ErrorLine(job);
}
