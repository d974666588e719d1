/*
 * Answers the thermal calibration calls from the simulated site. A login turns an address into a
 * simulated server and files it under a new handle; a command finds the server again by that
 * handle and works on the channel's sensor and scene, converting between the caller's raw blocks
 * and the sensor's own types. Saving takes no handle and goes through the login check itself. The
 * calls are written to the site's call log whether they succeed or not, except for the query
 * FenwaroIsStarted.
 */
#include "platform/fenwaro/Fenwaro.h"

#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SimThermalSensor.h"
#include "platform/sim/ThermalScene.h"

#include <QRect>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr int kFieldBytes = 50;
constexpr int kThermalKind = 2;

std::atomic<bool> g_started = false;

// The open logins: handle -> the server that accepted it.
struct Logins {
    // Guards both the map and the counter below.
    std::mutex mutex;
    // Weak, so an open login does not keep a server alive after the site has let go of it.
    std::map<int, std::weak_ptr<CSimServer>> servers;
    // Handles only count up, so the handle of a closed login is not given to a later one, and -1
    // stays free to mean failure.
    int next = 1;
};

Logins& Open() {
    static Logins logins;
    return logins;
}

// A text as the library keeps it: in a zeroed field of 50 bytes.
QString Field(const char* text) {
    char field[kFieldBytes] = {};
    // strncpy writes no terminator when the text fills the count; the last byte is still zero from
    // the initialiser. A 60-byte text keeps its first 49 bytes, and null gives an empty text.
    if (text)
        std::strncpy(field, text, kFieldBytes - 1);
    return QString::fromLatin1(field);
}

void Log(const char* function, const QString& server, int channel, QList<int> values = {}) {
    SimCall call;
    call.function = QString::fromLatin1(function);
    call.server = server;
    call.channel = channel;
    call.values = std::move(values);
    CSimSite::Instance().Log(std::move(call));
}

// The server that accepts the login at the address, else null.
std::shared_ptr<CSimServer> Reach(const char* address, const char* user, const char* password, uint16_t port) {
    CSimSite& site = CSimSite::Instance();
    site.EnsureLoaded();
    auto server = site.Reach(Field(address), port);
    // The tests stop at the first failure, so the login is checked only at a server that exists
    // and has answered.
    if (!server || !server->WaitForAnswer() || server->CheckLogin(Field(user), Field(password)) != 0)
        return nullptr;
    return server;
}

// Null for an unknown handle and also for a server that has gone since the login. The returned
// pointer keeps the server alive while the caller works on it without the lock.
std::shared_ptr<CSimServer> ServerOf(int handle) {
    Logins& logins = Open();
    std::lock_guard lock(logins.mutex);
    const auto it = logins.servers.find(handle);
    return it == logins.servers.end() ? nullptr : it->second.lock();
}

bool KindIsThermal(const void* extra) {
    // Without extra the camera counts as thermal; otherwise extra must point to a readable 32-bit
    // value.
    return !extra || *static_cast<const int32_t*>(extra) == kThermalKind;
}

// Returns 1 on success and 0 on failure. The buffer comes without a size, so the caller must
// supply one that fits the command: 32 bytes for the status, 20 for an input block, 4 for the
// result.
int Command(CSimServer& server, int command, int channel, void* buffer, const void* extra) {
    CSimThermalSensor* sensor = server.Sensor(channel);
    const CThermalScene* scene = server.Scene(channel);
    if (!sensor || !scene)
        return 0;
    // Read once, so that the whole command judges the sensor at a single moment.
    const int64_t now = server.SceneMs();
    switch (command) {
    case CALIB_CMD_STATUS: {
        if (!buffer)
            return 0;
        const CSimThermalSensor::Status state = sensor->StatusAt(*scene, server.MeasureArea(channel), now);
        // The block is reset as a whole before it is filled, so the reserved bytes come out as
        // zero whatever the caller left in them.
        auto* status = static_cast<CALIB_STATUS*>(buffer);
        *status = CALIB_STATUS();
        status->warmingUp = state.warmingUp ? 1 : 0;
        status->busy = state.busy ? 1 : 0;
        status->result = state.result;
        return 1;
    }
    case CALIB_CMD_GET_INPUT: {
        if (!buffer || !KindIsThermal(extra))
            return 0;
        const SimCalibInput input = sensor->Input();
        auto* block = static_cast<CALIB_INPUT*>(buffer);
        *block = CALIB_INPUT();
        block->enable = input.enable;
        block->mode = input.mode;
        block->x = static_cast<int16_t>(input.area.x());
        block->y = static_cast<int16_t>(input.area.y());
        block->width = static_cast<int16_t>(input.area.width());
        block->height = static_cast<int16_t>(input.area.height());
        block->temperature = input.temperature;
        return 1;
    }
    case CALIB_CMD_SET_INPUT: {
        if (!buffer || !KindIsThermal(extra))
            return 0;
        const auto* block = static_cast<const CALIB_INPUT*>(buffer);
        const SimCalibInput input{block->enable, block->mode, QRect(block->x, block->y, block->width, block->height),
                                  block->temperature};
        // The sensor decides whether the reference is acceptable; its refusal reaches the caller
        // as 0.
        return sensor->SetInput(input, *scene, now) ? 1 : 0;
    }
    case CALIB_CMD_START:
        return sensor->Start(now) ? 1 : 0;
    case CALIB_CMD_GET_RESULT: {
        // Empty when the sensor has no result to give; the caller's buffer is then left untouched.
        const std::optional<float> result = sensor->Result();
        if (!buffer || !result)
            return 0;
        *static_cast<float*>(buffer) = *result;
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

int FenwaroStartup(int a, int b, int c, int d, int e) {
    CSimSite::Instance().CallLog().Append("FenwaroStartup", {a, b, c, d, e});
    g_started = true;
    return 1;
}

int FenwaroCleanup() {
    CSimSite::Instance().CallLog().Append("FenwaroCleanup");
    g_started = false;
    return 1;
}

bool FenwaroIsStarted() {
    return g_started;
}

int FenwaroLogin(const char* name, const char* address, const char* user, const char* password, uint16_t port) {
    auto server = Reach(address, user, password, port);
    int handle = -1;
    if (server) {
        Logins& logins = Open();
        // Taken only after Reach has returned, so waiting for a slow server does not hold up other
        // handles.
        std::lock_guard lock(logins.mutex);
        handle = logins.next++;
        logins.servers[handle] = server;
    }
    // A refused login has no server to name, so it is logged under the caller's name with handle
    // -1.
    Log("FenwaroLogin", server ? server->Name() : Field(name), -1, {port, handle});
    return handle;
}

void FenwaroLogout(int handle) {
    Logins& logins = Open();
    // Carried out of the locked block, so that the name is read and the log written without
    // holding the mutex.
    std::weak_ptr<CSimServer> server;
    {
        std::lock_guard lock(logins.mutex);
        if (const auto it = logins.servers.find(handle); it != logins.servers.end()) {
            server = it->second;
            logins.servers.erase(it);
        }
    }
    const auto live = server.lock();
    Log("FenwaroLogout", live ? live->Name() : QString(), -1, {handle});
}

int FenwaroCommand(int handle, int command, int channel, void* buffer, void* extra, int /*reserved*/) {
    const auto server = ServerOf(handle);
    // A missing server, an unreachable one and an unknown channel all give 0 before the command is
    // looked at.
    const int result = server && server->IsReachable() && server->HasChannel(channel)
                           ? Command(*server, command, channel, buffer, extra)
                           : 0;
    // The values are handle, command, camera kind (-1 when extra is null) and result.
    Log("FenwaroCommand", server ? server->Name() : QString(), channel,
        {handle, command, extra ? *static_cast<const int32_t*>(extra) : -1, result});
    return result;
}

int FenwaroSaveCalibration(const char* name, const char* address, const char* user, const char* password,
                           uint16_t port) {
    const auto server = Reach(address, user, password, port);
    if (server) {
        // A listed channel without a sensor is skipped.
        for (int channel : server->Config().thermalChannels) {
            if (CSimThermalSensor* sensor = server->Sensor(channel))
                sensor->Save();
        }
    }
    Log("FenwaroSaveCalibration", server ? server->Name() : Field(name), -1, {port, server ? 1 : 0});
    return server ? 1 : 0;
}
