#include "app/DemoPreviewWindow.h"
#include "app/SiteTreeSeeder.h"
#include "common/StaticInit.h"
#include "controls/SplashThead.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "model/ModelSerialClasses.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SiteFile.h"
#include "tvwall/TvwallSerialClasses.h"

#include <QApplication>

namespace {

// The model a running program holds; the process-wide pointers name it.
struct LoadedModel {
    CSysParam params;
    CUserGroup users;
    CRecGroup tree;

    LoadedModel() {
        g_pSysParam = &params;
        g_pUserGroup = &users;
    }
    ~LoadedModel() {
        CRecGroup::SetProcessTree(nullptr);
        g_pUserGroup = nullptr;
        g_pSysParam = nullptr;
    }

    // Reads every model file (a new installation gets its defaults) and
    // gives an empty device tree the servers of the simulated site.
    void Load() {
        params.Load();
        users.Load();
        tree.LoadTree();
        if (SiteTreeSeeder::Seed(tree, CSiteFile::Read(CSimSite::DefaultSiteFile())))
            tree.Save();
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StaticInit::RegisterSerialClasses(kModelSerialClasses);
    StaticInit::RegisterSerialClasses(kEMapSerialClasses);
    StaticInit::RegisterSerialClasses(kTvwallSerialClasses);
    RAVEL_ClientStartup();

    LoadedModel model;
    {
        CSplashThead splash(0);
        splash.InitInstance();
        CSplashThead::RunBeside([&model] { model.Load(); });
        splash.ExitInstance();
    }
    CRecGroup::SetProcessTree(&model.tree);

    int result = 0;
    {
        CDemoPreviewWindow window(model.tree);
        window.show();
        result = app.exec();
    }
    model.tree.CloseAllChannels();
    RAVEL_ClientCleanup();
    // The simulated devices draw on threads of their own: they stop while Qt
    // is still there.
    CSimSite::Instance().Unload();
    return result;
}
