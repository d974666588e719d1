// The Ravelink functions, served by the simulated site.

#include "platform/ravelink/Ravelink.h"

#include "common/TextCodec.h"
#include "platform/ravelink/RavelinkHandleTable.h"
#include "platform/ravelink/RavelinkRelay.h"
#include "platform/ravelink/RavelinkSession.h"
#include "platform/ravelink/RavelinkStream.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/ThermalScene.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

namespace {

// A login kept for RAVEL_ParamCommand. Each command compares linkGeneration with the server's
// present one, so once that number has changed the handle is refused and the program has to log in
// again.
struct CommandLink {
    std::shared_ptr<CSimServer> server;
    uint64_t linkGeneration = 0; // the server's link when logged in
};

// The open handles of the process. Built after the site, so that it is
// closed before the site goes at exit.
struct Library {
    // Talks, captures, serial lines and broadcasts are all sessions, but each kind has its own
    // table, and a function looks only in the table of its kind.
    CRavelinkHandleTable<CRavelinkStream> streams;
    CRavelinkHandleTable<CommandLink> links;
    CRavelinkHandleTable<CRavelinkSession> talks;
    CRavelinkHandleTable<CRavelinkSession> captures;
    CRavelinkHandleTable<CRavelinkSession> serials;
    CRavelinkHandleTable<CRavelinkSession> broadcasts;

    ~Library() { CloseAll(); }

    // Runs at RAVEL_ClientCleanup and again at exit, when it finds only what was opened in
    // between. The entries are taken out of their table before they are closed, so a late call
    // with such a handle finds nothing.
    void CloseAll() {
        for (const auto& stream : streams.TakeAll())
            stream->Close();
        // A command link has nothing to close; dropping the entry releases its hold on the server.
        links.TakeAll();
        for (auto* table : {&talks, &captures, &serials, &broadcasts}) {
            for (const auto& session : table->TakeAll())
                session->Close();
        }
    }
};

CSimSite& Site() {
    CSimSite& site = CSimSite::Instance();
    site.EnsureLoaded();
    return site;
}

Library& Lib() {
    // Needed although the result is not used: function statics are destroyed in the reverse order
    // of their construction, and this call makes sure the site is constructed before the library
    // below.
    Site();
    static Library library;
    return library;
}

QString Text(const char* text) {
    return text ? TextCodec::Decode(QByteArray(text)) : QString();
}

// Writes the text and its NUL into the caller's buffer of size bytes, cut on
// a character boundary; the bytes after the NUL stay as they were.
void WriteOutText(const QString& text, char* out, int size) {
    // One byte is kept for the NUL, so size must be at least 1. With a size of 4, "abcdef" is
    // written as "abc" and the NUL goes into out[3].
    const QByteArray bytes = TextCodec::CutToBytes(TextCodec::Encode(text), size - 1);
    std::memcpy(out, bytes.constData(), static_cast<size_t>(bytes.size()));
    out[bytes.size()] = '\0';
}

// A channel of -1 stands for a call that concerns no channel. User names and passwords are not
// among the values the callers pass.
void Log(const char* function, const QString& server, int channel, QList<int> values, QByteArray data = {}) {
    Site().Log({QString::fromLatin1(function), server, channel, std::move(values), std::move(data)});
}

QString ServerOf(const CRavelinkStream& stream) {
    // A stream may have no server, for instance when nobody answered at its address; the log then
    // shows an empty name.
    auto server = stream.Server();
    return server ? server->Name() : QString();
}

// A stream's operation: logged; nothing without the stream.
std::shared_ptr<CRavelinkStream> StreamCall(const char* function, int handle, QList<int> values = {},
                                            QByteArray data = {}) {
    auto stream = Lib().streams.Find(handle);
    // A call with an unknown handle is logged too, with an empty server name and channel -1. The
    // handle comes first in the values: handle 7 with the value 3 gives 7, 3. The stream returned
    // may not be linked, so callers that need the server test IsLinked themselves.
    Log(function, stream ? ServerOf(*stream) : QString(), stream ? stream->Channel() : -1,
        QList<int>{handle} + values, std::move(data));
    return stream;
}

// For calls that need a connected stream and are not logged here. An unknown handle and an open
// stream without a link look the same to the caller.
std::shared_ptr<CRavelinkStream> LinkedStream(int handle) {
    auto stream = Lib().streams.Find(handle);
    return stream && stream->IsLinked() ? stream : nullptr;
}

struct Login {
    std::shared_ptr<CSimServer> server; // set when accepted
    // Stands until the password has been checked, so both ways of getting no answer report this
    // code.
    int result = RAVEL_ERR_UNREACHABLE;
    uint64_t generation = 0;            // the server's link it was accepted on
};

// Reaches the server at the address and logs in (waiting the connect time
// when nobody answers). The call is logged under the server's name.
Login LogIn(const char* function, const char* address, uint16_t port, const char* user, const char* password,
            int channel = -1, QList<int> values = {}) {
    Login login;
    auto server = Site().Reach(Text(address), port);
    // Logged before the outcome is known, so failed logins appear as well. When no server is
    // found, the address the caller gave takes the place of the name.
    Log(function, server ? server->Name() : Text(address), channel, values);
    if (!server || !server->WaitForAnswer())
        return login;
    // Read before the login is checked. If the link changes during the check, the login carries
    // the older number and its commands are refused, rather than being taken for a login on the
    // new link.
    login.generation = server->LinkGeneration();
    login.result = server->CheckLogin(Text(user), Text(password));
    // Callers test server to learn whether the login was accepted; result only tells them why it
    // was not.
    if (login.result == 0)
        login.server = server;
    return login;
}

// Logs in and checks the channel.
std::shared_ptr<CSimServer> LogInChannel(const char* function, const char* address, uint16_t port,
                                         const char* user, const char* password, int channel,
                                         QList<int> values = {}) {
    // A refused login, an unreachable server and a missing channel all come back as null, so the
    // functions built on this can only answer 0.
    auto server = LogIn(function, address, port, user, password, channel, values).server;
    return server && server->HasChannel(channel) ? server : nullptr;
}

// Common to both stream starts, which differ in byDomain alone. It does not wait for the
// connection: a handle says that the stream exists, not that the server answered or took the
// login.
int OpenStream(const char* function, const char* address, const RAVEL_OPEN_RECORD* record, uint16_t port,
               int streamNumber, bool byDomain) {
    if (!address || !record)
        return -1;
    CRavelinkStream::Target target;
    target.address = Text(address);
    target.port = port;
    target.byDomain = byDomain;
    target.serverName = Text(record->serverName);
    target.user = Text(record->user);
    target.password = Text(record->password);
    target.channel = record->channel;
    target.streamNumber = streamNumber;
    Library& library = Lib();
    // The forced failure is decided before a stream is created, so nothing has to be undone. The
    // -1 is logged where the handle would stand.
    if (Site().StreamStartsFail()) {
        Log(function, target.serverName, target.channel, {-1, port, streamNumber});
        return -1;
    }
    const int handle = library.streams.NewHandle();
    auto stream = std::make_shared<CRavelinkStream>(handle, target, *record);
    // Entered in the table before Start, so that a callback of the starting stream can already use
    // the handle.
    library.streams.Insert(handle, stream);
    stream->Start();
    Log(function, target.serverName, target.channel,
        {handle, port, streamNumber, record->mode, record->audio, record->bufferCount});
    return handle;
}

int StopSession(CRavelinkHandleTable<CRavelinkSession>& table, const char* function, int handle) {
    // Taking the session out first makes the stop happen once: a second stop with the same handle
    // finds nothing and returns 0.
    auto session = table.Take(handle);
    Log(function, session ? session->Server()->Name() : QString(), -1, {handle});
    if (!session)
        return 0;
    session->Close();
    return 1;
}

std::shared_ptr<CRavelinkSession> OpenSession(CRavelinkHandleTable<CRavelinkSession>& table,
                                              CRavelinkSession::Kind kind, std::shared_ptr<CSimServer> server,
                                              const CRavelinkSession::Callbacks& callbacks,
                                              CRavelinkSession::SerialLine line = {}) {
    const int handle = table.NewHandle();
    auto session = std::make_shared<CRavelinkSession>(kind, handle, std::move(server), callbacks, line);
    // Entered before Open for the same reason as a stream: a callback may come while Open runs,
    // and its handle must be known by then.
    table.Insert(handle, session);
    session->Open();
    return session;
}

QByteArray Bytes(const void* data, int length) {
    // A deep copy, so the caller may reuse the buffer at once. Null data, zero and negative
    // lengths all give an empty array.
    return data && length > 0 ? QByteArray(static_cast<const char*>(data), length) : QByteArray();
}

QRect ToRect(const RAVEL_RECT& rect) {
    // The right and bottom edges of a RAVEL_RECT lie outside the area, while QRect takes its last
    // point as inside. From left 10 to right 20 the columns are 10 to 19, a width of 10; equal
    // edges give an empty rectangle.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

} // namespace

// ---- library ----

int RAVEL_ClientStartup(int a, int b, int c, int d, int e) {
    Log("RAVEL_ClientStartup", QString(), -1, {a, b, c, d, e});
    return 1;
}

int RAVEL_ClientCleanup() {
    Log("RAVEL_ClientCleanup", QString(), -1, {});
    // Closes whatever the program left open. A stop that comes afterwards with one of these
    // handles returns 0.
    Lib().CloseAll();
    CRavelinkRelay::Instance().Cleanup();
    return 1;
}

int RAVEL_ClientSetOption(int code, int value) {
    Log("RAVEL_ClientSetOption", QString(), -1, {code, value});
    return 1;
}

// ---- name server ----

int RAVEL_ClientResolveDomain(const char* ddnsAddress, int port, const char* deviceName, char* address,
                              int* resolvedPort) {
    Log("RAVEL_ClientResolveDomain", Text(deviceName), -1, {port});
    QString resolved;
    int outPort = 0;
    const int result = Site().ResolveDomain(Text(ddnsAddress), port, Text(deviceName), resolved, outPort);
    // The outputs are written only on success; on an error the caller's buffers keep what they
    // held. The address buffer must have RAVEL_ADDRESS_SIZE bytes. Either output may be null.
    if (result == 0) {
        if (address)
            WriteOutText(resolved, address, RAVEL_ADDRESS_SIZE);
        if (resolvedPort)
            *resolvedPort = outPort;
    }
    return result;
}

int RAVEL_ClientGetServerAddress(int stream, char* address, int* port) {
    // An address is given only while the stream is linked; before that the call returns 0 and
    // leaves both outputs alone.
    auto open = LinkedStream(stream);
    if (!open)
        return 0;
    const auto [connectedAddress, connectedPort] = open->ConnectedAddress();
    if (address)
        WriteOutText(connectedAddress, address, RAVEL_ADDRESS_SIZE);
    if (port)
        *port = connectedPort;
    return 1;
}

// ---- streams ----

int RAVEL_ClientStart(const char* address, const RAVEL_OPEN_RECORD* record, uint16_t port, int streamNumber) {
    return OpenStream("RAVEL_ClientStart", address, record, port, streamNumber, false);
}

int RAVEL_ClientStartByDomain(const char* address, const RAVEL_OPEN_RECORD* record, uint16_t port,
                              int streamNumber) {
    return OpenStream("RAVEL_ClientStartByDomain", address, record, port, streamNumber, true);
}

int RAVEL_ClientStop(int stream) {
    // Removed from the table before it is closed, so that no other call can pick the stream up
    // while it is shutting down.
    auto open = Lib().streams.Take(stream);
    Log("RAVEL_ClientStop", open ? ServerOf(*open) : QString(), open ? open->Channel() : -1, {stream});
    if (!open)
        return 0;
    open->Close();
    return 1;
}

int RAVEL_ClientAttach(int stream, VideoSurface* surface) {
    auto open = Lib().streams.Find(stream);
    if (!open)
        return 0;
    open->Attach(surface);
    return 1;
}

int RAVEL_ClientStartVideo(int stream) {
    auto open = Lib().streams.Find(stream);
    if (!open)
        return 0;
    // The wish is passed on even when there is no link yet. A return of 0 from here can therefore
    // mean either an unknown handle or a stream that is still unconnected but has its display
    // switched on.
    open->SetDisplay(true);
    return open->IsLinked() ? 1 : 0;
}

int RAVEL_ClientStopVideo(int stream) {
    auto open = Lib().streams.Find(stream);
    if (!open)
        return 0;
    // Unlike the start, this succeeds without a link, because switching the display off needs no
    // server.
    open->SetDisplay(false);
    return 1;
}

int RAVEL_ClientHideVideo(int stream) {
    auto open = Lib().streams.Find(stream);
    if (!open)
        return 0;
    open->Hide();
    return 1;
}

int RAVEL_ClientSetDrawMode(int stream, int mode) {
    auto open = Lib().streams.Find(stream);
    if (!open)
        return 0;
    open->SetDrawMode(mode);
    return 1;
}

int RAVEL_ClientRedrawWindow(int stream, int /*flags*/) {
    auto open = Lib().streams.Find(stream);
    if (!open)
        return 0;
    open->Repaint();
    return 1;
}

int RAVEL_ClientRefreshWindow(int stream) {
    auto open = Lib().streams.Find(stream);
    if (!open)
        return 0;
    // Brings the picture back whatever was set before: display on, draw mode 1, then a repaint.
    // The repaint comes last so that it uses both settings.
    open->SetDisplay(true);
    open->SetDrawMode(1);
    open->Repaint();
    return 1;
}

int RAVEL_ClientSetDecodeQuality(int stream, int value) {
    // This setter and the next four do not touch the picture. The value goes into the call log,
    // and the return value says only whether the stream is open.
    return StreamCall("RAVEL_ClientSetDecodeQuality", stream, {value}) ? 1 : 0;
}

int RAVEL_ClientSetPlayFluency(int stream, int value) {
    return StreamCall("RAVEL_ClientSetPlayFluency", stream, {value}) ? 1 : 0;
}

int RAVEL_ClientSetForwardFluency(int stream, int value) {
    return StreamCall("RAVEL_ClientSetForwardFluency", stream, {value}) ? 1 : 0;
}

int RAVEL_ClientSetAntiTearing(int stream, int value) {
    return StreamCall("RAVEL_ClientSetAntiTearing", stream, {value}) ? 1 : 0;
}

int RAVEL_ClientSetSharpen(int stream, int value) {
    return StreamCall("RAVEL_ClientSetSharpen", stream, {value}) ? 1 : 0;
}

int RAVEL_ClientFlipVideo(int stream) {
    auto open = StreamCall("RAVEL_ClientFlipVideo", stream);
    if (!open)
        return 0;
    open->Flip();
    return 1;
}

int RAVEL_ClientSelectStreamMode(int stream, int mode) {
    auto open = StreamCall("RAVEL_ClientSelectStreamMode", stream, {mode});
    // The server is held by a shared pointer, so it stays alive for the call even if the stream is
    // closed on another thread meanwhile.
    auto server = open && open->IsLinked() ? open->Server() : nullptr;
    if (!server || mode < 0 || mode > 3)
        return 0;
    // Set on the server for this channel, not in the stream object. The modes accepted are 0 to 3.
    server->SelectStreamMode(open->Channel(), mode);
    return 1;
}

int RAVEL_ClientGetVideoSize(int stream, int* width, int* height) {
    auto open = LinkedStream(stream);
    // Without a link both outputs are set to 0, unlike RAVEL_ClientGetServerAddress, which leaves
    // them untouched. The caller can use the size without testing the result.
    const QSize size = open ? open->VideoSize() : QSize(0, 0);
    if (width)
        *width = size.width();
    if (height)
        *height = size.height();
    return open ? 1 : 0;
}

int RAVEL_ClientGetRealVideoSize(int stream, int* width, int* height) {
    return RAVEL_ClientGetVideoSize(stream, width, height);
}

int RAVEL_ClientGetStreamType(int stream) {
    auto open = LinkedStream(stream);
    if (!open)
        return 0;
    // 2 for a channel with a thermal scene, 1 for an ordinary picture; 0 is left for a stream that
    // is not linked.
    return open->Scene() ? 2 : 1;
}

int RAVEL_ClientGetStreamInfo(int stream, RAVEL_STREAM_INFO* info) {
    auto open = LinkedStream(stream);
    auto server = open ? open->Server() : nullptr;
    if (!server || !info)
        return 0;
    const QSize size = open->VideoSize();
    *info = RAVEL_STREAM_INFO();
    info->codec = 0x1C;
    // The width is in the upper 16 bits and the height in the lower: 704 x 576 gives 0x02C00240.
    // The shift binds tighter than the bar, so no brackets are needed.
    info->size = size.width() << 16 | size.height();
    info->audio = server->Config().audio ? 1 : 0;
    // A fixed number, while the audio flag and the frame rate come from the server's
    // configuration.
    info->bitRate = 512;
    info->frameRate = server->Config().frameRate;
    return 1;
}

int RAVEL_ClientStartAudio(int stream) {
    auto open = StreamCall("RAVEL_ClientStartAudio", stream);
    auto server = open && open->IsLinked() ? open->Server() : nullptr;
    // Succeeds only when the stream is linked and the server is configured with audio. Stopping
    // needs just an open stream, so a program may stop audio that never started.
    return server && server->Config().audio ? 1 : 0;
}

int RAVEL_ClientStopAudio(int stream) {
    return StreamCall("RAVEL_ClientStopAudio", stream) ? 1 : 0;
}

int RAVEL_ClientSetDrawCallback(int stream, RAVEL_DRAW_CALLBACK callback, void* user) {
    auto open = Lib().streams.Find(stream);
    if (!open)
        return 0;
    open->SetDrawCallback(callback, user);
    return 1;
}

// ---- local recording and pictures ----

int RAVEL_ClientSetRecordCallback(int stream, RAVEL_RECORD_CALLBACK callback, void* user) {
    auto open = Lib().streams.Find(stream);
    if (!open)
        return 0;
    open->SetRecordCallback(callback, user);
    return 1;
}

int RAVEL_ClientStartRecord(int stream, const char* path, int reserved) {
    auto open = StreamCall("RAVEL_ClientStartRecord", stream, {reserved}, QByteArray(path ? path : ""));
    // No link is asked for here; StartRecording decides whether it can begin. This function and
    // RAVEL_ClientStartRecordEx differ only in the frame kind they pass on.
    return open && path && open->StartRecording(Text(path), CRavelinkRecorder::FrameKind::B3) ? 1 : 0;
}

namespace {
// Serves both stop functions, so either of them ends a recording that either start has begun. It
// returns 1 for any open stream, whether or not a recording was running.
int StopRecording(const char* function, int stream) {
    auto open = StreamCall(function, stream);
    if (!open)
        return 0;
    open->StopRecording();
    return 1;
}
} // namespace

int RAVEL_ClientStopRecord(int stream) {
    return StopRecording("RAVEL_ClientStopRecord", stream);
}

int RAVEL_ClientStartRecordEx(int stream, const char* path) {
    auto open = StreamCall("RAVEL_ClientStartRecordEx", stream, {}, QByteArray(path ? path : ""));
    return open && path && open->StartRecording(Text(path), CRavelinkRecorder::FrameKind::B2) ? 1 : 0;
}

int RAVEL_ClientStopRecordEx(int stream) {
    return StopRecording("RAVEL_ClientStopRecordEx", stream);
}

int RAVEL_ClientCapturePicture(int stream, const char* path) {
    auto open = StreamCall("RAVEL_ClientCapturePicture", stream, {}, QByteArray(path ? path : ""));
    // Tested from left to right, so a null path or a stream without a link never reaches
    // SavePicture. The call has been logged by then in either case.
    return open && path && open->IsLinked() && open->SavePicture(Text(path)) ? 1 : 0;
}

int RAVEL_ClientStartCapture(const char* name, const char* address, const char* user, const char* password,
                             uint16_t port, RAVEL_JPEG_CALLBACK callback, void* userValue) {
    (void)name;
    Login login = LogIn("RAVEL_ClientStartCapture", address, port, user, password);
    // Every failed login becomes -1 here. The talk, broadcast and serial functions hand back the
    // error code instead.
    if (!login.server)
        return -1;
    CRavelinkSession::Callbacks callbacks;
    callbacks.jpeg = callback;
    callbacks.user = userValue;
    return OpenSession(Lib().captures, CRavelinkSession::Kind::Capture, login.server, callbacks)->Handle();
}

int RAVEL_ClientCaptureJpeg(int capture, int channel, int quality) {
    auto session = Lib().captures.Find(capture);
    Log("RAVEL_ClientCaptureJpeg", session ? session->Server()->Name() : QString(), channel, {capture, quality});
    // The session is tested first because the other conditions go through it. They are checked
    // again for each picture, since the server can go away after the capture was opened.
    if (!session || session->IsLost() || !session->Server()->IsReachable() || !session->Server()->HasChannel(channel))
        return 0;
    // Returning 1 means that the request was handed to the session; it does not wait for a
    // picture.
    session->RequestPicture(channel, quality);
    return 1;
}

int RAVEL_ClientStopCapture(int capture) {
    return StopSession(Lib().captures, "RAVEL_ClientStopCapture", capture);
}

// ---- server-side recording and pictures ----

int RAVEL_ClientStartServerRecord(const char* /*name*/, const char* address, uint8_t channel, const char* user,
                                  const char* password, int mode, uint16_t port) {
    // The channel arrives as a byte, so it cannot be negative. These functions keep no handle:
    // every call logs in anew, and the recording state stays with the server.
    auto server = LogInChannel("RAVEL_ClientStartServerRecord", address, port, user, password, channel, {mode});
    if (!server)
        return 0;
    server->SetServerRecording(channel, true);
    return 1;
}

int RAVEL_ClientStopServerRecord(const char* /*name*/, const char* address, uint8_t channel, const char* user,
                                 const char* password, uint16_t port, int reserved) {
    auto server = LogInChannel("RAVEL_ClientStopServerRecord", address, port, user, password, channel, {reserved});
    if (!server)
        return 0;
    server->SetServerRecording(channel, false);
    return 1;
}

int RAVEL_ClientServerCapture(const char* /*name*/, const char* address, uint8_t channel, const char* user,
                              const char* password, int quality, uint16_t port) {
    auto server = LogInChannel("RAVEL_ClientServerCapture", address, port, user, password, channel, {quality});
    // StorePicture answers with an empty text when it stored nothing, and that is reported as 0.
    return server && !server->StorePicture(channel, quality).isEmpty() ? 1 : 0;
}

// ---- PTZ and outputs ----

int RAVEL_ClientPTZControl(int stream, int command, int param, int reserved, const void* data, int size) {
    // Copied before the stream is looked up, so that the log holds the bytes even when the handle
    // is unknown. A command without data passes an empty array on.
    const QByteArray bytes = Bytes(data, size);
    auto open = StreamCall("RAVEL_ClientPTZControl", stream, {command, param, reserved, size}, bytes);
    auto server = open && open->IsLinked() ? open->Server() : nullptr;
    if (!server)
        return 0;
    server->PtzControl(open->Channel(), command, param, bytes);
    return 1;
}

int RAVEL_ClientSendPTZData(int stream, int reserved, const void* data, int length) {
    const QByteArray bytes = Bytes(data, length);
    auto open = StreamCall("RAVEL_ClientSendPTZData", stream, {reserved, length}, bytes);
    // The raw bytes are the whole point of this call, so a length of zero or less is refused;
    // RAVEL_ClientPTZControl accepts it.
    auto server = open && open->IsLinked() && length > 0 ? open->Server() : nullptr;
    if (!server)
        return 0;
    server->PtzBytes(open->Channel(), bytes);
    return 1;
}

int RAVEL_ClientGetPTZRecord(const char* /*name*/, const char* address, uint8_t channel, const char* user,
                             const char* password, RAVEL_PTZ_RECORD* record, uint16_t port) {
    auto server = LogInChannel("RAVEL_ClientGetPTZRecord", address, port, user, password, channel);
    // Tested after the login, so a call with a null record still appears in the log.
    if (!server || !record)
        return 0;
    const QByteArray bytes = server->PtzRecord(channel);
    std::memcpy(record, bytes.constData(), sizeof *record);
    return 1;
}

int RAVEL_ClientSetPTZRecord(const char* /*name*/, const char* address, uint8_t channel, const char* user,
                             const char* password, const RAVEL_PTZ_RECORD* record, uint16_t port) {
    auto server = LogInChannel("RAVEL_ClientSetPTZRecord", address, port, user, password, channel,
                               {record ? record->address : -1});
    if (!server || !record)
        return 0;
    server->SetPtzRecord(channel, QByteArray(reinterpret_cast<const char*>(record), sizeof *record));
    return 1;
}

int RAVEL_ClientGetPTZText(const char* /*name*/, const char* address, uint8_t channel, const char* user,
                           const char* password, char* text, uint16_t port) {
    auto server = LogInChannel("RAVEL_ClientGetPTZText", address, port, user, password, channel);
    if (!server || !text)
        return 0;
    // Built from the configured delay: a delay of 5 gives "delay=5". The caller's buffer must have
    // RAVEL_PTZ_TEXT_SIZE bytes.
    WriteOutText(QStringLiteral("delay=%1").arg(server->Config().ptzDelay), text, RAVEL_PTZ_TEXT_SIZE);
    return 1;
}

int RAVEL_ClientSetAlarmOutput(int stream, int output, int on) {
    auto open = StreamCall("RAVEL_ClientSetAlarmOutput", stream, {output, on});
    auto server = open && open->IsLinked() ? open->Server() : nullptr;
    // Outputs are counted from 0, and 3 is the highest accepted.
    if (!server || output < 0 || output > 3)
        return 0;
    server->SetOutput(output, on != 0);
    return 1;
}

int RAVEL_ClientGetAlarmOutputs(const char* /*name*/, const char* address, const char* user, const char* password,
                                uint8_t* state, uint16_t port) {
    auto server = LogIn("RAVEL_ClientGetAlarmOutputs", address, port, user, password).server;
    if (!server || !state)
        return 0;
    const auto outputs = server->Outputs();
    // One byte for each output; the caller's buffer must have room for outputs.size() bytes.
    std::memcpy(state, outputs.data(), outputs.size());
    return 1;
}

int RAVEL_ClientClearAlarm(int stream) {
    auto open = StreamCall("RAVEL_ClientClearAlarm", stream);
    // Changes nothing on the server; the call is logged, and the answer tells whether the stream
    // is linked.
    return open && open->IsLinked() ? 1 : 0;
}

// ---- device settings ----

int RAVEL_ClientGetTitleTable(const char* /*name*/, const char* address, uint8_t channel, const char* user,
                              const char* password, RAVEL_TITLE_TABLE* table, uint16_t port) {
    auto server = LogInChannel("RAVEL_ClientGetTitleTable", address, port, user, password, channel);
    if (!server || !table)
        return 0;
    *table = RAVEL_TITLE_TABLE();
    const auto titles = server->Titles(channel);
    // At most 35 bytes of a title are copied, so one of 40 bytes loses its last five. The table
    // was cleared before, which leaves zeros after a shorter title.
    for (size_t slot = 0; slot < titles.size(); ++slot)
        std::memcpy(table->text[slot], titles[slot].text.constData(), std::min<size_t>(titles[slot].text.size(), 35));
    return 1;
}

int RAVEL_ClientSetTitleTable(const char* /*name*/, const char* address, uint8_t channel, const char* user,
                              const char* password, const RAVEL_TITLE_TABLE* table, uint16_t port) {
    auto server = LogInChannel("RAVEL_ClientSetTitleTable", address, port, user, password, channel);
    if (!server || !table)
        return 0;
    std::array<SimTitle, 4> titles;
    for (size_t slot = 0; slot < titles.size(); ++slot) {
        // A title may fill all 35 bytes without a NUL, so the length is searched only within them.
        titles[slot].text = QByteArray(table->text[slot], static_cast<int>(strnlen(table->text[slot], 35)));
        // This table has no switch for each title, so a title counts as enabled when it has text.
        // To keep a text but hide it, RAVEL_CMD_SET_TITLES is needed.
        titles[slot].enabled = !titles[slot].text.isEmpty();
    }
    server->SetTitles(channel, titles);
    return 1;
}

int RAVEL_ClientSaveParams(const char* /*name*/, const char* address, const char* user, const char* password,
                           uint16_t port) {
    // The login is all that is tested; there is no separate store to write to here.
    return LogIn("RAVEL_ClientSaveParams", address, port, user, password).server ? 1 : 0;
}

int RAVEL_ClientSetServerTime(const char* /*name*/, const char* address, const char* user, const char* password,
                              const RAVEL_SERVER_TIME* time, uint16_t port) {
    // The fields are logged as they came, even if they form no valid time. Without a time the list
    // of values is empty.
    auto server = LogIn("RAVEL_ClientSetServerTime", address, port, user, password, -1,
                        time ? QList<int>{time->year, time->month, time->day, time->hour, time->minute, time->second}
                             : QList<int>{})
                      .server;
    if (!server || !time)
        return 0;
    const QDateTime clock(QDate(time->year, time->month, time->day), QTime(time->hour, time->minute, time->second));
    // QDate and QTime do not correct impossible values: 30 February or hour 24 makes the clock
    // invalid, and the server keeps its time.
    if (!clock.isValid())
        return 0;
    server->SetTime(clock);
    return 1;
}

int RAVEL_ClientGetDeviceText(const char* /*name*/, const char* address, const char* user, const char* password,
                              char* text, uint16_t port) {
    auto server = LogIn("RAVEL_ClientGetDeviceText", address, port, user, password).server;
    if (!server || !text)
        return 0;
    WriteOutText(server->Config().deviceText, text, RAVEL_DEVICE_TEXT_SIZE);
    return 1;
}

int RAVEL_ClientConnectServer(const char* /*name*/, const char* address, const char* user, const char* password,
                              uint16_t port) {
    // Returns the login result itself, so 0 is success here, while in most of the neighbouring
    // functions 0 is failure.
    return LogIn("RAVEL_ClientConnectServer", address, port, user, password).result;
}

int RAVEL_ClientGetServerInfo(const char* /*name*/, const char* address, int* channels, int* alarmInputs,
                              int* other, uint16_t port) {
    auto server = Site().Reach(Text(address), port);
    Log("RAVEL_ClientGetServerInfo", server ? server->Name() : Text(address), -1, {port});
    // Asks for no login: any server that answers gives its counts. Each output may be null on its
    // own.
    if (!server || !server->WaitForAnswer())
        return 0;
    if (channels)
        *channels = server->Config().channels;
    if (alarmInputs)
        *alarmInputs = server->Config().alarmInputs;
    if (other)
        *other = server->Config().deviceType;
    return 1;
}

// ---- command link ----

int RAVEL_ParamLogin(const char* /*name*/, const char* address, const char* user, const char* password,
                     uint16_t port) {
    Login login = LogIn("RAVEL_ParamLogin", address, port, user, password);
    if (!login.server)
        return -1;
    Library& library = Lib();
    const int handle = library.links.NewHandle();
    // The generation goes in from the login, not from a fresh query, so that a change since then
    // is noticed by the first command.
    library.links.Insert(handle, std::make_shared<CommandLink>(CommandLink{login.server, login.generation}));
    return handle;
}

int RAVEL_ParamLogout(int link) {
    // A command running on another thread holds its own reference to the link and can finish;
    // later ones no longer find the handle.
    auto open = Lib().links.Take(link);
    Log("RAVEL_ParamLogout", open ? open->server->Name() : QString(), -1, {link});
    return open ? 1 : 0;
}

namespace {

// The return value says whether the command is known, and answer says what the channel is: 1
// thermal, 2 ordinary. When the command is unknown, answer is left unwritten.
int TemperatureCapability(const CSimServer& server, int channel, int* answer) {
    if (server.Config().thermalChannels.isEmpty())
        return 0; // not a thermal device: the command is unknown
    *answer = server.IsThermal(channel) ? 1 : 2;
    return 1;
}

// The command alone determines the type behind buffer, and no size is passed, so the caller must
// supply the structure that belongs to it. RAVEL_ParamCommand has already ruled out a null buffer
// and a missing channel.
int RunCommand(CSimServer& server, int command, int channel, void* buffer) {
    switch (command) {
    case RAVEL_CMD_DEVICE_PARAM: {
        auto* param = static_cast<RAVEL_DEVICE_PARAM*>(buffer);
        *param = RAVEL_DEVICE_PARAM();
        // Only the first value is filled; the rest stay as the cleared structure has them.
        param->value[0] = server.Config().deviceType;
        return 1;
    }
    case RAVEL_CMD_GET_TITLES: {
        auto* table = static_cast<RAVEL_TITLE_TABLE_EX*>(buffer);
        *table = RAVEL_TITLE_TABLE_EX();
        const auto titles = server.Titles(channel);
        for (size_t slot = 0; slot < titles.size(); ++slot) {
            // Here the switch is independent of the text, so a hidden title keeps its words when
            // it is read and written back.
            table->entry[slot].enabled = titles[slot].enabled ? 1 : 0;
            std::memcpy(table->entry[slot].text, titles[slot].text.constData(),
                        std::min<size_t>(titles[slot].text.size(), 35));
        }
        return 1;
    }
    case RAVEL_CMD_SET_TITLES: {
        const auto* table = static_cast<const RAVEL_TITLE_TABLE_EX*>(buffer);
        std::array<SimTitle, 4> titles;
        for (size_t slot = 0; slot < titles.size(); ++slot) {
            const char* text = table->entry[slot].text;
            titles[slot].text = QByteArray(text, static_cast<int>(strnlen(text, 35)));
            // Any non-zero flag enables the title, even when its text is empty.
            titles[slot].enabled = table->entry[slot].enabled != 0;
        }
        server.SetTitles(channel, titles);
        return 1;
    }
    case RAVEL_CMD_SET_POINT: {
        const auto* point = static_cast<const RAVEL_POINT_TEMP*>(buffer);
        const CThermalScene* scene = server.Scene(channel);
        // The point must lie inside the picture. For a scene of 160 x 120, x may be 0 to 159 and y
        // 0 to 119; a point outside is refused and the former one stays.
        if (!scene || !QRect(QPoint(0, 0), scene->Size()).contains(point->x, point->y))
            return 0;
        // Kept on the server for the channel, not in the link, so RAVEL_CMD_GET_POINT_TEMP reads
        // it back even through a different login.
        server.SetMeasurePoint(channel, QPoint(point->x, point->y));
        return 1;
    }
    case RAVEL_CMD_GET_POINT_TEMP: {
        auto* point = static_cast<RAVEL_POINT_TEMP*>(buffer);
        const CThermalScene* scene = server.Scene(channel);
        if (!scene)
            return 0;
        // The coordinates in the caller's buffer are not read but overwritten with the stored
        // point. To measure elsewhere, RAVEL_CMD_SET_POINT has to come first.
        const QPoint measured = server.MeasurePoint(channel);
        point->x = measured.x();
        point->y = measured.y();
        // Taken from the scene at the present scene time, so two calls for the same point may
        // differ.
        point->temperature = server.Reading(channel, scene->TemperatureAt(measured.x(), measured.y(), server.SceneMs()));
        return 1;
    }
    case RAVEL_CMD_TEMP_CAPABILITY:
        return TemperatureCapability(server, channel, static_cast<int*>(buffer));
    case RAVEL_CMD_GET_TEMP_UNIT:
        *static_cast<int*>(buffer) = server.TemperatureUnit();
        return 1;
    case RAVEL_CMD_SET_TEMP_UNIT:
        server.SetTemperatureUnit(*static_cast<const int*>(buffer));
        return 1;
    default:
        return 0;
    }
}

} // namespace

int RAVEL_ParamCommand(int link, int command, int channel, void* buffer, int reserved1, int reserved2) {
    auto open = Lib().links.Find(link);
    // Logged ahead of every check, so refused commands and unknown links can be seen too.
    Log("RAVEL_ParamCommand", open ? open->server->Name() : QString(), channel,
        {link, command, reserved1, reserved2});
    if (!open || !buffer)
        return 0;
    CSimServer& server = *open->server;
    // The quick tests stand before WaitForAnswer, so a dead or outdated link is refused without
    // waiting. The channel must exist even for commands that concern the whole device, such as the
    // temperature unit. Commands listed as refused in the configuration fail as if the device did
    // not know them.
    if (!server.IsReachable() || server.LinkGeneration() != open->linkGeneration || !server.WaitForAnswer() ||
        !server.HasChannel(channel) ||
        server.Config().refusedCommands.contains(command))
        return 0;
    return RunCommand(server, command, channel, buffer);
}

// ---- talk ----

namespace {

// Gives a handle or an error code in the same return value. The checks run in a fixed order:
// login, audio device, channel, and last whether the server is free. So a wrong password is
// reported even if the device number is bad as well.
int StartTalk(const char* function, const char* address, int channel, const char* user, const char* password,
              uint16_t port, RAVEL_TALK_CALLBACK callback, void* userValue, int audioDevice, int sampleRate) {
    Login login = LogIn(function, address, port, user, password, channel, {audioDevice, sampleRate});
    if (!login.server)
        return login.result;
    if (audioDevice < 0)
        return RAVEL_ERR_AUDIO_DEVICE;
    // A negative channel means talking without choosing one, as RAVEL_ClientStartTalk does with
    // -1, so there is nothing to look up.
    if (channel >= 0 && !login.server->HasChannel(channel))
        return RAVEL_ERR_NO_CHANNEL;
    Library& library = Lib();
    const int handle = library.talks.NewHandle();
    CRavelinkSession::Callbacks callbacks;
    callbacks.talk = callback;
    callbacks.user = userValue;
    auto session = std::make_shared<CRavelinkSession>(CRavelinkSession::Kind::Talk, handle, login.server, callbacks,
                                                      CRavelinkSession::SerialLine());
    // The server must accept the talk before the session is entered or opened, which is why
    // OpenSession is not used here. On a refusal the session is simply dropped, and its handle
    // number never reaches the caller.
    if (!login.server->BeginTalk(session.get()))
        return RAVEL_ERR_BUSY;
    library.talks.Insert(handle, session);
    session->Open();
    return handle;
}

} // namespace

int RAVEL_ClientStartTalk(const char* address, const char* user, const char* password, uint16_t port,
                          RAVEL_TALK_CALLBACK callback, void* userValue, int sampleRate, int /*reserved*/) {
    // The plain form uses audio device 0 and no channel, so it cannot fail with
    // RAVEL_ERR_AUDIO_DEVICE or RAVEL_ERR_NO_CHANNEL.
    return StartTalk("RAVEL_ClientStartTalk", address, -1, user, password, port, callback, userValue, 0, sampleRate);
}

int RAVEL_ClientStartTalkEx(const char* address, int channel, const char* user, const char* password,
                            uint16_t port, RAVEL_TALK_CALLBACK callback, void* userValue, int audioDevice,
                            int sampleRate, int /*reserved*/) {
    return StartTalk("RAVEL_ClientStartTalkEx", address, channel, user, password, port, callback, userValue,
                     audioDevice, sampleRate);
}

int RAVEL_ClientStopTalk(int talk) {
    // Both stop functions work on the same table, so each can end a talk from either start.
    return StopSession(Lib().talks, "RAVEL_ClientStopTalk", talk);
}

int RAVEL_ClientStopTalkEx(int talk) {
    return StopSession(Lib().talks, "RAVEL_ClientStopTalkEx", talk);
}

// ---- broadcast ----

int RAVEL_ClientStartBroadcast(const char* address, const char* user, const char* password, int mode, int* link,
                               uint16_t port, const char* /*name*/, RAVEL_BROADCAST_CALLBACK callback,
                               void* userValue) {
    Login login = LogIn("RAVEL_ClientStartBroadcast", address, port, user, password, -1, {mode});
    // The return value is a status, 0 for success, and the handle goes out through link. In the
    // talk functions the handle is the return value.
    if (!login.server)
        return login.result;
    CRavelinkSession::Callbacks callbacks;
    callbacks.broadcast = callback;
    callbacks.user = userValue;
    const int handle =
        OpenSession(Lib().broadcasts, CRavelinkSession::Kind::Broadcast, login.server, callbacks)->Handle();
    // Without link the broadcast still runs, but the caller has no handle for it. It then ends
    // with RAVEL_ClientStopAllBroadcasts or the cleanup.
    if (link)
        *link = handle;
    return 0;
}

int RAVEL_ClientStopBroadcast(int link) {
    return StopSession(Lib().broadcasts, "RAVEL_ClientStopBroadcast", link);
}

int RAVEL_ClientSendBroadcast(int link, const void* data, int bytes) {
    auto session = Lib().broadcasts.Find(link);
    // Not logged, unlike the start and the stop. The block is refused when the session is lost or
    // the server cannot be reached.
    if (!session || session->IsLost() || !data || bytes <= 0 || !session->Server()->IsReachable())
        return 0;
    // Only the length is passed on; the content of data is not read.
    session->Server()->AddBroadcastBlock(bytes);
    return 1;
}

int RAVEL_ClientStopAllBroadcasts() {
    Log("RAVEL_ClientStopAllBroadcasts", QString(), -1, {});
    for (const auto& session : Lib().broadcasts.TakeAll())
        session->Close();
    return 1;
}

// ---- thermal ----

int RAVEL_ClientHeadDetection(int stream, RAVEL_HEAD_CALLBACK callback, void* user) {
    // The log shows 1 for a callback and 0 for null. Null is handed to the stream like any other
    // value.
    auto open = StreamCall("RAVEL_ClientHeadDetection", stream, {callback ? 1 : 0});
    if (!open)
        return 0;
    open->SetHeadCallback(callback, user);
    return 1;
}

int RAVEL_ClientBodyTemperatureThreshold(int stream, float* value, int write) {
    auto open = LinkedStream(stream);
    auto server = open ? open->Server() : nullptr;
    Log("RAVEL_ClientBodyTemperatureThreshold", server ? server->Name() : QString(), open ? open->Channel() : -1,
        {stream, write, value ? qRound(*value * 10) : 0});
    // A server implies an open stream, so the channel can be asked for without testing open again.
    if (!server || !value || !server->IsThermal(open->Channel()))
        return 0;
    if (write)
        server->SetThreshold(open->Channel(), *value);
    else
        *value = server->Threshold(open->Channel());
    return 1;
}

int RAVEL_ClientGetRegionTempByRaw(int stream, const RAVEL_RECT* rect, REGION_TEMP_RESULT* result) {
    auto open = LinkedStream(stream);
    auto server = open ? open->Server() : nullptr;
    const CThermalScene* scene = open ? open->Scene() : nullptr;
    SimHotSpot spot;
    // The scene is null on a channel that is not thermal. If HottestIn finds nothing in the
    // rectangle, the result stays unwritten and the server keeps its former measuring area.
    if (!scene || !rect || !result || !scene->HottestIn(ToRect(*rect), server->SceneMs(), spot))
        return 0;
    server->SetMeasureArea(open->Channel(), ToRect(*rect)); // the device measures where it is asked
    *result = REGION_TEMP_RESULT();
    // The position is that of the hottest spot in the picture, not counted from the corner of the
    // rectangle.
    result->maxTemperature = server->Reading(open->Channel(), spot.temperature);
    result->x = spot.x;
    result->y = spot.y;
    return 1;
}

// ---- transparent serial channel ----

int RAVEL_ClientSerialOpen(const char* /*name*/, const char* address, const char* user, const char* password,
                           int serialPort, const RAVEL_SERIAL_SETTINGS* settings, RAVEL_SERIAL_CALLBACK callback,
                           void* userValue, uint16_t port) {
    Login login = LogIn("RAVEL_ClientSerialOpen", address, port, user, password, -1,
                        {serialPort, settings ? settings->baudRate : 0});
    if (!login.server)
        return login.result;
    CRavelinkSession::Callbacks callbacks;
    callbacks.serial = callback;
    callbacks.user = userValue;
    CRavelinkSession::SerialLine line;
    line.port = serialPort;
    // Without settings the line keeps the default rate of SerialLine.
    if (settings)
        line.baudRate = settings->baudRate;
    // The return value is the handle on success and the login's error code otherwise, as with a
    // talk.
    return OpenSession(Lib().serials, CRavelinkSession::Kind::Serial, login.server, callbacks, line)->Handle();
}

int RAVEL_ClientSerialSend(int serial, const char* data, int length) {
    auto session = Lib().serials.Find(serial);
    const QByteArray bytes = Bytes(data, length);
    Log("RAVEL_ClientSerialSend", session ? session->Server()->Name() : QString(), -1, {serial, length}, bytes);
    // The empty array covers null data as well as a length of zero or less. The length in the log
    // is still the one the caller gave.
    if (!session || session->IsLost() || bytes.isEmpty() || !session->Server()->IsReachable())
        return 0;
    // The port and rate chosen at the opening go along with every write, so the server needs no
    // state of its own for the line.
    session->Server()->WriteSerial(bytes, session->Line().port, session->Line().baudRate);
    return 1;
}

int RAVEL_ClientSerialClose(int serial) {
    return StopSession(Lib().serials, "RAVEL_ClientSerialClose", serial);
}

// ---- relay service ----

int RAVEL_RelayStartup(const RELAY_SERVICE_CONFIG* config) {
    Log("RAVEL_RelayStartup", QString(), -1, {config ? config->localPort : 0});
    // The log entry comes first, with port 0 for a missing configuration; the relay is left as it
    // was.
    if (!config)
        return 0;
    CRavelinkRelay::Instance().Startup(*config);
    return 1;
}

int RAVEL_RelayStart(int reserved) {
    Log("RAVEL_RelayStart", QString(), -1, {reserved});
    // The relay's own result is handed through, unlike the startup and the cleanup, which report 1
    // themselves.
    return CRavelinkRelay::Instance().Start();
}

int RAVEL_RelayCleanup() {
    Log("RAVEL_RelayCleanup", QString(), -1, {});
    // RAVEL_ClientCleanup calls the same function, so a program that uses both runs it twice.
    CRavelinkRelay::Instance().Cleanup();
    return 1;
}

int RAVEL_RelayGetUserCount(int32_t* /*values*/, int /*reserved*/) {
    // Only the count is returned; the caller's array is left unwritten and may be null. The call
    // is not logged.
    return CRavelinkRelay::Instance().UserCount();
}
