#pragma once

#include "app/startup/ProgramLogContext.h"

#include <functional>
#include <memory>

class CDeCoderGroup;
class CRecGroup;
class CSmspduUser;
class CSysLogWriter;
class CSysParam;
class CUserGroup;
class CVexoAudioBroadcast;
class CVexoEMapGroup;
class CVexoLoopGroup;
class CVexoPageGroup;
class IPageView;
class QObject;

// The configuration model of the running program, owned here and published
// through the process-wide pointers (g_pSysParam, g_pRecGroup, ...). The
// base model exists from the main window's start; the rest is created only
// after a login. Every step leaves a pointer it finds set alone, and
// Release may run more than once. GUI thread only.
class CProgramModel {
public:
    CProgramModel();
    ~CProgramModel();
    CProgramModel(const CProgramModel&) = delete;
    CProgramModel& operator=(const CProgramModel&) = delete;

    // System parameters, user list and system log, in that order.
    void LoadBase();

    // Shows the new device tree and gives its cameras their live objects.
    using ShowTree = std::function<void(CRecGroup&)>;

    // After the login, in this order: the SMS phone book (phoneAlarm), the
    // device tree (the very first start on the demo gets the simulated
    // site's servers), shown by showTree before its alarm links are
    // resolved, patrol, e-map, preview pages shown by mainView (may be
    // null), broadcast and decoder models, then the recording disks handed to
    // the disk manager (its reports go to diskStatusReceiver). The screen
    // models thus bind their cameras to live objects. False when the device
    // tree could not be built; the models after it are then not created.
    bool CreateAfterLogin(IPageView* mainView, QObject* diskStatusReceiver, bool phoneAlarm, const ShowTree& showTree);
    // Users, system parameters, patrol, e-map and broadcast to their files,
    // in that order: a new installation gets them at its first login. A file
    // found damaged or unreadable at start-up is left alone.
    void WriteBack();

    // Stops the disk monitor and saves and deletes the model in the order
    // of the exit: patrol and e-map (not saved), device tree (pages and
    // tree saved, channels closed), phone book, users (saved), log, pages,
    // parameters, broadcast, decoders (saved). A file found damaged or
    // unreadable at start-up and not saved by the operator since is left
    // alone.
    void Release();

    // The device tree, which a reload replaces in place.
    std::unique_ptr<CRecGroup>& DeviceTree() { return m_tree; }


private:
    void CreateDeviceTree(const ShowTree& showTree);
    void CreateScreenModels(IPageView* mainView);
    void HandOverRecordDisks(QObject* diskStatusReceiver);
    void ReleaseDeviceTree();

    CProgramLogContext m_logContext;
    std::unique_ptr<CSysParam> m_params;
    std::unique_ptr<CUserGroup> m_users;
    std::unique_ptr<CSysLogWriter> m_log;
    std::unique_ptr<CSmspduUser> m_smsUsers;
    std::unique_ptr<CRecGroup> m_tree;
    std::unique_ptr<CVexoLoopGroup> m_loops;
    std::unique_ptr<CVexoEMapGroup> m_emap;
    std::unique_ptr<CVexoPageGroup> m_pages;
    std::unique_ptr<CVexoAudioBroadcast> m_broadcast;
    std::unique_ptr<CDeCoderGroup> m_decoders;
    bool m_diskMonitorStarted = false;
};
