#pragma once

#include "platform/fenwaro/Fenwaro.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class CTermCamera;

// One calibration of one camera: its server's login data and channel,
// copied when the wizard starts, and the state the wizard's dialogs share
// with their workers: the login handle (-1 while not logged in) and the
// running flag. Dialogs and workers each hold a share of it, so either may
// end first. No command goes out with the handle -1. Any thread.
class CCalibrationSession {
public:
    static constexpr int32_t kThermalKind = 2;

    // The camera's server and channel (GUI thread, the camera in the tree);
    // kind 2 for a thermal camera.
    static std::shared_ptr<CCalibrationSession> Of(const CTermCamera& camera, int32_t kind);

    int32_t Kind() const { return m_kind; }
    int Channel() const { return m_channel; }

    // A login of its own; the handle or -1.
    int Login() const;
    bool Save() const;

    // The shared login.
    int Handle() const { return m_handle; }
    bool Running() const { return m_running; }
    void Stop() { m_running = false; }
    // Logs in into the shared handle until it holds one or the running flag
    // is cleared, trying again after up to a second (login worker).
    void LoginUntilStopped();
    // Logs the shared handle out, when it holds one, and clears it.
    void LogoutShared();
    // A command over the shared login; false, and nothing sent, without one.
    bool Command(int command, void* buffer, bool withKind);
    // A command over the handle given.
    bool Command(int handle, int command, void* buffer, bool withKind);
    // The blackbody reference over a login of its own: the device's block
    // is read, made the blackbody's (made by fill) and written back, and the
    // device stores the calibration. The text to show: 989 stored, 990 not
    // stored, 988 when the login, the read or the write failed.
    unsigned SendBlackbody(const std::function<void(CALIB_INPUT&)>& fill);

private:
    CCalibrationSession() = default;

    QByteArray m_name;
    QByteArray m_address;
    QByteArray m_user;
    QByteArray m_password;
    uint16_t m_port = 0;
    int m_channel = 0;
    int32_t m_kind = 0;
    std::atomic<int> m_handle{-1};
    std::atomic<bool> m_running{true};
};
