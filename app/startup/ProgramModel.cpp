/*
 * Builds the configuration model in two stages, the base first and the rest after the login, and
 * takes it down at the exit. An object is loaded before it is published through its global
 * pointer, so other code does not find it half loaded. Where a check finds the pointer already
 * set, the member stays empty, and Release neither saves nor deletes that object. WriteBack works
 * through the globals instead and so reaches such objects too.
 */
#include "app/startup/ProgramModel.h"

#include "app/startup/SiteTreeSeeder.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"
#include "common/SysLogWriter.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TreeArchiveFormat.h"
#include "model/UserGroup.h"
#include "model/VexoAudioBroadcast.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPageGroup.h"
#include "alarms/SmspduUser.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SiteFile.h"
#include "storage/DiskAdmin.h"
#include "storage/DiskTableFile.h"
#include "tvwall/DeCoderGroup.h"

#include <QFileInfo>
#include <exception>

namespace {

// Publishes an owned object through its process-wide pointer, or lets the
// pointer go before the object does.
template <class T>
void Publish(T*& global, const std::unique_ptr<T>& owned) {
    global = owned.get();
}

template <class T>
void Retire(T*& global, std::unique_ptr<T>& owned) {
    // Clears the global only while it still points to this object. With an empty owner nothing
    // happens, which lets Release run twice.
    if (owned && global == owned.get())
        global = nullptr;
    owned.reset();
}

} // namespace

CProgramModel::CProgramModel() = default;

CProgramModel::~CProgramModel() {
    Release();
}

void CProgramModel::LoadBase() {
    if (!g_pSysParam) {
        m_params = std::make_unique<CSysParam>();
        m_params->Load();
        Publish(g_pSysParam, m_params);
    }
    if (!g_pUserGroup) {
        m_users = std::make_unique<CUserGroup>();
        m_users->Load();
        Publish(g_pUserGroup, m_users);
    }
    if (!g_pSysLog) {
        m_log = std::make_unique<CSysLogWriter>(m_logContext);
        // The log takes its folder from the parameters, so they come first; g_pSysParam is set by
        // now, here or by someone else.
        m_log->SetLogFolder(g_pSysParam->LOGPATH);
        Publish(g_pSysLog, m_log);
    }
}

bool CProgramModel::CreateAfterLogin(IPageView* mainView, QObject* diskStatusReceiver, bool phoneAlarm,
                                     const ShowTree& showTree) {
    if (phoneAlarm && !g_pSmsUsers) {
        m_smsUsers = std::make_unique<CSmspduUser>();
        m_smsUsers->Load();
        Publish(g_pSmsUsers, m_smsUsers);
    }
    // An exception while the tree is built, shown or linked ends the creation here; a tree already
    // moved to m_tree is still taken down by Release.
    try {
        CreateDeviceTree(showTree);
    } catch (const std::exception&) {
        return false;
    }
    CreateScreenModels(mainView);
    HandOverRecordDisks(diskStatusReceiver);
    return true;
}

// Only the very first start gets the simulated site's servers, and only on
// the demo (its site file given by QV_SITE_FILE): a tree that was damaged or
// emptied by the operator stays as it is.
void CProgramModel::CreateDeviceTree(const ShowTree& showTree) {
    const QString treeFile = CRecGroup::FileName(QString());
    // Asked before LoadTree runs, so the answer describes the disk as this start found it.
    const bool firstStart = !QFileInfo::exists(treeFile) && !SafeFile::HasDamagedCopy(treeFile);
    auto tree = std::make_unique<CRecGroup>();
    tree->LoadTree();
    // The site file is read only if the first two conditions hold, and the tree is written only if
    // Seed returns true.
    if (firstStart && qEnvironmentVariableIsSet("QV_SITE_FILE") &&
        SiteTreeSeeder::Seed(*tree, CSiteFile::Read(CSimSite::DefaultSiteFile())))
        tree->Save();
    m_tree = std::move(tree);
    CRecGroup::SetProcessTree(m_tree.get());
    if (showTree)
        showTree(*m_tree);
    m_tree->ResolveAlarmLinks();
}

void CProgramModel::CreateScreenModels(IPageView* mainView) {
    m_loops = std::make_unique<CVexoLoopGroup>();
    m_loops->Load();
    Publish(g_pLoopGroup, m_loops);
    m_emap = std::make_unique<CVexoEMapGroup>();
    // A first start writes the empty model at once.
    m_emap->Load();
    m_emap->Save();
    Publish(g_pEMapGroup, m_emap);
    if (!g_pPageGroup) {
        m_pages = std::make_unique<CVexoPageGroup>();
        // The view is in place before Load runs and before others can reach the pages through
        // g_pPageGroup.
        m_pages->m_pView = mainView;
        m_pages->Load();
        Publish(g_pPageGroup, m_pages);
    }
    if (!g_pAudioBroadcast) {
        m_broadcast = std::make_unique<CVexoAudioBroadcast>();
        m_broadcast->Load();
        Publish(g_pAudioBroadcast, m_broadcast);
    }
    if (!g_pDecoderGroup) {
        m_decoders = std::make_unique<CDeCoderGroup>();
        m_decoders->Load();
        Publish(g_pDecoderGroup, m_decoders);
    }
}

void CProgramModel::HandOverRecordDisks(QObject* diskStatusReceiver) {
    const DISK_TABLE table = CDiskTableFile::Load(CProgramFolder::File(QStringLiteral("sysrecord.dat")));
    // Uses g_pSysParam without a test, so LoadBase must have run.
    CDiskAdmin::Instance().SetFileType(g_pSysParam->FILETYPE);
    CDiskAdmin::Instance().HandOver(table, diskStatusReceiver, g_pSysParam->DISKFULL, [] {
        // The pointers are looked up when the callback runs, so it does nothing once Release has
        // cleared them.
        if (g_pSysLog && g_pSysParam)
            g_pSysLog->PurgeOldDays(g_pSysParam->LOGSAVETIME);
    });
    m_diskMonitorStarted = true;
}

void CProgramModel::WriteBack() {
    // Lives to the end of the function and so spans each Save below.
    const SafeFile::AutomaticSaves automatic;
    if (g_pUserGroup)
        g_pUserGroup->Save();
    if (g_pSysParam)
        g_pSysParam->Save();
    if (g_pLoopGroup)
        g_pLoopGroup->Save();
    if (g_pEMapGroup)
        g_pEMapGroup->Save();
    if (g_pAudioBroadcast)
        g_pAudioBroadcast->Save();
}

void CProgramModel::Release() {
    const SafeFile::AutomaticSaves automatic;
    // The monitor is stopped before the log and the parameters its callback uses are let go.
    if (m_diskMonitorStarted) {
        CDiskAdmin::Instance().StopMonitor();
        m_diskMonitorStarted = false;
    }
    Retire(g_pLoopGroup, m_loops);
    Retire(g_pEMapGroup, m_emap);
    ReleaseDeviceTree();
    Retire(g_pSmsUsers, m_smsUsers);
    if (m_users)
        m_users->Save();
    Retire(g_pUserGroup, m_users);
    Retire(g_pSysLog, m_log);
    Retire(g_pPageGroup, m_pages);
    Retire(g_pSysParam, m_params);
    Retire(g_pAudioBroadcast, m_broadcast);
    if (m_decoders)
        m_decoders->Save();
    Retire(g_pDecoderGroup, m_decoders);
}

void CProgramModel::ReleaseDeviceTree() {
    if (!m_tree)
        return;
    // The pages are saved while the tree still exists, though Release deletes them later. The
    // channels are closed before the process-wide pointer is cleared and the tree deleted.
    if (m_pages)
        m_pages->Save();
    m_tree->Save();
    m_tree->CloseAllChannels();
    CRecGroup::SetProcessTree(nullptr);
    m_tree.reset();
}
