#pragma once

// Ravelink, the camera maker's client library for its video servers.
//
// The program knows most functions by ordinal; each declaration names the
// ordinal it stands for. Texts are 8-bit, NUL-terminated, in the code page.
// A server is addressed by (name, address, user, password, 16-bit port) and
// a channel by its number. Handles are ints; -1 means none. Callbacks run on
// the library's threads with the user value given when they were registered.
// Closing a handle (stream, capture, talk, serial channel, broadcast link)
// waits for the callbacks of that handle that are running, so a closed
// handle never calls back (closing from inside one of its own callbacks does
// not wait). Detaching a surface or replacing the draw callback waits for
// the frame being drawn.
//
// Behind this header is the simulated site (platform/sim): streams draw into
// a VideoSurface instead of a window, and link events can also be posted to
// a QObject as a message.

#include <cstdint>

class QObject;
class QPainter;
class VideoSurface;

// ---- events of the message callback --------------------------------------

// Event types (second argument of the message callback).
enum RavelEvent : int {
    RAVEL_EVENT_LINK = 1,          // value: link result, see RavelLinkResult
    RAVEL_EVENT_MOTION = 2,        // value: channel bits (1 << channel)
    RAVEL_EVENT_VIDEO_LOSS = 3,    // value: channel bits
    RAVEL_EVENT_ALARM_INPUT = 4,   // value: input bits (bit i = input i + 1)
    RAVEL_EVENT_OUTPUTS = 5,       // value: output state bits
    RAVEL_EVENT_SERVER_STATE = 6,  // value: 0-4
    RAVEL_EVENT_COVER = 7,         // value: channel bits
    RAVEL_EVENT_SERVER_RECORD = 11, // value: server recording flags, bit 0 = on
    RAVEL_EVENT_DISK_FULL = 23,
    RAVEL_EVENT_DISK_ERROR = 24,
    RAVEL_EVENT_ILLEGAL_ACCESS = 25, // value: channel bits
    RAVEL_EVENT_SERVER_START = 26,
    RAVEL_EVENT_SERVER_STOP = 27,
    RAVEL_EVENT_NO_DISK = 29,
    RAVEL_EVENT_HIGH_TEMP = 9001,      // value: channel bits
    RAVEL_EVENT_LOW_TEMP = 9002,
    RAVEL_EVENT_FIRE = 9003,
    RAVEL_EVENT_TEMP_DIFFERENCE = 9004,
    RAVEL_EVENT_PICTURE_TEMP = 9005,
    RAVEL_EVENT_REGION_TEMP = 9006,    // value: region bits 0-5
};

// Link results (value of RAVEL_EVENT_LINK, and login results).
enum RavelLinkResult : int {
    RAVEL_LINK_OK = 0,
    RAVEL_LINK_CLOSED = 1,          // closed on request; never retried
    RAVEL_LINK_FAILED = 2,          // no answer within the connect time
    RAVEL_LINK_LOST = 3,            // the server dropped the link
    RAVEL_LINK_BIND_FAILED = 4,     // no local port could be bound
    RAVEL_LINK_NO_MEMORY = 5,       // the library could not allocate its buffers
    RAVEL_LINK_DOMAIN_FAILED = 6,   // the domain server does not answer
    RAVEL_ERR_UNREACHABLE = -1,     // talk and login: no connection
    RAVEL_ERR_AUDIO_DEVICE = -2,
    RAVEL_ERR_LOGIN = -102,         // wrong user name or password
    RAVEL_ERR_USERS_FULL = -103,
    RAVEL_ERR_BUSY = -104,          // the server talks with another client
    RAVEL_ERR_CHANNEL_USERS_FULL = -105, // the channel serves as many clients as it can
    RAVEL_ERR_NO_CHANNEL = -106,
    RAVEL_ERR_NOT_REGISTERED = -112, // the domain server does not know the name
};

// Stream kinds (last argument of ordinals 5 and 72).
enum RavelStreamKind : int {
    RAVEL_STREAM_MAIN = 0,
    RAVEL_STREAM_SUB = 1,      // smaller picture
    RAVEL_STREAM_THERMAL = 2,  // the thermal sensor's picture
};

// Commands of the command link (RAVEL_ParamCommand).
enum RavelCommand : int {
    RAVEL_CMD_DEVICE_PARAM = 144,   // RAVEL_DEVICE_PARAM: first value 1 server, 2 decoder form
    RAVEL_CMD_GET_TITLES = 165,     // RAVEL_TITLE_TABLE_EX of the channel
    RAVEL_CMD_SET_TITLES = 166,
    RAVEL_CMD_GET_POINT_TEMP = 574, // RAVEL_POINT_TEMP: temperature at the point sent with 575
    RAVEL_CMD_SET_POINT = 575,      // RAVEL_POINT_TEMP: the point to measure
    RAVEL_CMD_TEMP_CAPABILITY = 576, // int: 1 = the channel measures temperature
    RAVEL_CMD_GET_TEMP_UNIT = 581,  // int: 0 Celsius, 1 Fahrenheit
    RAVEL_CMD_SET_TEMP_UNIT = 582,
};

// ---- records ----------------------------------------------------------------

using RAVEL_MESSAGE_CALLBACK = void (*)(int handle, int type, int value, void* user);
// Called for every frame drawn into the stream's surface; the painter draws
// over the frame in surface pixels.
using RAVEL_DRAW_CALLBACK = void (*)(int handle, QPainter* painter, void* user);
// One call per recorded frame: value 1 for a key frame else 0, the frame's
// time (seconds since 1970, 0 when unknown), its byte offset in the record
// file, and non-zero for the first frame of a new file.
using RAVEL_RECORD_CALLBACK = void (*)(int value, int time, int offset, int newFile, void* user);
// A JPEG picture; length <= 0 when the capture connection ended.
using RAVEL_JPEG_CALLBACK = void (*)(int handle, int channel, const void* data, int length, void* user);
using RAVEL_HEAD_CALLBACK = void (*)(int handle, int flag, int reserved, unsigned count, void* user);
// status >= 0: talking; status < 0: the talk was lost.
using RAVEL_TALK_CALLBACK = void (*)(int handle, int status, void* user);
// status 0: the broadcast link was lost.
using RAVEL_BROADCAST_CALLBACK = void (*)(int status, int code, void* user);
// Bytes from the server's serial port; length <= 0 when the channel was lost.
using RAVEL_SERIAL_CALLBACK = void (*)(int handle, const char* data, int length, void* user);
// Relay login check: 1-3 the level of the client, 0 refused.
using RAVEL_RELAY_LOGIN_CALLBACK = int (*)(int reserved, const char* user, const char* password);
using RAVEL_RELAY_LOG_CALLBACK = int (*)(const char* name, int channel, int connected, const char* client,
                                         const char* user, const char* password);

// Stream-open record (92 bytes in its 32-bit form; here typed).
struct RAVEL_OPEN_RECORD {
    const char* serverName = nullptr;
    const char* user = nullptr;
    const char* password = nullptr;
    uint16_t mode = 0;          // connection or stream mode
    uint16_t audio = 0;         // decode the audio
    uint8_t channel = 0;
    VideoSurface* surface = nullptr;   // where the picture is drawn; may be null
    QObject* notifyTarget = nullptr;   // receives notifyMessage (wParam 1, lParam result) per link
                                       // event; close the stream before deleting it
    uint32_t notifyMessage = 0;
    int32_t bufferCount = 0;
    int32_t reserved = 0;
    uint32_t colorKey = 0;
    RAVEL_MESSAGE_CALLBACK messageCallback = nullptr;
    void* messageUser = nullptr;       // user value of the message callback
};

struct RAVEL_RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;   // exclusive
    int32_t bottom = 0;  // exclusive
};
static_assert(sizeof(RAVEL_RECT) == 16);

// Answer of RAVEL_ClientGetRegionTempByRaw.
struct REGION_TEMP_RESULT {
    float maxTemperature = 0; // Celsius
    int32_t x = 0;            // hottest point, video pixels
    int32_t y = 0;
    uint8_t reserved[16] = {};
};
static_assert(sizeof(REGION_TEMP_RESULT) == 28);

// Point temperature of the command link (574, 575).
struct RAVEL_POINT_TEMP {
    int32_t x = 0;
    int32_t y = 0;
    float temperature = 0;
};
static_assert(sizeof(RAVEL_POINT_TEMP) == 12);

// Stream information (ordinal 77).
struct RAVEL_STREAM_INFO {
    int32_t codec = 0;        // word 0
    int32_t size = 0;         // word 1: width << 16 | height
    int32_t audio = 0;        // word 2: 1 when the stream carries audio
    int32_t bitRate = 0;      // word 3: kbit/s
    int32_t frameRate = 0;    // word 4
};
static_assert(sizeof(RAVEL_STREAM_INFO) == 20);

// Server clock (ordinal 60). The server reads the first 10 bytes.
struct RAVEL_SERVER_TIME {
    int32_t year = 0;
    uint8_t month = 0;    // 1-12
    uint8_t day = 0;
    uint8_t weekday = 0;  // 1-7, 1 = Sunday
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t reserved[2] = {};
};
static_assert(sizeof(RAVEL_SERVER_TIME) == 12);

// PTZ settings of a channel (ordinals 56, 57).
struct RAVEL_PTZ_RECORD {
    int32_t baudRate = 0;
    uint8_t dataBits = 0;
    uint8_t stopBits = 0;
    uint8_t parity = 0;
    uint8_t flowControl = 0;
    int32_t protocol = 0;
    uint8_t address = 0;      // byte 12
    uint8_t reserved[3] = {};
};
static_assert(sizeof(RAVEL_PTZ_RECORD) == 16);

// On-screen titles of a channel (ordinals 50, 51).
struct RAVEL_TITLE_TABLE {
    int32_t header[2] = {};
    char text[4][36] = {};
    int32_t trailer[2] = {};
};
static_assert(sizeof(RAVEL_TITLE_TABLE) == 160);

// On-screen titles through the command link (commands 165, 166).
struct RAVEL_TITLE_ENTRY {
    int32_t enabled = 0;
    char text[36] = {};
};
struct RAVEL_TITLE_TABLE_EX {
    int32_t header[2] = {};
    RAVEL_TITLE_ENTRY entry[4];
    int32_t trailer[2] = {};
};
static_assert(sizeof(RAVEL_TITLE_TABLE_EX) == 176);

// Answer of command 144.
struct RAVEL_DEVICE_PARAM {
    int32_t value[27] = {};
};
static_assert(sizeof(RAVEL_DEVICE_PARAM) == 108);

// Serial settings of the transparent serial channel.
struct RAVEL_SERIAL_SETTINGS {
    int32_t baudRate = 9600;
    uint8_t dataBits = 8;
    uint8_t stopBits = 1;
    uint8_t parity = 0;
    uint8_t flowControl = 0;
};
static_assert(sizeof(RAVEL_SERIAL_SETTINGS) == 8);

// Relay service settings (44 bytes in its 32-bit form; here typed).
struct RELAY_SERVICE_CONFIG {
    char multicastAddress[16] = {};
    uint16_t multicastPort = 0;
    uint16_t localPort = 0;
    int32_t bufferCount = 0;
    int32_t bufferCount2 = 0;
    int32_t channelUsers = 0;
    int32_t systemUsers = 0;
    RAVEL_RELAY_LOGIN_CALLBACK loginCheck = nullptr; // null: every client is accepted
    RAVEL_RELAY_LOG_CALLBACK connectionLog = nullptr;
};

// Out-texts: the library writes the text and its NUL and nothing more, the
// text cut on a character boundary so that both fit in the size below; the
// caller's buffer holds at least that many bytes.
constexpr int RAVEL_ADDRESS_SIZE = 16;      // addresses (73, 80): a dotted IPv4 address
constexpr int RAVEL_DEVICE_TEXT_SIZE = 52;  // device text (61)
constexpr int RAVEL_PTZ_TEXT_SIZE = 32;     // PTZ text (82), "delay=<ms>"

// ---- library ------------------------------------------------------------------

int RAVEL_ClientStartup(int a = 0, int b = 0, int c = 0, int d = 0, int e = 0);
int RAVEL_ClientCleanup();
// Ordinal 3. Mode switch around link operations; the library only records it.
int RAVEL_ClientSetOption(int code, int value);

// ---- name server --------------------------------------------------------------

// Ordinal 73: asks the domain server at (address, port) for the device's
// address; 0 and the address (out-text, RAVEL_ADDRESS_SIZE) and port filled,
// else RAVEL_LINK_DOMAIN_FAILED or RAVEL_ERR_NOT_REGISTERED.
int RAVEL_ClientResolveDomain(const char* ddnsAddress, int port, const char* deviceName, char* address,
                              int* resolvedPort);
// Ordinal 80: the address (out-text, RAVEL_ADDRESS_SIZE) and port the
// stream is connected to; non-zero when filled.
int RAVEL_ClientGetServerAddress(int stream, char* address, int* port);

// ---- streams ------------------------------------------------------------------

// Ordinal 5: opens a stream of channel record->channel; the handle, or -1.
// streamNumber: the camera's stream kind, a RavelStreamKind; the thermal
// stream of a channel without a thermal sensor links with
// RAVEL_ERR_NO_CHANNEL. The link result, and later the loss of the link,
// arrive as RAVEL_EVENT_LINK on the stream's library thread (and as the
// record's notify message).
int RAVEL_ClientStart(const char* address, const RAVEL_OPEN_RECORD* record, uint16_t port, int streamNumber = 0);
// Ordinal 72: the same for a server registered at the domain server at
// (address, port) under record->serverName.
int RAVEL_ClientStartByDomain(const char* address, const RAVEL_OPEN_RECORD* record, uint16_t port,
                              int streamNumber = 0);
// Ordinal 6.
int RAVEL_ClientStop(int stream);

// Ordinal 9: draws the stream into the surface (null: into none).
int RAVEL_ClientAttach(int stream, VideoSurface* surface);
// Ordinal 74: starts drawing; non-zero when the stream is linked.
int RAVEL_ClientStartVideo(int stream);
// Ordinal 75: stops drawing; the surface keeps the last picture.
int RAVEL_ClientStopVideo(int stream);
// Ordinal 8: stops drawing and blanks the surface.
int RAVEL_ClientHideVideo(int stream);
// Ordinal 87: 1 draws the frames, 0 does not.
int RAVEL_ClientSetDrawMode(int stream, int mode);
// Ordinal 10: draws the last picture again.
int RAVEL_ClientRedrawWindow(int stream, int flags);
// Shows the stream's picture in its window again and redraws it: drawing on
// (as ordinals 74 and 87 with 1) into the attached surface.
int RAVEL_ClientRefreshWindow(int stream);

// Picture settings: ordinal 12 decode quality, 129 play fluency, 141
// forward fluency, 170 anti-tearing, 200 sharpening (-1 off).
int RAVEL_ClientSetDecodeQuality(int stream, int value);
int RAVEL_ClientSetPlayFluency(int stream, int value);
int RAVEL_ClientSetForwardFluency(int stream, int value);
int RAVEL_ClientSetAntiTearing(int stream, int value);
int RAVEL_ClientSetSharpen(int stream, int value);
// Ordinal 132: flips the picture vertically (toggle).
int RAVEL_ClientFlipVideo(int stream);
// Ordinal 22: camera or stream selection 0-3; the server confirms it with
// RAVEL_EVENT_SERVER_STATE carrying the selection. Non-zero when linked.
int RAVEL_ClientSelectStreamMode(int stream, int mode);

// Ordinal 18: the decoded video size; 0 x 0 until the stream has linked.
int RAVEL_ClientGetVideoSize(int stream, int* width, int* height);
int RAVEL_ClientGetRealVideoSize(int stream, int* width, int* height);
// Ordinal 76: the stream type (low byte used).
int RAVEL_ClientGetStreamType(int stream);
// Ordinal 77: non-zero when filled.
int RAVEL_ClientGetStreamInfo(int stream, RAVEL_STREAM_INFO* info);

// Ordinals 16, 17: audio of the stream; 16 returns non-zero when the stream
// has audio.
int RAVEL_ClientStartAudio(int stream);
int RAVEL_ClientStopAudio(int stream);

// Ordinal 168: the overlay callback (null removes it); non-zero when set.
int RAVEL_ClientSetDrawCallback(int stream, RAVEL_DRAW_CALLBACK callback, void* user);

// ---- local recording and pictures ------------------------------------------------

// Ordinal 197: the per-frame callback of local recording (null removes it,
// waiting for a call that is running).
int RAVEL_ClientSetRecordCallback(int stream, RAVEL_RECORD_CALLBACK callback, void* user);
// Ordinals 14, 15: records the stream into a file of B3 frames; non-zero
// when started. Stopping waits for a record callback that is running: none
// of the recording runs after the stop returns.
int RAVEL_ClientStartRecord(int stream, const char* path, int reserved = 0);
int RAVEL_ClientStopRecord(int stream);
// Ordinals 111, 112: the same with B2 frames.
int RAVEL_ClientStartRecordEx(int stream, const char* path);
int RAVEL_ClientStopRecordEx(int stream);
// Ordinal 19: stores the current picture as a BMP file; non-zero when stored.
int RAVEL_ClientCapturePicture(int stream, const char* path);

// Ordinal 121: opens a JPEG capture connection; handle > 0, else -1.
int RAVEL_ClientStartCapture(const char* name, const char* address, const char* user, const char* password,
                             uint16_t port, RAVEL_JPEG_CALLBACK callback, void* userValue);
// Ordinal 122: asks for one picture of the channel; 1 when a picture
// follows through the callback.
int RAVEL_ClientCaptureJpeg(int capture, int channel, int quality);
// Ordinal 123.
int RAVEL_ClientStopCapture(int capture);

// ---- server-side recording and pictures ------------------------------------------

// Ordinal 101: non-zero when the server records.
int RAVEL_ClientStartServerRecord(const char* name, const char* address, uint8_t channel, const char* user,
                                  const char* password, int mode, uint16_t port);
// Ordinal 102.
int RAVEL_ClientStopServerRecord(const char* name, const char* address, uint8_t channel, const char* user,
                                 const char* password, uint16_t port, int reserved = 0);
// Ordinal 103: the server stores a JPEG picture; non-zero on success.
int RAVEL_ClientServerCapture(const char* name, const char* address, uint8_t channel, const char* user,
                              const char* password, int quality, uint16_t port);

// ---- PTZ and outputs ----------------------------------------------------------------

// Ordinal 20: PTZ command with a parameter and optional data: the program's
// PTZ codes (movements with the speed 1-10, 10/11 call/set preset n, 12/32
// auto scan on/off) and 120 zoom to a rectangle (param 5, three int32: width
// in percent of the view, centre x and y in percent of the half view).
int RAVEL_ClientPTZControl(int stream, int command, int param, int reserved = 0, const void* data = nullptr,
                           int size = 0);
// Ordinal 26: protocol bytes to the camera's PTZ port.
int RAVEL_ClientSendPTZData(int stream, int reserved, const void* data, int length);
// Ordinals 56, 57.
int RAVEL_ClientGetPTZRecord(const char* name, const char* address, uint8_t channel, const char* user,
                             const char* password, RAVEL_PTZ_RECORD* record, uint16_t port);
int RAVEL_ClientSetPTZRecord(const char* name, const char* address, uint8_t channel, const char* user,
                             const char* password, const RAVEL_PTZ_RECORD* record, uint16_t port);
// Ordinal 82: the channel's PTZ text (out-text, RAVEL_PTZ_TEXT_SIZE).
int RAVEL_ClientGetPTZText(const char* name, const char* address, uint8_t channel, const char* user,
                           const char* password, char* text, uint16_t port);

// Ordinal 24: switches alarm output 0-3 of the stream's server.
int RAVEL_ClientSetAlarmOutput(int stream, int output, int on);
// Ordinal 67: the four output states, one byte each.
int RAVEL_ClientGetAlarmOutputs(const char* name, const char* address, const char* user, const char* password,
                                uint8_t* state, uint16_t port);
// Ordinal 91: clears the alarm state of the stream's channel.
int RAVEL_ClientClearAlarm(int stream);

// ---- device settings ------------------------------------------------------------------

// Ordinals 50, 51.
int RAVEL_ClientGetTitleTable(const char* name, const char* address, uint8_t channel, const char* user,
                              const char* password, RAVEL_TITLE_TABLE* table, uint16_t port);
int RAVEL_ClientSetTitleTable(const char* name, const char* address, uint8_t channel, const char* user,
                              const char* password, const RAVEL_TITLE_TABLE* table, uint16_t port);
// Ordinal 52: the server stores its settings.
int RAVEL_ClientSaveParams(const char* name, const char* address, const char* user, const char* password,
                           uint16_t port);
// Ordinal 60.
int RAVEL_ClientSetServerTime(const char* name, const char* address, const char* user, const char* password,
                              const RAVEL_SERVER_TIME* time, uint16_t port);
// Ordinal 61: the device text (out-text, RAVEL_DEVICE_TEXT_SIZE).
int RAVEL_ClientGetDeviceText(const char* name, const char* address, const char* user, const char* password,
                              char* text, uint16_t port);

// Login check: 0 accepted, RAVEL_ERR_LOGIN wrong login, RAVEL_ERR_UNREACHABLE.
int RAVEL_ClientConnectServer(const char* name, const char* address, const char* user, const char* password,
                              uint16_t port);
// Ordinal 33: non-zero when the server answered: channel count, alarm
// inputs, device type.
int RAVEL_ClientGetServerInfo(const char* name, const char* address, int* channels, int* alarmInputs,
                              int* other, uint16_t port);

// ---- command link -------------------------------------------------------------------------

// Ordinal 124: handle, or -1. A link the server dropped stays dead (its
// commands fail) until a new login.
int RAVEL_ParamLogin(const char* name, const char* address, const char* user, const char* password,
                     uint16_t port);
// Ordinal 125.
int RAVEL_ParamLogout(int link);
// Ordinal 126: a RavelCommand for the channel; non-zero on success.
int RAVEL_ParamCommand(int link, int command, int channel, void* buffer, int reserved1 = 0, int reserved2 = 0);

// ---- talk -------------------------------------------------------------------------------

// Ordinal 27: handle > 0, or RAVEL_ERR_UNREACHABLE, RAVEL_ERR_LOGIN,
// RAVEL_ERR_BUSY.
int RAVEL_ClientStartTalk(const char* address, const char* user, const char* password, uint16_t port,
                          RAVEL_TALK_CALLBACK callback, void* userValue, int sampleRate, int reserved = 0);
// Ordinal 172: the same with the channel and a local audio device; also
// RAVEL_ERR_AUDIO_DEVICE.
int RAVEL_ClientStartTalkEx(const char* address, int channel, const char* user, const char* password,
                            uint16_t port, RAVEL_TALK_CALLBACK callback, void* userValue, int audioDevice,
                            int sampleRate, int reserved = 0);
// Ordinals 28, 173.
int RAVEL_ClientStopTalk(int talk);
int RAVEL_ClientStopTalkEx(int talk);

// ---- broadcast --------------------------------------------------------------------------

// Ordinal 114: 0 and *link set when the link is open.
int RAVEL_ClientStartBroadcast(const char* address, const char* user, const char* password, int mode, int* link,
                               uint16_t port, const char* name, RAVEL_BROADCAST_CALLBACK callback,
                               void* userValue);
// Ordinal 115.
int RAVEL_ClientStopBroadcast(int link);
// Ordinal 116: one block of 8000 Hz 16-bit mono PCM.
int RAVEL_ClientSendBroadcast(int link, const void* data, int bytes);
// Ordinal 117.
int RAVEL_ClientStopAllBroadcasts();

// ---- thermal ------------------------------------------------------------------------------

// The head counter: the callback gets the number of heads seen since it was
// registered (null removes it, waiting for a call that is running). Non-zero
// when registered.
int RAVEL_ClientHeadDetection(int stream, RAVEL_HEAD_CALLBACK callback, void* user);
// Reads (write 0) or writes the body-temperature alarm threshold, Celsius.
int RAVEL_ClientBodyTemperatureThreshold(int stream, float* value, int write);
// The highest temperature in the rectangle (video pixels) and where it is.
int RAVEL_ClientGetRegionTempByRaw(int stream, const RAVEL_RECT* rect, REGION_TEMP_RESULT* result);

// ---- transparent serial channel -------------------------------------------------------------

// Handle > 0, else 0 or less. serialPort selects the server's port (RS485
// or RS232).
int RAVEL_ClientSerialOpen(const char* name, const char* address, const char* user, const char* password,
                           int serialPort, const RAVEL_SERIAL_SETTINGS* settings, RAVEL_SERIAL_CALLBACK callback,
                           void* userValue, uint16_t port);
int RAVEL_ClientSerialSend(int serial, const char* data, int length);
int RAVEL_ClientSerialClose(int serial);

// ---- relay service --------------------------------------------------------------------------

int RAVEL_RelayStartup(const RELAY_SERVICE_CONFIG* config);
// 0 when the relay runs.
int RAVEL_RelayStart(int reserved);
int RAVEL_RelayCleanup();
// Ordinal 120: the number of clients connected to the relay, negative when
// it does not run. The ten values are not filled.
int RAVEL_RelayGetUserCount(int32_t* values, int reserved = 0);
