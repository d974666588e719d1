#pragma once

#include "common/IniFile.h"
#include "common/StaticInit.h"
#include "controls/Skin.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "model/ModelSerialClasses.h"
#include "platform/sim/SimSite.h"
#include "support/TempProgramFolder.h"
#include "tvwall/TvwallSerialClasses.h"
#include "support/FreePort.h"
#include "support/SourceTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program folder for the running main window: the default skin and
// parameters and a simulated site; the user's runtime and configuration
// folders are the test's. The site's threads end with the test.
class WindowFixture : public ::testing::Test {
protected:
    static inline const QString kResources =
        SourceTree::Path(QStringLiteral("resources"));

    void PrepareFolder(const QByteArray& site) {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        StaticInit::RegisterSerialClasses(kEMapSerialClasses);
        StaticInit::RegisterSerialClasses(kTvwallSerialClasses);
        QFile::link(kResources + QStringLiteral("/skin"), folder.File("skin"));
        QFile::copy(kResources + QStringLiteral("/DefaultParam.ini"), folder.File("DefaultParam.ini"));
        folder.Write(QStringLiteral("site.ini"), site);
        CSkin::SetName(CSkin::kDefaultName);
        qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        // Run as the demo runs: a new installation gets the site's devices.
        qputenv("QV_SITE_FILE", folder.File(QStringLiteral("site.ini")).toUtf8());
    }
    // The real-time alarm list asked for at start-up (OPENALARMWND).
    void AskForAlarmList(bool on) {
        CIniFile(folder.File("DefaultParam.ini"))
            .WriteString(QStringLiteral("SOFTWARESETTING"), QStringLiteral("OPENALARMWND"), on ? "1" : "0");
    }
    // The demo site with its URL camera on a free port of its own, so that
    // tests running side by side do not meet on the demo's fixed port.
    static QByteArray DemoSite() {
        QFile site(kResources + QStringLiteral("/demo-site.ini"));
        if (!site.open(QIODevice::ReadOnly))
            return {};
        return site.readAll().replace("\r\nPort=18554\r\n",
                                      "\r\nPort=" + QByteArray::number(FreeLoopbackPort()) + "\r\n");
    }
    // The program folder with the demo site.
    void PrepareDemoFolder() {
        const QByteArray site = DemoSite();
        ASSERT_FALSE(site.isEmpty());
        PrepareFolder(site);
    }
    void TearDown() override {
        CSimSite::Instance().Unload();
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("QV_SITE_FILE");
    }

    QTemporaryDir home;
    TempProgramFolder folder;
};
