/*
 * Holds the login data of one camera's server and carries out calibration commands with it.
 * LoginUntilStopped obtains a shared handle in m_handle, which the short form of Command uses and
 * LogoutShared gives back; -1 means not logged in. SendBlackbody works apart from that, with a
 * login of its own.
 */
#include "screening/CalibrationSession.h"

#include "common/TextCodec.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kLoginField = 50;
constexpr int kRetrySteps = 100;
constexpr int kRetryStepMs = 10;

} // namespace

std::shared_ptr<CCalibrationSession> CCalibrationSession::Of(const CTermCamera& camera, int32_t kind) {
    std::shared_ptr<CCalibrationSession> session(new CCalibrationSession);
    // The login fields are encoded and stored now, so later logins need neither the camera nor its
    // server; without a server they stay unset.
    if (const CTermServer* server = camera.m_pServer) {
        session->m_name = TextCodec::EncodeFixed(server->m_strName, kLoginField);
        session->m_address = TextCodec::EncodeFixed(server->m_strAddress, kLoginField);
        session->m_user = TextCodec::EncodeFixed(server->m_strUser, kLoginField);
        session->m_password = TextCodec::EncodeFixed(server->m_strPassword, kLoginField);
        session->m_port = server->m_wPort;
    }
    session->m_channel = camera.m_nChannel;
    session->m_kind = kind;
    return session;
}

int CCalibrationSession::Login() const {
    return FenwaroLogin(m_name.constData(), m_address.constData(), m_user.constData(), m_password.constData(),
                        m_port);
}

bool CCalibrationSession::Save() const {
    return FenwaroSaveCalibration(m_name.constData(), m_address.constData(), m_user.constData(),
                                  m_password.constData(), m_port) != 0;
}

void CCalibrationSession::LoginUntilStopped() {
    while (m_handle == -1 && m_running) {
        const int handle = Login();
        if (handle != -1) {
            // The handle is stored before m_running is tested. If the stop came during Login, a
            // LogoutShared made then found only -1, so this thread has to log out itself.
            m_handle = handle;
            if (!m_running) // the wizard closed meanwhile: nobody else logs it out
                LogoutShared();
            return;
        }
        // 100 steps of 10 ms make about a second between attempts, while a stop is noticed within
        // one step.
        for (int step = 0; step < kRetrySteps && m_running; ++step)
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryStepMs));
    }
}

void CCalibrationSession::LogoutShared() {
    // Taking the handle and leaving -1 is one operation, so two callers cannot log out the same
    // handle twice.
    const int handle = m_handle.exchange(-1);
    if (handle != -1)
        FenwaroLogout(handle);
}

bool CCalibrationSession::Command(int command, void* buffer, bool withKind) {
    return Command(m_handle, command, buffer, withKind);
}

bool CCalibrationSession::Command(int handle, int command, void* buffer, bool withKind) {
    if (handle == -1)
        return false;
    int32_t kind = m_kind;
    return FenwaroCommand(handle, command, m_channel, buffer, withKind ? &kind : nullptr, 0) != 0;
}

// Reads the device's block, lets fill change it and writes it back, so values fill leaves alone
// are returned as read. The result is a text number: 988 when login, reading or writing failed,
// 989 when the block was written and saved, 990 when it was written but saving failed.
unsigned CCalibrationSession::SendBlackbody(const std::function<void(CALIB_INPUT&)>& fill) {
    constexpr unsigned kFailed = 988;
    const int handle = Login();
    if (handle == -1)
        return kFailed;
    CALIB_INPUT input;
    unsigned text = kFailed;
    if (Command(handle, CALIB_CMD_GET_INPUT, &input, true)) {
        fill(input);
        if (Command(handle, CALIB_CMD_SET_INPUT, &input, true))
            text = Save() ? 989 : 990;
    }
    // Reached on each path after a successful login, whether or not the commands worked.
    FenwaroLogout(handle);
    return text;
}
