/*
 * Gives each test a fresh folder holding a generated site.ini and loads the simulated site from
 * it. The program folder path and the site singleton are process-wide, so SetUp points them at
 * this folder and TearDown undoes both. WriteTree puts a tree file in place before the code under
 * test opens it, and SavedTree reads back what that code left on disk.
 */
#pragma once

#include "common/ProgramFolder.h"
#include "common/StaticInit.h"
#include "model/ModelSerialClasses.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/sim/SimSite.h"
#include "support/TempProgramFolder.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// A program folder of the test's own on a small simulated site: "Gate", a
// two-channel thermal device (channel 1 measures) whose password fills 35
// characters, and "Hall", four channels reporting 20 alarm inputs.
class ConfigSite : public ::testing::Test {
protected:
    static constexpr const char* kLongPassword = "pw-0123456789-0123456789-0123456789";

    void SetUp() override
    {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        // WriteTree's Save() is given no path while SavedTree reads from this folder, so the two
        // meet on one file only while the program folder points here.
        CProgramFolder::SetPath(folder.Path());
        folder.Write(QStringLiteral("site.ini"),
                     QByteArray("[Site]\r\nConnectTime=50\r\nLinkTime=10\r\nDdnsAddress=ddns.test\r\nDdnsPort=7070\r\n"
                                "[Server1]\r\nName=Gate\r\nAddress=10.1.0.5\r\nPort=3000\r\nUser=admin\r\n"
                                "Password=") +
                         kLongPassword +
                         "\r\nChannels=2\r\nThermalChannels=1\r\nAlarmInputs=4\r\n"
                         "[Server2]\r\nName=Hall\r\nAddress=10.1.0.6\r\nPort=3001\r\nUser=admin\r\nPassword=admin\r\n"
                         "Channels=4\r\nAlarmInputs=20\r\n");
        CSimSite::Instance().Load(folder.File(QStringLiteral("site.ini")));
    }
    void TearDown() override
    {
        CSimSite::Instance().Unload();
        CProgramFolder::SetPath(QString());
    }

    // servertree282.cfg as it is on disk now.
    std::unique_ptr<CRecGroup> SavedTree() const
    {
        auto tree = std::make_unique<CRecGroup>();
        tree->LoadTree(folder.File(QStringLiteral("servertree282.cfg")));
        return tree;
    }

    // servertree282.cfg of the project with groups "Group=Server1,Server2".
    void WriteTree(const QString& project, const QStringList& groups) const
    {
        CRecGroup tree;
        tree.m_strName = project;
        for (const QString& entry : groups) {
            CTermData* group = tree.AddGroup(nullptr, entry.section(QLatin1Char('='), 0, 0));
            const QString servers = entry.section(QLatin1Char('='), 1);
            // "A=S1,S2" gives group A two servers; a bare "East" has an empty second section, and
            // skipping empty parts leaves that group without servers.
            for (const QString& name : servers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                auto server = std::make_unique<CTermServer>();
                server->m_nId = tree.m_nNextServerId++;
                server->m_strName = name;
                server->m_strAddress = QStringLiteral("10.2.0.1");
                server->m_wPort = 3000;
                server->m_nChannels = 1;
                server->m_listCameras.push_back(std::make_unique<CTermCamera>());
                group->m_listServers.push_back(std::move(server));
            }
        }
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(tree.Save());
    }

    TempProgramFolder folder;
};
