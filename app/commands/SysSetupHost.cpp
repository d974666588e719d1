/*
 * Applies only the parts of the setup that the change flags name, taking the new values from
 * g_pSysParam rather than from the flags. That object must therefore hold the accepted settings
 * before ApplySettings is called; without it nothing is done.
 */
#include "app/commands/SysSetupHost.h"

#include "app/services/NetworkServices.h"
#include "common/ProgramFolder.h"
#include "common/SysLogWriter.h"
#include "config/SetupChanges.h"
#include "model/SysParam.h"
#include "platform/ravelink/Ravelink.h"
#include "storage/DiskAdmin.h"
#include "storage/DiskTableFile.h"

CSysSetupHost::CSysSetupHost(std::function<void(unsigned)> showMessage) : m_showMessage(std::move(showMessage)) {}

void CSysSetupHost::ApplySettings(const SETUP_CHANGES& changes)
{
    if (!g_pSysParam)
        return;
    if (changes.logFolder && g_pSysLog)
        g_pSysLog->SetLogFolder(g_pSysParam->LOGPATH);
    if (changes.diskTable)
        CDiskAdmin::Instance().SetTable(CDiskTableFile::Load(CProgramFolder::File(QStringLiteral("sysrecord.dat"))));
    if (changes.services) {
        // The relay is cleaned up before it is started again. A relay failure is reported but does
        // not keep the file service from starting.
        RAVEL_RelayCleanup();
        if (!NetworkServices::StartRelay(*g_pSysParam))
            m_showMessage(NetworkServices::kRelayFailedText);
        if (!NetworkServices::StartFileService(*g_pSysParam))
            m_showMessage(NetworkServices::kFileServiceFailedText);
    }
}
