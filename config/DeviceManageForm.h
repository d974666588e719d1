#pragma once

#include "config/DeviceAddSources.h"
#include "config/DeviceLogin.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CRecGroup;
class CTermData;
class CTermServer;
struct ServerDescForm;

// One row of the device list: the texts of its columns and the server it
// shows (owned by the tree copy).
struct DEVMANAGE_ROW {
    QString strNumber;
    QString strAddress;
    QString strName;
    QString strType;
    QString strMac;
    QString strWebPort;
    QString strDataPort;
    QString strChannels;
    QString strStatus;
    int nKind = 1;
    CTermData* pGroup = nullptr;
    CTermServer* pServer = nullptr;
};

// Device management without its window: a copy of the device tree read
// from servertree282.cfg, one row per server, and the adds, edits and
// deletes that change the copy. The live tree of the main window is never
// touched; Close saves the copy when it changed, and the opener reloads the
// live model from the file only when that save succeeded. GUI thread.
class CDeviceManageForm {
public:
    // Asked whether the main window shows a server (by name) online.
    using OnlineQuery = std::function<bool(const QString& name)>;
    // Told the name of each server as it is deleted (the TV wall stops its
    // cameras' decoding).
    using ServerDeleted = std::function<void(const QString& name)>;
    enum class OpenResult { Loaded, Missing, Damaged };
    enum class CloseResult { Unchanged, Saved, SaveFailed };
    static constexpr unsigned kAddFailedText = 934;
    static constexpr int kMaxStreamNames = 30000;

    explicit CDeviceManageForm(OnlineQuery online = {});
    ~CDeviceManageForm();
    CDeviceManageForm(const CDeviceManageForm&) = delete;
    CDeviceManageForm& operator=(const CDeviceManageForm&) = delete;

    // Reads the copy and lists every server, whatever the project name. A
    // damaged file is kept aside (DamagedCopy) and the list starts empty;
    // nothing is written until an add, edit or delete is saved.
    OpenResult Open();
    QString DamagedCopy() const { return m_strDamagedCopy; }

    const std::vector<DEVMANAGE_ROW>& Rows() const { return m_rows; }
    const CRecGroup& Tree() const { return *m_tree; }
    bool Changed() const { return m_bChanged; }

    // Adds: the server with its cameras goes into the group of the last
    // row; into the first group when the list is empty, and into a new
    // "默认分组" only when the copy has no group; an unnamed project is named
    // "默认项目". Each camera of a video server is asked for its stream.
    // False when nothing was added, as when the tree would pass the limits
    // its loader sets.
    bool AddFromSearch(const SEARCH_RESULT& result);
    bool AddManual(const ServerDescForm& desc);
    bool AddStream(const STREAM_RESULT& result);
    // The edited entries written back to the row's server.
    void ApplyEdit(int row, const ServerDescForm& desc);
    // Rows in descending order; false at the first index outside the list
    // (rows deleted before it stay deleted).
    bool DeleteRows(const std::vector<int>& descending);
    void SetServerDeleted(ServerDeleted serverDeleted) { m_serverDeleted = std::move(serverDeleted); }

    // "串流n" for the first n not taken; empty when all are.
    QString GetUniqueStreamName() const;
    bool ServerNameExists(const QString& name) const;

    // Saves the copy when it changed; SaveFailed leaves the old file whole.
    CloseResult Close();

private:
    DEVMANAGE_ROW RowOf(CTermData& group, CTermServer& server) const;
    CTermData* TargetGroup();
    // Places the server (with its cameras) into the target group and lists
    // it with the status given.
    bool Place(std::unique_ptr<CTermServer> server, bool answered);
    std::unique_ptr<CTermServer> NewVideoServer(const QString& name, const QString& address, int channels,
                                                int alarmInputs) const;
    void Renumber();
    bool Online(const QString& name) const;

    OnlineQuery m_online;
    ServerDeleted m_serverDeleted;
    DEVICE_LOGIN m_login;
    std::unique_ptr<CRecGroup> m_tree;
    std::vector<DEVMANAGE_ROW> m_rows;
    QString m_strDamagedCopy;
    bool m_bChanged = false;
};
