/*
 * Implements the NET_DVR calls on top of simulated recorders. A login works out its outcome first,
 * then waits the simulated delay, either in the caller or as a task on the library's thread, and
 * yields a user id. PTZ calls turn that id back into a recorder, log the call and pass the
 * recorder's result on as a return value plus a last error. The shared state sits in one Library
 * under its mutex, and apart from reading the error, calls need NET_DVR_Init first.
 */
#include "platform/hcnetsdk/HCNetSDK.h"

#include "common/TextCodec.h"
#include "platform/sim/SimRecorder.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SimTimerThread.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

// The simulated library: logins reach the recorders of the simulated site;
// results and exceptions are delivered on the library's one thread.

namespace {

constexpr uint32_t kDefaultConnectTimeMs = 3000;

// The object's address also serves as the key of its tasks on the library's thread, so a User
// stays in one allocation from login to logout.
struct User {
    std::shared_ptr<CSimRecorder> recorder; // set once the login was accepted
};

// Outcome of a login, settled before the delay is served, so both login paths can share it.
struct LoginAttempt {
    std::shared_ptr<CSimRecorder> recorder; // null: nobody answers
    uint32_t error = NET_DVR_NOERROR;
    int delayMs = 0;
    QString peer; // the recorder's name, else the address
};

// Apart from the mutex itself, the fields are read and written under the mutex. Cleanup leaves
// nextUserId and connectTimeMs alone, so ids go on counting after a new Init.
struct Library {
    std::mutex mutex;
    bool initialised = false;
    uint32_t connectTimeMs = kDefaultConnectTimeMs;
    NET_DVR_ExceptionCallBack exceptionCallback = nullptr;
    void* exceptionUser = nullptr;
    int32_t nextUserId = 0;
    std::map<int32_t, std::unique_ptr<User>> users;
    std::shared_ptr<CSimTimerThread> thread;
};

Library& Lib() {
    static Library library;
    return library;
}

// Kept per thread, so a failing call on one thread does not overwrite the error another thread is
// about to read.
thread_local uint32_t t_lastError = NET_DVR_NOERROR;

// The returned 0 is the failure value of the int calls; login functions discard it with a comma
// and return -1 instead.
int Fail(uint32_t error) {
    t_lastError = error;
    return 0;
}

int Succeed() {
    t_lastError = NET_DVR_NOERROR;
    return 1;
}

QString FieldText(const char* field, int size) {
    return TextCodec::DecodeField(field, size);
}

// An unknown or unreachable recorder costs the whole connect time, 3000 ms by default, while a
// wrong password costs only the link time. Called without the library mutex held.
LoginAttempt Attempt(const NET_DVR_USER_LOGIN_INFO& info, uint32_t connectTimeMs) {
    CSimSite& site = CSimSite::Instance();
    site.EnsureLoaded();
    const QString address = FieldText(info.sDeviceAddress, sizeof info.sDeviceAddress);
    LoginAttempt attempt;
    attempt.peer = address;
    auto recorder = site.FindRecorder(address, info.wPort);
    if (!recorder || !recorder->IsReachable()) {
        attempt.error = NET_DVR_NETWORK_FAIL_CONNECT;
        attempt.delayMs = int(connectTimeMs);
        return attempt;
    }
    attempt.peer = recorder->Name();
    attempt.delayMs = site.LinkTimeMs();
    if (recorder->CheckLogin(FieldText(info.sUserName, sizeof info.sUserName),
                             FieldText(info.sPassword, sizeof info.sPassword)))
        attempt.recorder = std::move(recorder);
    else
        attempt.error = NET_DVR_PASSWORD_ERROR;
    return attempt;
}

void FillDeviceInfo(const CSimRecorder& recorder, NET_DVR_DEVICEINFO_V30& info) {
    // Fields not set below read as zero.
    std::memset(&info, 0, sizeof info);
    const SimRecorderConfig& config = recorder.Config();
    TextCodec::EncodeFixed(config.serial, reinterpret_cast<char*>(info.sSerialNumber), sizeof info.sSerialNumber,
                           false);
    // One byte each, so values from 0 to 255 come through unchanged.
    info.byChanNum = uint8_t(config.channels);
    info.byStartChan = uint8_t(config.startChannel);
}

// The user's recorder when the user is logged in, else null (and the error set).
std::shared_ptr<CSimRecorder> LoggedInRecorder(int32_t userId) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (!lib.initialised) {
        Fail(NET_DVR_NOINIT);
        return nullptr;
    }
    const auto it = lib.users.find(userId);
    // A login still pending or refused has an entry with a null recorder and counts as not logged
    // in.
    if (it == lib.users.end() || !it->second->recorder) {
        Fail(NET_DVR_USER_NOT_LOGGED_IN);
        return nullptr;
    }
    // The returned shared pointer keeps the recorder alive after the lock is gone, even if another
    // thread logs the user out.
    return it->second->recorder;
}

// Raises the link-lost exception of the user on the library's thread.
void ReportLinkLost(int32_t userId) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    const auto it = lib.users.find(userId);
    if (it == lib.users.end() || !lib.exceptionCallback)
        return;
    // Callback and user pointer are copied while the lock is held, so the task needs no lock when
    // it runs. The User's address is the key that Logout and Cleanup hand to Cancel.
    lib.thread->Post(it->second.get(), 0, [callback = lib.exceptionCallback, user = lib.exceptionUser, userId] {
        callback(NET_DVR_EXCEPTION_LINK_LOST, userId, -1, user);
    });
}

// Only a failed connection also raises the exception; other errors just become the last error.
int RecorderResult(int32_t userId, uint32_t error) {
    if (error == NET_DVR_NETWORK_FAIL_CONNECT)
        ReportLinkLost(userId);
    return error == NET_DVR_NOERROR ? Succeed() : Fail(error);
}

void LogCall(const char* function, const CSimRecorder& recorder, int32_t channel, QList<int> values) {
    CSimSite::Instance().Log({QString::fromLatin1(function), recorder.Name(), channel, std::move(values), {}});
}

int32_t SynchronousLogin(const LoginAttempt& attempt, NET_DVR_DEVICEINFO_V40* deviceInfo) {
    // Waits without the mutex so other threads can keep using the library.
    CSimSite::Instance().Sleep(attempt.delayMs);
    if (!attempt.recorder)
        return Fail(attempt.error), -1;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Cleanup may have run during the sleep, so the state is checked again before a user is added.
    if (!lib.initialised)
        return Fail(NET_DVR_NOINIT), -1;
    const int32_t userId = lib.nextUserId++;
    lib.users[userId] = std::make_unique<User>(User{attempt.recorder});
    if (deviceInfo)
        FillDeviceInfo(*attempt.recorder, deviceInfo->struDeviceV30);
    Succeed();
    return userId;
}

// Delivers the result of a pending login unless it was logged out meanwhile.
void DeliverLogin(int32_t userId, const User* pending, const LoginAttempt& attempt,
                  NET_DVR_LoginResultCallBack callback, void* callbackUser) {
    {
        Library& lib = Lib();
        std::lock_guard lock(lib.mutex);
        const auto it = lib.users.find(userId);
        // The entry is gone after a logout or cleanup; comparing the address as well makes sure
        // the id still belongs to this very login.
        if (it == lib.users.end() || it->second.get() != pending)
            return;
        // A refused login stores null here, and its id stays in the map until Logout or Cleanup.
        it->second->recorder = attempt.recorder;
    }
    NET_DVR_DEVICEINFO_V30 info{};
    if (attempt.recorder)
        FillDeviceInfo(*attempt.recorder, info);
    // Runs after the mutex is released, because a callback that calls back into the library would
    // otherwise deadlock on it.
    if (callback)
        callback(userId, attempt.recorder ? 1 : 0, attempt.recorder ? &info : nullptr, callbackUser);
}

} // namespace

// Calls are not counted: a second Init keeps the existing thread and succeeds, and one Cleanup
// ends the library.
int NET_DVR_Init() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (!lib.initialised)
        lib.thread = std::make_shared<CSimTimerThread>();
    lib.initialised = true;
    return Succeed();
}

int NET_DVR_Cleanup() {
    Library& lib = Lib();
    std::map<int32_t, std::unique_ptr<User>> users;
    // Declared after users, so on return this reference to the thread is released before the User
    // objects are destroyed.
    std::shared_ptr<CSimTimerThread> thread;
    {
        std::lock_guard lock(lib.mutex);
        if (!lib.initialised)
            return Fail(NET_DVR_NOINIT);
        lib.initialised = false;
        lib.exceptionCallback = nullptr;
        lib.exceptionUser = nullptr;
        // Users and thread are taken out under the lock but cancelled and released after it, so a
        // callback waiting for the mutex can go on.
        users.swap(lib.users);
        thread.swap(lib.thread);
    }
    for (const auto& [userId, user] : users)
        thread->Cancel(user.get());
    return Succeed();
}

int NET_DVR_SetConnectTime(uint32_t dwWaitTime, uint32_t dwTryTimes) {
    if (dwTryTimes == 0)
        return Fail(NET_DVR_PARAMETER_ERROR);
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (!lib.initialised)
        return Fail(NET_DVR_NOINIT);
    // The tries are folded into one wait: 2000 ms with 3 tries makes an unreachable recorder take
    // 6000 ms.
    lib.connectTimeMs = dwWaitTime * dwTryTimes;
    return Succeed();
}

// The arguments have no effect; the call only checks that the library is initialised.
int NET_DVR_SetReconnect(uint32_t, int) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    return lib.initialised ? Succeed() : Fail(NET_DVR_NOINIT);
}

int NET_DVR_SetExceptionCallBack_V30(uint32_t, void*, NET_DVR_ExceptionCallBack callback, void* pUser) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (!lib.initialised)
        return Fail(NET_DVR_NOINIT);
    // Null switches the reports off. Exceptions already posted still use the callback they copied.
    lib.exceptionCallback = callback;
    lib.exceptionUser = pUser;
    return Succeed();
}

int32_t NET_DVR_Login_V40(NET_DVR_USER_LOGIN_INFO* pLoginInfo, NET_DVR_DEVICEINFO_V40* lpDeviceInfo) {
    Library& lib = Lib();
    uint32_t connectTimeMs = 0;
    {
        std::lock_guard lock(lib.mutex);
        if (!lib.initialised)
            return Fail(NET_DVR_NOINIT), -1;
        connectTimeMs = lib.connectTimeMs;
    }
    if (!pLoginInfo)
        return Fail(NET_DVR_PARAMETER_ERROR), -1;
    // Uses the copied connect time, since the mutex is not held while the site is searched.
    const LoginAttempt attempt = Attempt(*pLoginInfo, connectTimeMs);
    CSimSite::Instance().Log({QStringLiteral("NET_DVR_Login_V40"), attempt.peer, -1,
                              {pLoginInfo->wPort, pLoginInfo->bUseAsynLogin}, {}});
    if (!pLoginInfo->bUseAsynLogin)
        return SynchronousLogin(attempt, lpDeviceInfo);

    // The lock is held until the task is posted, so even with no delay DeliverLogin cannot look
    // for the user before it is in the map.
    std::lock_guard lock(lib.mutex);
    if (!lib.initialised)
        return Fail(NET_DVR_NOINIT), -1;
    const int32_t userId = lib.nextUserId++;
    auto user = std::make_unique<User>();
    const User* pending = user.get();
    lib.users[userId] = std::move(user);
    // Captures copies of the login's callback and user pointer, so the task does not touch
    // pLoginInfo later. The device information reaches the caller through the callback;
    // lpDeviceInfo is not filled on this path.
    lib.thread->Post(pending, attempt.delayMs,
                     [userId, pending, attempt, callback = pLoginInfo->cbLoginResult, callbackUser = pLoginInfo->pUser] {
                         DeliverLogin(userId, pending, attempt, callback, callbackUser);
                     });
    Succeed();
    // This id means only that the login has started; acceptance or refusal comes through the
    // callback.
    return userId;
}

int NET_DVR_Logout(int32_t lUserID) {
    Library& lib = Lib();
    std::unique_ptr<User> user;
    std::shared_ptr<CSimTimerThread> thread;
    {
        std::lock_guard lock(lib.mutex);
        if (!lib.initialised)
            return Fail(NET_DVR_NOINIT);
        const auto it = lib.users.find(lUserID);
        if (it == lib.users.end())
            return Fail(NET_DVR_USER_NOT_LOGGED_IN);
        // Owning the User here until the function returns keeps its address from being reused as
        // another user's key before Cancel is done.
        user = std::move(it->second);
        lib.users.erase(it);
        // This copy keeps the thread object alive if Cleanup runs at the same time.
        thread = lib.thread;
    }
    thread->Cancel(user.get());
    // Logging out of a login that is pending or was refused succeeds but leaves no log entry.
    if (user->recorder)
        LogCall("NET_DVR_Logout", *user->recorder, -1, {});
    return Succeed();
}

int NET_DVR_PTZControl_Other(int32_t lUserID, int32_t lChannel, uint32_t dwPTZCommand, uint32_t dwStop) {
    const auto recorder = LoggedInRecorder(lUserID);
    if (!recorder)
        return 0;
    LogCall("NET_DVR_PTZControl_Other", *recorder, lChannel, {int(dwPTZCommand), int(dwStop)});
    // Passes speed 0, a value the variant with speed rejects.
    return RecorderResult(lUserID, recorder->PtzControl(lChannel, dwPTZCommand, dwStop != 0, 0));
}

int NET_DVR_PTZControlWithSpeed_Other(int32_t lUserID, int32_t lChannel, uint32_t dwPTZCommand, uint32_t dwStop,
                                      uint32_t dwSpeed) {
    const auto recorder = LoggedInRecorder(lUserID);
    if (!recorder)
        return 0;
    LogCall("NET_DVR_PTZControlWithSpeed_Other", *recorder, lChannel,
            {int(dwPTZCommand), int(dwStop), int(dwSpeed)});
    // Checked after logging, so a call with a speed out of range appears in the log but does not
    // reach the recorder.
    if (dwSpeed < 1 || dwSpeed > NET_DVR_PTZ_MAX_SPEED)
        return Fail(NET_DVR_PARAMETER_ERROR);
    return RecorderResult(lUserID, recorder->PtzControl(lChannel, dwPTZCommand, dwStop != 0, dwSpeed));
}

int NET_DVR_PTZPreset_Other(int32_t lUserID, int32_t lChannel, uint32_t dwPTZPresetCmd, uint32_t dwPresetIndex) {
    const auto recorder = LoggedInRecorder(lUserID);
    if (!recorder)
        return 0;
    LogCall("NET_DVR_PTZPreset_Other", *recorder, lChannel, {int(dwPTZPresetCmd), int(dwPresetIndex)});
    return RecorderResult(lUserID, recorder->PtzPreset(lChannel, dwPTZPresetCmd, dwPresetIndex));
}

// Reading the error does not clear it.
uint32_t NET_DVR_GetLastError() {
    return t_lastError;
}

// Describes the calling thread's last error; pErrorNo is output only and may be null. The text is
// a string literal that the caller must not free.
const char* NET_DVR_GetErrorMsg(int32_t* pErrorNo) {
    static const struct {
        uint32_t error;
        const char* text;
    } kTexts[] = {
        {NET_DVR_NOERROR, "No error."},
        {NET_DVR_PASSWORD_ERROR, "User name or password error."},
        {NET_DVR_NOINIT, "The library is not initialised."},
        {NET_DVR_CHANNEL_ERROR, "Channel number error."},
        {NET_DVR_NETWORK_FAIL_CONNECT, "Failed to connect to the device."},
        {NET_DVR_PARAMETER_ERROR, "Parameter error."},
        {NET_DVR_COMMAND_ERROR, "The device does not support the command."},
        {NET_DVR_USER_NOT_LOGGED_IN, "The user is not logged in."},
    };
    const uint32_t error = t_lastError;
    if (pErrorNo)
        *pErrorNo = int32_t(error);
    for (const auto& entry : kTexts) {
        if (entry.error == error)
            return entry.text;
    }
    return "Unknown error.";
}
