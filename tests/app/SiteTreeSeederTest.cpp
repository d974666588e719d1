/*
 * Checks that a device tree seeded from a site file holds servers that can be logged in to. For
 * each case the same file is loaded into the shared simulated site and read by the seeder, so the
 * tree's addresses and accounts are tested against the site they came from. The load has to come
 * before the walk, because the logins run inside the walk's callback.
 */
#include "app/startup/SiteTreeSeeder.h"
#include "common/TextCodec.h"
#include "model/RecGroup.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SiteFile.h"
#include "support/SourceTree.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

const char* const kSite =
    "[Site]\r\nConnectTime=300\r\nDdnsAddress=ddns.example\r\nDdnsPort=7070\r\n"
    "[Server1]\r\nName=Gate\r\nAddress=10.4.0.1\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\nChannels=1\r\n"
    "[Server2]\r\nName=Yard\r\nAddress=10.4.0.2\r\nPort=5051\r\nUser=admin\r\nPassword=pw\r\nChannels=1\r\n"
    "Domain=1\r\n";

// Logs in the way a link does: a server registered at the name server is
// resolved there first.
int LinkResult(const CTermServer& server) {
    // Local copies, because a lookup replaces both; for a registered server they first hold where
    // to ask.
    QByteArray address = server.m_strAddress.toUtf8();
    int port = server.m_wPort;
    if (server.m_bDomain) {
        char resolved[RAVEL_ADDRESS_SIZE] = {};
        const int result = RAVEL_ClientResolveDomain(address.constData(), port,
                                                     TextCodec::Encode(server.m_strName).constData(), resolved, &port);
        if (result != 0)
            return result;
        // Copies the text out of the buffer, which ends with this block.
        address = resolved;
    }
    return RAVEL_ClientConnectServer("", address.constData(), server.m_strUser.toUtf8().constData(),
                                     server.m_strPassword.toUtf8().constData(), uint16_t(port));
}

// Each server put into the tree logs in, one reached through the site's
// name server too: a small site and the demo's.
TEST(SiteTreeSeederTest, EverySeededServerLinks) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("site.ini"), QByteArray(kSite));
    struct Case {
        QString site;
        int servers;
    };
    const Case cases[] = {
        {folder.File(QStringLiteral("site.ini")), 2},
        {SourceTree::Path(QStringLiteral("resources/demo-site.ini")), 6},
    };
    for (const Case& c : cases) {
        CSimSite::Instance().Load(c.site);
        CRecGroup tree;
        ASSERT_TRUE(SiteTreeSeeder::Seed(tree, CSiteFile::Read(c.site)));
        int servers = 0;
        // Returning false keeps the walk going, also after a failed login.
        tree.WalkServers(CTermData::WalkOrder::ServersFirst, [&](CTermServer& server) {
            if (server.m_nKind == CTermServer::kUrlStream)
                return false;
            EXPECT_EQ(LinkResult(server), 0) << server.m_strName.toStdString();
            ++servers;
            return false;
        });
        // Without the count, a tree that yields no servers would pass.
        EXPECT_EQ(servers, c.servers) << c.site.toStdString();
    }
    CSimSite::Instance().Unload();
}

} // namespace
