/*
 * Edits a private copy of the device tree and mirrors it as a list of rows for display. Open fills
 * the rows from the loaded tree; the adds build a complete server with its cameras and pass it to
 * Place, which puts it into the tree and the list. Rows hold raw pointers to servers and groups
 * the tree owns, so an add or delete changes both together and numbers the rows again. Those
 * changes and ApplyEdit raise m_bChanged, and Close writes the file only when it is set.
 */
#include "config/DeviceManageForm.h"

#include "common/Lang.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"
#include "common/TextCodec.h"
#include "config/ServerDescForm.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "model/TreeArchiveFormat.h"
#include "platform/ravelink/Ravelink.h"

#include <QFile>

namespace {
constexpr unsigned kOnlineText = 940;
constexpr unsigned kOfflineText = 929;
constexpr unsigned kProjectText = 932;
constexpr unsigned kGroupText = 933;
constexpr unsigned kCameraText = 195;
constexpr unsigned kInputText = 304;
constexpr unsigned kInfraredText = 1022;
constexpr unsigned kVisibleText = 1023;
constexpr unsigned kStreamNameText = 964;
constexpr int kShownUrl = 22;
constexpr int kStreamCacheMs = 1000;
constexpr uint16_t kStreamDataPort = 8000;
constexpr int kStreamNumberAnswer = 1;
constexpr int kProbedStream = 2;
const QString kNoMac = QStringLiteral("00-00-00-00-00-00");

QString Dashed(int value, const QString& text)
{
    return value > 0 ? text : QStringLiteral("--");
}

QString TypeText(int deviceType)
{
    switch (deviceType) {
    case 1:
        return QStringLiteral("SERVER");
    case 2:
        return QStringLiteral("DECODER");
    default:
        return QStringLiteral("--");
    }
}

QString AddressText(const CTermServer& server)
{
    if (server.m_nKind == CTermServer::kVideoServer)
        return server.m_strAddress;
    if (server.m_nKind != CTermServer::kUrlStream)
        return QString();
    // A URL of 30 characters shows its first 22 and three dots; one of exactly 22 is shown whole.
    // Only the shown text is cut, m_strUrl keeps the full URL.
    return server.m_strUrl.size() > kShownUrl ? server.m_strUrl.left(kShownUrl) + QStringLiteral("...")
                                              : server.m_strUrl;
}

QString MacText(const std::array<uint8_t, 6>& mac)
{
    QStringList parts;
    for (uint8_t byte : mac)
        parts << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char('-'));
}

// channel counts from 0 and the numbered names from 1: with four channels, channel 2 gets the
// number 3. One or two channels get fixed names instead, the last of them the infrared text.
QString CameraName(int channels, int channel)
{
    if (channels == 1)
        return GetLangString(kInfraredText);
    if (channels == 2)
        return GetLangString(channel == 0 ? kVisibleText : kInfraredText);
    return FormatLangString(kCameraText, channel + 1);
}

// Asks the channel whether it measures temperature; such a channel is shown
// from its stream 2. The full login is passed, as stored.
void ProbeStreamNumber(const CTermServer& server, CTermCamera& camera)
{
    const int link = RAVEL_ParamLogin(TextCodec::Encode(server.m_strName).constData(),
                                      TextCodec::Encode(server.m_strAddress).constData(),
                                      TextCodec::Encode(server.m_strUser).constData(),
                                      TextCodec::Encode(server.m_strPassword).constData(), server.m_wPort);
    if (link == -1)
        return;
    // Starts at a value other than kStreamNumberAnswer, so a command that succeeds without writing
    // it leaves STREAM as it was.
    int value = 2;
    if (RAVEL_ParamCommand(link, RAVEL_CMD_TEMP_CAPABILITY, camera.m_nChannel, &value) != 0 &&
        value == kStreamNumberAnswer)
        camera.STREAM = kProbedStream;
    RAVEL_ParamLogout(link);
}

// One camera per channel, named by the channel count and asked for its
// stream; the server's login is set before.
void AddProbedCameras(CTermServer& server)
{
    for (int channel = 0; channel < server.m_nChannels; ++channel) {
        auto& camera = server.m_listCameras.emplace_back(std::make_unique<CTermCamera>());
        camera->m_strName = CameraName(server.m_nChannels, channel);
        camera->m_nChannel = channel;
        ProbeStreamNumber(server, *camera);
    }
}
} // namespace

CDeviceManageForm::CDeviceManageForm(OnlineQuery online)
    : m_online(std::move(online)), m_login(DEVICE_LOGIN::Read()), m_tree(std::make_unique<CRecGroup>())
{
}

// Defined here, where CRecGroup is complete, because the unique_ptr to it needs the full type to
// delete it.
CDeviceManageForm::~CDeviceManageForm() = default;

CDeviceManageForm::OpenResult CDeviceManageForm::Open()
{
    const QString path = CProgramFolder::File(TreeFile::kDefaultName);
    // Noted before the load so that a failure can be told apart: no file gives Missing, an
    // existing one Damaged.
    const bool exists = QFile::exists(path);
    // Rows point into the tree, so the old ones go before it is loaded again.
    m_rows.clear();
    if (!m_tree->LoadTree(path)) {
        if (!exists)
            return OpenResult::Missing;
        m_strDamagedCopy = SafeFile::KeepDamaged(path);
        return OpenResult::Damaged;
    }
    m_tree->WalkServers(CTermData::WalkOrder::SubGroupsFirst, [this](CTermServer& server) {
        m_rows.push_back(RowOf(*server.m_pParent, server));
        return false;
    });
    Renumber();
    return OpenResult::Loaded;
}

bool CDeviceManageForm::Online(const QString& name) const
{
    return m_online && m_online(name);
}

DEVMANAGE_ROW CDeviceManageForm::RowOf(CTermData& group, CTermServer& server) const
{
    DEVMANAGE_ROW row;
    row.pGroup = &group;
    row.pServer = &server;
    row.nKind = server.m_nKind;
    row.strChannels = Dashed(server.m_nChannels, QString::number(server.m_nChannels));
    // The names cross over here: m_wPort fills the data port column, while m_wDataPort fills the
    // web port column. A web port of 0 shows as 0, not as dashes.
    row.strDataPort = Dashed(server.m_wPort, QString::number(server.m_wPort));
    row.strName = server.m_strName;
    row.strStatus = GetLangString(Online(server.m_strName) ? kOnlineText : kOfflineText);
    row.strType = TypeText(server.m_nKind == CTermServer::kUrlStream ? 0 : server.m_nDeviceParam);
    row.strAddress = AddressText(server);
    row.strMac = server.m_strMac;
    row.strWebPort = QString::number(server.m_wDataPort);
    return row;
}

CTermData* CDeviceManageForm::TargetGroup()
{
    if (!m_rows.empty())
        return m_rows.back().pGroup;
    if (!m_tree->m_listGroups.empty())
        return m_tree->m_listGroups.front().get();
    return m_tree->AddGroup(nullptr, GetLangString(kGroupText));
}

std::unique_ptr<CTermServer> CDeviceManageForm::NewVideoServer(const QString& name, const QString& address,
                                                               int channels, int alarmInputs) const
{
    auto server = std::make_unique<CTermServer>();
    server->m_strName = name;
    server->m_strAddress = address;
    server->m_nChannels = channels;
    server->m_nAlarmInputs = alarmInputs;
    // The second bound keeps the index within kInputs when a device reports more alarm inputs than
    // that.
    for (int input = 0; input < alarmInputs && input < CTermServer::kInputs; ++input)
        server->m_strInputName[input] = FormatLangString(kInputText, input + 1);
    server->m_strUser = m_login.strUser;
    server->m_strPassword = m_login.strPassword;
    return server;
}

bool CDeviceManageForm::Place(std::unique_ptr<CTermServer> server, bool answered)
{
    // Tested before TargetGroup, which can add a group, so a refused server leaves the tree as it
    // was.
    if (m_tree->LimitRefusal(1, static_cast<uint32_t>(server->m_listCameras.size())))
        return false;
    CTermData* group = TargetGroup();
    if (!group)
        return false;
    // The main window shows named projects only.
    if (m_tree->m_strName.isEmpty())
        m_tree->m_strName = GetLangString(kProjectText);
    server->m_nId = m_tree->m_nNextServerId++;
    server->m_pParent = group;
    // The move below hands over ownership but leaves the server object where it is, so these back
    // pointers stay valid.
    for (const auto& camera : server->m_listCameras)
        camera->m_pServer = server.get();
    CTermServer& placed = *group->m_listServers.emplace_back(std::move(server));
    DEVMANAGE_ROW row = RowOf(*group, placed);
    // A device that has just answered is shown online even if the OnlineQuery asked in RowOf says
    // otherwise.
    if (answered)
        row.strStatus = GetLangString(kOnlineText);
    m_rows.push_back(row);
    Renumber();
    m_bChanged = true;
    return true;
}

bool CDeviceManageForm::AddFromSearch(const SEARCH_RESULT& result)
{
    auto server = NewVideoServer(result.strName, result.strAddress, result.nChannels, result.nAlarmInputs);
    // Set before AddProbedCameras, whose probe logs in with m_wPort.
    server->m_wPort = result.wDataPort;
    server->m_wDataPort = result.wWebPort;
    server->m_nDeviceParam = result.nDeviceType;
    server->m_strMac = MacText(result.mac);
    AddProbedCameras(*server);
    return Place(std::move(server), true);
}

bool CDeviceManageForm::AddManual(const ServerDescForm& desc)
{
    auto server = NewVideoServer(desc.strName, desc.strAddress, desc.nChannels, desc.nAlarmInputs);
    server->m_wPort = desc.Port();
    // Replaces the stored login that NewVideoServer filled in, and must come before
    // AddProbedCameras, whose probe logs in with these values.
    server->m_strUser = desc.strUser;
    server->m_strPassword = desc.strPassword;
    server->m_bDomain = desc.bDomain ? 1 : 0;
    server->m_strMac = kNoMac;
    AddProbedCameras(*server);
    return Place(std::move(server), desc.Answered());
}

bool CDeviceManageForm::AddStream(const STREAM_RESULT& result)
{
    auto server = std::make_unique<CTermServer>();
    server->m_nKind = CTermServer::kUrlStream;
    server->m_strName = result.strName;
    server->m_strAddress = result.strAddress;
    server->m_strUser = result.strUser;
    server->m_strPassword = result.strPassword;
    server->m_strUrl = result.strUrl;
    server->m_wPort = kStreamDataPort;
    server->m_strMac = kNoMac;
    // A stream gets a single camera and no login probe. It is placed as not answered, so its
    // status comes from OnlineQuery alone.
    auto& camera = server->m_listCameras.emplace_back(std::make_unique<CTermCamera>());
    camera->m_strName = FormatLangString(kCameraText, 1);
    camera->IMAGESMOOTH = kStreamCacheMs;
    return Place(std::move(server), false);
}

void CDeviceManageForm::ApplyEdit(int row, const ServerDescForm& desc)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    DEVMANAGE_ROW& shown = m_rows[size_t(row)];
    desc.ApplyTo(*shown.pServer);
    shown.strName = desc.strName;
    shown.strAddress = desc.strAddress;
    shown.strDataPort = QString::number(desc.Port());
    shown.strStatus = GetLangString(desc.Answered() || Online(desc.strName) ? kOnlineText : kOfflineText);
    m_bChanged = true;
}

bool CDeviceManageForm::DeleteRows(const std::vector<int>& descending)
{
    bool inRange = true;
    // Each index is applied to the list as the earlier deletes left it. For rows 1 and 3, erasing
    // 3 first leaves 1 in place; erasing 1 first would move row 3 to index 2.
    for (int index : descending) {
        if (index < 0 || index >= int(m_rows.size())) {
            inRange = false;
            break;
        }
        // A copy, because the erase below destroys the element while its pointers are still
        // needed.
        const DEVMANAGE_ROW row = m_rows[size_t(index)];
        m_rows.erase(m_rows.begin() + index);
        // Runs before RemoveServer, since the name is read from the server.
        if (m_serverDeleted)
            m_serverDeleted(row.pServer->m_strName);
        row.pGroup->RemoveServer(row.pServer);
        m_bChanged = true;
    }
    // Also reached after an index outside the list, so the rows left by a partial delete are
    // numbered from 1 without gaps.
    Renumber();
    return inRange;
}

void CDeviceManageForm::Renumber()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].strNumber = QString::number(i + 1);
}

QString CDeviceManageForm::GetUniqueStreamName() const
{
    // With numbers 1 and 3 taken the answer is 2. Nothing is reserved, so a second call gives the
    // same name until a server bearing it is in the tree.
    for (int n = 1; n <= kMaxStreamNames; ++n) {
        const QString name = FormatLangString(kStreamNameText, n);
        if (!ServerNameExists(name))
            return name;
    }
    return QString();
}

bool CDeviceManageForm::ServerNameExists(const QString& name) const
{
    return m_tree->FindServerByName(name, nullptr) != nullptr;
}

CDeviceManageForm::CloseResult CDeviceManageForm::Close()
{
    // m_bChanged is not cleared here, so calling again after a failed save tries the save again.
    if (!m_bChanged)
        return CloseResult::Unchanged;
    return m_tree->Save() ? CloseResult::Saved : CloseResult::SaveFailed;
}
