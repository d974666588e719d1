#include "app/startup/ZandrelApp.h"
#include "common/StaticInit.h"
#include "common/SystemClock.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "model/ModelSerialClasses.h"
#include "platform/sim/SimSite.h"
#include "tvwall/TvwallSerialClasses.h"

#include <QApplication>

int main(int argc, char** argv) {
    CSystemClock::PinTimeZone();
    QApplication application(argc, argv);
    StaticInit::RegisterSerialClasses(kModelSerialClasses);
    StaticInit::RegisterSerialClasses(kEMapSerialClasses);
    StaticInit::RegisterSerialClasses(kTvwallSerialClasses);
    const int result = [] {
        CZandrelApp app;
        const bool started = app.InitInstance();
        app.ExitInstance();
        return started ? 0 : 1;
    }();
    // The simulated devices draw on threads of their own: they stop while Qt
    // is still there.
    CSimSite::Instance().Unload();
    return result;
}
