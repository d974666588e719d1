/*
 * Gives the two network libraries their settings and callbacks, then answers those callbacks. A
 * login arrives as C strings, is decoded by Text, judged by ServiceLogin and answered in the
 * number the library expects. The start functions read the parameters passed to them, while the
 * login checks read g_pSysParam at each call.
 */
#include "app/services/NetworkServices.h"

#include "app/startup/LoginLogGate.h"
#include "app/services/ServiceLogin.h"
#include "common/Lang.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "model/SysParam.h"
#include "platform/garvish/Garvish.h"
#include "platform/ravelink/Ravelink.h"
#include "storage/FileSearchService.h"
#include "storage/TimeAdmin.h"

namespace {

constexpr uint8_t kServiceLogType = 3;

QString Text(const char* text) {
    // A null string becomes an empty one, so the checks and log texts need no null test of their
    // own.
    return text ? TextCodec::Decode(QByteArray(text)) : QString();
}

void WriteServiceLog(const QString& name, uint8_t channel, const QString& text) {
    if (g_pSysParam && g_pSysParam->LOGSAVE && g_pSysLog)
        g_pSysLog->WriteLog(kServiceLogType, name, channel, text);
}

ServiceLogin::RelayPairs RelayPairsOf(const CSysParam& params) {
    return {{params.RELAYADMINUSER, params.RELAYADMINPASS},
            {params.RELAYSENIORUSER, params.RELAYSENIORPASS},
            {params.RELAYOPERUSER, params.RELAYOPERPASS}};
}

int RelayLoginCheck(int, const char* user, const char* password) {
    // Without system parameters the answer is 0, the level that refuses.
    return g_pSysParam ? ServiceLogin::RelayLevel(RelayPairsOf(*g_pSysParam), Text(user), Text(password)) : 0;
}

int RelayLogCallback(const char* name, int channel, int connected, const char* client, const char* user,
                     const char*) {
    WriteServiceLog(ServiceLogin::RelayLogName(Text(name)), static_cast<uint8_t>(channel),
                    ServiceLogin::RelayLogText(Text(client), connected != 0, Text(user)));
    return 0;
}

int FileServiceLoginCheck(const char* client, const char* user, const char* password) {
    if (!g_pSysParam)
        return -1;
    const ServiceLogin::Pair configured{g_pSysParam->FILESERVERUSER, g_pSysParam->FILESERVERPASS};
    const bool accepted = ServiceLogin::FileServiceAccepts(configured, Text(user), Text(password));
    // The gate is static, so one object judges the file service's logins for the life of the
    // process.
    static CLoginLogGate gate;
    if (gate.ShouldLog(Text(client), accepted))
        WriteServiceLog(GetLangString(426), 0, ServiceLogin::FileServiceLogText(Text(client), accepted));
    // Here 0 accepts and -1 refuses, the reverse of the relay check, where 0 refuses.
    return accepted ? 0 : -1;
}

RELAY_SERVICE_CONFIG RelayConfigOf(const CSysParam& params) {
    RELAY_SERVICE_CONFIG config;
    TextCodec::EncodeFixed(params.RELAYMULTICASTADDR, config.multicastAddress, sizeof(config.multicastAddress));
    config.multicastPort = static_cast<uint16_t>(params.RELAYMULTICASTPORT);
    config.localPort = static_cast<uint16_t>(params.RELAYLOCALPORT);
    config.bufferCount = params.RELAYBUFFERCOUNT;
    config.bufferCount2 = params.RELAYBUFFERCOUNT;
    config.channelUsers = params.RELAYCHANNELUSERS;
    config.systemUsers = params.RELAYSYSTEMUSERS;
    config.loginCheck = RelayLoginCheck;
    config.connectionLog = RelayLogCallback;
    return config;
}

} // namespace

namespace NetworkServices {

bool StartRelay(const CSysParam& params) {
    if (!params.RELAYENABLE)
        return true;
    const RELAY_SERVICE_CONFIG config = RelayConfigOf(params);
    RAVEL_RelayStartup(&config);
    // The relay reports success as 0, whereas the file service below reports it as a nonzero
    // value.
    return RAVEL_RelayStart(0) == 0;
}

bool StartFileService(const CSysParam& params) {
    // The stop comes before the enable test, so a disabled service ends and an enabled one starts
    // afresh with the current port.
    GARVISH_StopService();
    if (!params.FILESERVERENABLE)
        return true;
    // The callbacks are set before the start, so that the first client already meets the login
    // check.
    GARVISH_SetLoginCheck(FileServiceLoginCheck);
    GARVISH_SetFileSearch(CFileSearchService::FileSearchCallback);
    GARVISH_SetOpenByTime(CTimeAdmin::OpenByTime);
    GARVISH_SetReadData(CTimeAdmin::ReadData);
    return GARVISH_StartService(0, static_cast<uint16_t>(params.FILESERVERPORT)) != 0;
}

} // namespace NetworkServices
