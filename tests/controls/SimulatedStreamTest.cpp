/*
 * Runs the simulated camera end to end: a one-channel site description is written to a temporary
 * folder, loaded into the site singleton, and a stream is started with a video window as its
 * surface. The test then pumps events and grabs the window until something other than black
 * appears. The site is loaded before the stream starts and unloaded after the client has been
 * stopped and cleaned up.
 */
#include "support/TempProgramFolder.h"
#include "controls/StaticVideoWnd.h"
#include "controls/VideoCellView.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimSite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
const char* kGateSite = "[Site]\r\nConnectTime=50\r\nLinkTime=10\r\nFrameRate=25\r\n"
                        "[Server1]\r\nName=Gate\r\nAddress=10.1.0.5\r\nPort=5050\r\nUser=admin\r\n"
                        "Password=secret\r\nChannels=1\r\n";

struct LiveCell : IVideoCellView {
    bool IsShowingStream() const override { return true; }
    QString SurfaceCaption() const override { return QString(); }
};

// Samples one pixel in every 4 x 4 block, so a 176 x 144 grab costs 44 x 36 = 1584 lookups.
int ColouredPixels(const QImage& image) {
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            coloured += image.pixelColor(x, y) != QColor(Qt::black) ? 1 : 0;
    return coloured;
}
} // namespace

TEST(StaticVideoWnd, TheSimulatedCameraDrawsIntoIt) {
    TempProgramFolder folder;
    folder.Write("site.ini", kGateSite);
    CSimSite::Instance().Load(folder.File("site.ini"));
    LiveCell cell;
    CStaticVideoWnd surface;
    surface.SetCell(&cell);
    surface.resize(176, 144);
    surface.show();

    RAVEL_OPEN_RECORD record;
    record.serverName = "Gate";
    record.user = "admin";
    record.password = "secret";
    record.mode = 3;
    record.surface = &surface;
    const int stream = RAVEL_ClientStart("10.1.0.5", &record, 5050, 0);
    ASSERT_NE(stream, -1);

    QElapsedTimer waited;
    waited.start();
    int coloured = 0;
    // No event loop runs here, so queued work gets its turn through processEvents; 5000 ms bounds
    // the wait when no picture arrives.
    while (coloured == 0 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        coloured = ColouredPixels(surface.grab().toImage());
    }
    RAVEL_ClientStop(stream);
    RAVEL_ClientCleanup();
    CSimSite::Instance().Unload();
    EXPECT_GT(coloured, 0);
}
