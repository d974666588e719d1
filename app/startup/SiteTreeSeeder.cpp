/*
 * Turns the simulated site's settings into device objects and hangs them into the device tree
 * under one new group. Seed builds the video servers first and the URL cameras after them, drawing
 * ids from the tree's own counter so that both kinds share one sequence. The parent links are set
 * last, when the group is complete.
 */
#include "app/startup/SiteTreeSeeder.h"

#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/sim/SiteFile.h"

namespace {

// A server registered at the domain server is reached through the site's
// name server, which resolves its name to its own address.
std::unique_ptr<CTermServer> ServerOf(const SimServerConfig& config, const SimSiteSettings& site, int id) {
    auto server = std::make_unique<CTermServer>();
    server->m_nId = id;
    server->m_strName = config.name;
    // Address and port must switch together: a domain server takes both from the site's name
    // server, any other server takes both from its own configuration.
    server->m_strAddress = config.domain ? site.ddnsAddress : config.address;
    server->m_wPort = static_cast<uint16_t>(config.domain ? site.ddnsPort : config.port);
    server->m_strUser = config.user;
    server->m_strPassword = config.password;
    server->m_nChannels = config.channels;
    server->m_nAlarmInputs = config.alarmInputs;
    server->m_bDomain = config.domain ? 1 : 0;
    for (int channel = 0; channel < config.channels; ++channel) {
        auto camera = std::make_unique<CTermCamera>();
        camera->m_nChannel = channel;
        // value() gives an empty string when no name is stored for the channel. Channels count
        // from 0 but default names from 1, so channel 0 becomes "CH1".
        const QString name = config.channelNames.value(channel);
        camera->m_strName = name.isEmpty() ? QStringLiteral("CH%1").arg(channel + 1) : name;
        server->m_listCameras.push_back(std::move(camera));
    }
    return server;
}

// A URL camera of the site as a URL-stream device; the site's recorder of the
// same position, when there is one, steers its PTZ.
std::unique_ptr<CTermServer> UrlServerOf(const SimUrlCameraConfig& config, const SimRecorderConfig* recorder, int id) {
    auto server = std::make_unique<CTermServer>();
    server->m_nId = id;
    server->m_nKind = CTermServer::kUrlStream;
    server->m_strName = config.name;
    // An empty URL falls back to a stream on the local host at the configured port.
    server->m_strUrl =
        config.url.isEmpty() ? QStringLiteral("http://127.0.0.1:%1/live.mjpg").arg(config.port) : config.url;
    // Without a recorder the address, port and login keep the defaults of a new CTermServer.
    if (recorder) {
        server->m_strAddress = recorder->address;
        server->m_wPort = static_cast<uint16_t>(recorder->port);
        server->m_strUser = recorder->user;
        server->m_strPassword = recorder->password;
    }
    // A URL stream is a single picture, so exactly one camera is added to match the channel count
    // of 1; it carries the device's own name.
    server->m_nChannels = 1;
    auto camera = std::make_unique<CTermCamera>();
    camera->m_strName = config.name;
    server->m_listCameras.push_back(std::move(camera));
    return server;
}

} // namespace

namespace SiteTreeSeeder {

bool Seed(CRecGroup& tree, const SimSiteSettings& site) {
    // Server entries are required: a site that has only URL cameras leaves the tree as it is.
    if (tree.HasServers() || site.servers.isEmpty())
        return false;
    const QString name = QStringLiteral("演示现场");
    // The tree view shows named projects only.
    if (tree.m_strName.isEmpty())
        tree.m_strName = name;
    CTermData* group = tree.AddGroup(nullptr, name);
    for (const SimServerConfig& config : site.servers)
        group->m_listServers.push_back(ServerOf(config, site, tree.m_nNextServerId++));
    for (qsizetype i = 0; i < site.urlCameras.size(); ++i) {
        // Pairing goes by index alone. With 3 URL cameras and 2 recorders, the first two get
        // recorders 0 and 1 and the third gets null.
        const SimRecorderConfig* recorder = i < site.recorders.size() ? &site.recorders[i] : nullptr;
        group->m_listServers.push_back(UrlServerOf(site.urlCameras[i], recorder, tree.m_nNextServerId++));
    }
    // Runs after the last push_back so that every server and camera added above is covered.
    tree.LinkParents(group);
    return true;
}

} // namespace SiteTreeSeeder
