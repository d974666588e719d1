#pragma once

// Marrowel, the decoder maker's library for its network video decoders.
//
// The program knows the functions by ordinal; each declaration names the
// ordinal it stands for. Texts are 8-bit, NUL-terminated, in the code page.
// A connection handle is an int, -1 for none. "ok" results are non-zero.
// Records are packed and little-endian; the caller zero-fills a record
// before a read. The connection's state reaches the program only as a
// message posted to the QObject given to MarrowelConnect (wParam
// MARROWEL_STATE_*); closing a handle cancels what it still had to post, so
// a closed handle never posts again.
//
// Behind this header is the simulated site (platform/sim): the decoders of
// the site file answer at their address and port; a decoder's outputs draw
// into VideoSurfaces attached through the site's control API.

#include <cstddef>
#include <cstdint>

class CAutoResetEvent;
class QObject;

// wParam of the connection message.
enum MarrowelState : int {
    MARROWEL_STATE_CONNECTED = 1,
    MARROWEL_STATE_FAILED = 2,
    MARROWEL_STATE_CLOSED = 3,
};

// Results of MarrowelStartLoop.
enum : int {
    MARROWEL_LOOP_RUNNING = 1,
    MARROWEL_LOOP_NOT_CONFIGURED = -7,
};

// Resolution codes of the decoding channels (any other value: not used).
enum : uint8_t {
    MARROWEL_RES_D1 = 3,
    MARROWEL_RES_720P = 16,
    MARROWEL_RES_1080P = 24,
};

constexpr int MARROWEL_MAX_CHANNELS = 16;
constexpr int MARROWEL_MAX_OUTPUTS = 16;
constexpr uint8_t MARROWEL_EMPTY_PANE = 0xFF;

#pragma pack(push, 1)

struct DECODER_NET_PARAM {
    uint8_t byVideoStandard; // 0 NTSC, 1 PAL
    uint8_t byLanguage;      // 1 Chinese, 2 English
    uint8_t bySerialProtocol;
    uint8_t bySerialAddress;
    int32_t nBaudRate;
    char szAddress[16];
    char szSubnetMask[16];
    char szGateway[16];
    char szDns[16];
    char szDdnsAddress[16];
    uint16_t wDdnsPort;
    uint8_t byMac[6];
};
static_assert(sizeof(DECODER_NET_PARAM) == 96);
static_assert(offsetof(DECODER_NET_PARAM, nBaudRate) == 4);
static_assert(offsetof(DECODER_NET_PARAM, szAddress) == 8);
static_assert(offsetof(DECODER_NET_PARAM, szSubnetMask) == 24);
static_assert(offsetof(DECODER_NET_PARAM, szGateway) == 40);
static_assert(offsetof(DECODER_NET_PARAM, szDns) == 56);
static_assert(offsetof(DECODER_NET_PARAM, szDdnsAddress) == 72);
static_assert(offsetof(DECODER_NET_PARAM, wDdnsPort) == 88);
static_assert(offsetof(DECODER_NET_PARAM, byMac) == 90);

struct DECODER_RESTART_PLAN {
    int32_t bTimedRestart;
    int32_t nIntervalHours; // 12 to 240
    uint8_t byReserved[8];
};
static_assert(sizeof(DECODER_RESTART_PLAN) == 16);
static_assert(offsetof(DECODER_RESTART_PLAN, nIntervalHours) == 4);

struct DECODER_SERIAL_PARAM {
    uint8_t byCarried[8];
    uint8_t byDataBits;
    uint8_t byStopBits;
    uint8_t byParity;
    uint8_t byCarried11;
    uint8_t bySerialAddress;
    uint8_t byCarried13[3];
};
static_assert(sizeof(DECODER_SERIAL_PARAM) == 16);
static_assert(offsetof(DECODER_SERIAL_PARAM, byDataBits) == 8);
static_assert(offsetof(DECODER_SERIAL_PARAM, byStopBits) == 9);
static_assert(offsetof(DECODER_SERIAL_PARAM, byParity) == 10);
static_assert(offsetof(DECODER_SERIAL_PARAM, bySerialAddress) == 12);

struct DECODER_DEVICE_INFO {
    char szDeviceText[32];
    int32_t nDecodingCapacity;
    int32_t nValue2;
    int32_t nDisplayOutputs; // outputs with a display record, at most 16
    int32_t nValue4;
    uint16_t wCountA;
    uint16_t wAlarmLinkColumns; // at most 8
    uint8_t byChannelCapability[MARROWEL_MAX_CHANNELS];
    int32_t nAllowedSplits[MARROWEL_MAX_OUTPUTS]; // bit i: split list entry i
};
static_assert(sizeof(DECODER_DEVICE_INFO) == 132);
static_assert(offsetof(DECODER_DEVICE_INFO, nDecodingCapacity) == 32);
static_assert(offsetof(DECODER_DEVICE_INFO, nDisplayOutputs) == 40);
static_assert(offsetof(DECODER_DEVICE_INFO, wCountA) == 48);
static_assert(offsetof(DECODER_DEVICE_INFO, wAlarmLinkColumns) == 50);
static_assert(offsetof(DECODER_DEVICE_INFO, byChannelCapability) == 52);
static_assert(offsetof(DECODER_DEVICE_INFO, nAllowedSplits) == 68);

struct DECODER_OUTPUT_LAYOUT_ENTRY {
    int32_t nSplit; // 1, 4, 6, 8, 9 or 16 panes
    uint8_t byPaneMap[16]; // decoder channel per pane, 0xFF empty
};
static_assert(sizeof(DECODER_OUTPUT_LAYOUT_ENTRY) == 20);

struct DECODER_OUTPUT_LAYOUT {
    int32_t nChannels; // at most 16
    uint8_t byResolution[MARROWEL_MAX_CHANNELS];
    int32_t nOutputs; // at most 16
    DECODER_OUTPUT_LAYOUT_ENTRY outputs[MARROWEL_MAX_OUTPUTS];
};
static_assert(sizeof(DECODER_OUTPUT_LAYOUT) == 344);
static_assert(offsetof(DECODER_OUTPUT_LAYOUT, byResolution) == 4);
static_assert(offsetof(DECODER_OUTPUT_LAYOUT, nOutputs) == 20);
static_assert(offsetof(DECODER_OUTPUT_LAYOUT, outputs) == 24);

struct DECODER_TITLE_FLAGS {
    uint8_t byShowTitles[MARROWEL_MAX_OUTPUTS]; // 1: output i shows channel titles
};
static_assert(sizeof(DECODER_TITLE_FLAGS) == 16);

struct DECODER_CAMERA_REQUEST {
    char szServerName[24];
    char szServerAddress[40];
    uint8_t byZero;
    uint8_t byDecoderChannel;
    uint8_t byCameraChannel;
    uint8_t byStreamMode;
    uint8_t byRegistration; // the address names a registration server
    uint8_t byZero2;
    uint16_t wServerPort;
    char szUser[20];
    char szPassword[20];
};
static_assert(sizeof(DECODER_CAMERA_REQUEST) == 112);
static_assert(offsetof(DECODER_CAMERA_REQUEST, szServerAddress) == 24);
static_assert(offsetof(DECODER_CAMERA_REQUEST, byDecoderChannel) == 65);
static_assert(offsetof(DECODER_CAMERA_REQUEST, byCameraChannel) == 66);
static_assert(offsetof(DECODER_CAMERA_REQUEST, byStreamMode) == 67);
static_assert(offsetof(DECODER_CAMERA_REQUEST, byRegistration) == 68);
static_assert(offsetof(DECODER_CAMERA_REQUEST, wServerPort) == 70);
static_assert(offsetof(DECODER_CAMERA_REQUEST, szUser) == 72);
static_assert(offsetof(DECODER_CAMERA_REQUEST, szPassword) == 92);

struct DECODER_DISPLAY_SLOT {
    uint8_t byPresent;
    uint8_t bySupported[100]; // by resolution code 0-99
    uint8_t byActive;         // 2 active, 1 not
    uint8_t byCarried;
    uint8_t byResolution;
};
static_assert(sizeof(DECODER_DISPLAY_SLOT) == 104);
static_assert(offsetof(DECODER_DISPLAY_SLOT, byActive) == 101);
static_assert(offsetof(DECODER_DISPLAY_SLOT, byResolution) == 103);

struct DECODER_DISPLAY_PARAM {
    DECODER_DISPLAY_SLOT interfaces[8]; // 0 VGA, 1 HDMI
};
static_assert(sizeof(DECODER_DISPLAY_PARAM) == 832);

struct DECODER_LOOP_ENTRY {
    char szDisplayText[24]; // server name "->" camera name
    char szServerAddress[40];
    uint8_t byDecoderChannel;
    uint8_t byCameraChannel;
    uint16_t wThree; // always 3
    uint16_t wServerPort;
    char szUser[20];
    char szPassword[20];
    uint8_t byZero[2];
    int32_t nDwellSeconds;
};
static_assert(sizeof(DECODER_LOOP_ENTRY) == 116);
static_assert(offsetof(DECODER_LOOP_ENTRY, byDecoderChannel) == 64);
static_assert(offsetof(DECODER_LOOP_ENTRY, wThree) == 66);
static_assert(offsetof(DECODER_LOOP_ENTRY, wServerPort) == 68);
static_assert(offsetof(DECODER_LOOP_ENTRY, szUser) == 70);
static_assert(offsetof(DECODER_LOOP_ENTRY, szPassword) == 90);
static_assert(offsetof(DECODER_LOOP_ENTRY, nDwellSeconds) == 112);

struct DECODER_ALARM_LINKAGE {
    int32_t bEnabled;
    uint8_t byMotion[8];
    uint8_t byVideoLoss[8];
    uint8_t byInput1[8];
    uint8_t byInput2[8];
    uint8_t byInput3[8];
    uint8_t byInput4[8];
    uint8_t byCarried[8];
};
static_assert(sizeof(DECODER_ALARM_LINKAGE) == 60);
static_assert(offsetof(DECODER_ALARM_LINKAGE, byInput1) == 20);
static_assert(offsetof(DECODER_ALARM_LINKAGE, byCarried) == 52);

struct DECODER_ALARM_LINKAGE_EX {
    DECODER_ALARM_LINKAGE base;
    uint8_t byCover[8];
};
static_assert(sizeof(DECODER_ALARM_LINKAGE_EX) == 68);
static_assert(offsetof(DECODER_ALARM_LINKAGE_EX, byCover) == 60);

struct DECODER_OSD_BLOCK {
    char szText[32]; // at most 30 characters
    uint16_t wX;
    uint16_t wY;
};
static_assert(sizeof(DECODER_OSD_BLOCK) == 36);

struct DECODER_ALARM_OSD {
    DECODER_OSD_BLOCK blocks[6]; // inputs 1-4, motion, video loss
};
static_assert(sizeof(DECODER_ALARM_OSD) == 216);

struct DECODER_ALARM_OSD_EX {
    DECODER_OSD_BLOCK blocks[7]; // and video cover
};
static_assert(sizeof(DECODER_ALARM_OSD_EX) == 252);

#pragma pack(pop)

// ---- connections ----------------------------------------------------------

// 3: the handle or -1 (refused at once); the outcome is posted later as
// message (wParam MarrowelState) to window. The last two arguments are 0.
int MarrowelConnect(const char* address, const char* user, const char* password, uint16_t port,
                    uint32_t message, QObject* window, int reserved1, int reserved2);
// 4: closes the connection; nothing is posted for it afterwards.
void MarrowelClose(int handle);

// ---- parameters: (handle, record), ok ---------------------------------------

int MarrowelGetNetParam(int handle, DECODER_NET_PARAM* record);      // 5
int MarrowelSetNetParam(int handle, const DECODER_NET_PARAM* record); // 6
int MarrowelGetSerialParam(int handle, DECODER_SERIAL_PARAM* record);      // 24
int MarrowelSetSerialParam(int handle, const DECODER_SERIAL_PARAM* record); // 25
int MarrowelGetRestartPlan(int handle, DECODER_RESTART_PLAN* record);       // 33
int MarrowelSetRestartPlan(int handle, const DECODER_RESTART_PLAN* record); // 34
int MarrowelSetOutputLayout(int handle, const DECODER_OUTPUT_LAYOUT* record); // 66
int MarrowelGetOutputLayout(int handle, DECODER_OUTPUT_LAYOUT* record);       // 67
int MarrowelGetDeviceInfo(int handle, DECODER_DEVICE_INFO* record);           // 68
int MarrowelGetTitleFlags(int handle, DECODER_TITLE_FLAGS* record);           // 69
int MarrowelSetTitleFlags(int handle, const DECODER_TITLE_FLAGS* record);     // 70
// 73, 74: the display record of one output.
int MarrowelGetDisplayParam(int handle, int output, DECODER_DISPLAY_PARAM* record);
int MarrowelSetDisplayParam(int handle, int output, const DECODER_DISPLAY_PARAM* record);
// 37: the decoding channels of the decoder; 0 without a connection.
int MarrowelGetChannelCount(int handle);
// 15: ok; the decoder then drops its connections and restarts.
int MarrowelReboot(int handle);
// 16: the decoder stores its settings; ok.
int MarrowelSaveParams(int handle);

// ---- decoding ---------------------------------------------------------------

// 9: the channel pulls that camera; ok.
int MarrowelStartDecode(int handle, const DECODER_CAMERA_REQUEST* request, int channel);
// 10: the middle argument is 0.
int MarrowelStopDecode(int handle, int reserved, int channel);
// 11
int MarrowelSendKey(int handle, int key, int parameter);
// 12: listening to the channel on an output; ok.
int MarrowelSetAudio(int handle, int channel, int on, int output);
// 13: two-way talk through the channel; ok.
int MarrowelSetTalk(int handle, int channel, int on);
// 14: PTZ of the camera the channel decodes.
int MarrowelPtzControl(int handle, int channel, int code, int parameter);
// 36: the output shows one channel (split 1) or its layout (split > 1).
int MarrowelSetOutputPicture(int handle, int output, int split, int channel);

// ---- the decoder's own patrol loop -------------------------------------------

// 7: copies entry index of the channel's loop into record; the entry
// count, negative on failure (no entry at that index). Last argument 0.
int MarrowelGetLoopEntry(int handle, int index, DECODER_LOOP_ENTRY* record, int channel, int reserved);
// 8: sets (index below the count) or appends (index == count) an entry; ok.
int MarrowelSetLoopEntry(int handle, int index, const DECODER_LOOP_ENTRY* record, int channel, int reserved);
// 29
int MarrowelDeleteLoopEntry(int handle, int index, int channel, int reserved);
// 27: MARROWEL_LOOP_RUNNING, MARROWEL_LOOP_NOT_CONFIGURED or another
// negative value. Second and last arguments 0.
int MarrowelStartLoop(int handle, int reserved1, int channel, int reserved2);
// 28: ok.
int MarrowelStopLoop(int handle, int channel);

// ---- alarm linkage and alarm OSD ------------------------------------------------

int MarrowelGetAlarmLinkage(int handle, DECODER_ALARM_LINKAGE* record, int channel);       // 21
int MarrowelSetAlarmLinkage(int handle, const DECODER_ALARM_LINKAGE* record, int channel); // 22
int MarrowelGetAlarmLinkageEx(int handle, int channel, DECODER_ALARM_LINKAGE_EX* record);       // 71
int MarrowelSetAlarmLinkageEx(int handle, int channel, const DECODER_ALARM_LINKAGE_EX* record); // 72
int MarrowelGetAlarmOsd(int handle, int reserved, DECODER_ALARM_OSD* record);         // 42
int MarrowelSetAlarmOsd(int handle, int reserved, const DECODER_ALARM_OSD* record);   // 43
int MarrowelGetAlarmOsdEx(int handle, int reserved, DECODER_ALARM_OSD_EX* record);       // 57
int MarrowelSetAlarmOsdEx(int handle, int reserved, const DECODER_ALARM_OSD_EX* record); // 58

// ---- uploads -----------------------------------------------------------------------

// 17, 19: a job number, negative when the job did not start; event is set
// when the job has ended (then MarrowelGetJobResult tells how).
int MarrowelUploadFirmware(const char* address, const char* user, const char* password, const char* file,
                           CAutoResetEvent* event, uint16_t port);
int MarrowelUploadLogo(const char* address, const char* user, const char* password, const char* file,
                       CAutoResetEvent* event, uint16_t port);
// 53: mode 1 appends to the channel loops, 0 overwrites them.
int MarrowelUploadLoopFile(const char* address, const char* user, const char* password, const char* file,
                           int mode, CAutoResetEvent* event, uint16_t port);
// 18: 0 success; -1 for a job that is unknown or still running.
int MarrowelGetJobResult(int job);
// 54: the first line of a loop file the decoder refused; 0 when none.
uint16_t MarrowelGetJobErrorLine(int job);
