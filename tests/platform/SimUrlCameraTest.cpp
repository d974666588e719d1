/*
 * Serves MJPEG from simulated URL cameras over real loopback sockets and reads it back as a bare
 * HTTP client. The first test loads a written site file into the process-wide CSimSite, fetches
 * from each camera's port and unloads the site again. The second goes through CSiteFile alone and
 * checks the settings of the demo site.
 */
#include "platform/sim/SimSite.h"
#include "platform/sim/SimUrlCamera.h"

#include "support/TempProgramFolder.h"

#include "platform/sim/SiteFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

const char* kSite = "[UrlCamera1]\r\nName=Lobby\r\nVideoSize=320x240\r\nFrameRate=10\r\n"
                    "[UrlCamera2]\r\nName=Mute\r\nSilent=1\r\n";

// What a client reads from the camera's port within timeoutMs.
QByteArray Fetch(uint16_t port, int bytes, int timeoutMs) {
    // timeoutMs limits each wait, not the whole call. The result can run past bytes, as readAll
    // takes whatever has arrived, or fall short when a wait passes without data; a refused
    // connection and a silent peer both give an empty array.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(timeoutMs))
        return QByteArray();
    socket.write("GET /live.mjpg HTTP/1.0\r\n\r\n");
    QByteArray read;
    while (read.size() < bytes && socket.waitForReadyRead(timeoutMs))
        read += socket.readAll();
    return read;
}

// The site's URL cameras serve MJPEG pictures of their size while the site
// is loaded; a silent one accepts and never answers.
TEST(SimUrlCameraTest, SiteCamerasServeWhileLoaded) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("site.ini"), kSite);
    CSimSite::Instance().Load(folder.File(QStringLiteral("site.ini")));
    auto lobby = CSimSite::Instance().UrlCamera(QStringLiteral("Lobby"));
    auto mute = CSimSite::Instance().UrlCamera(QStringLiteral("Mute"));
    ASSERT_TRUE(lobby && lobby->IsListening());
    ASSERT_TRUE(mute && mute->IsListening());

    // 20000 bytes must cover the headers, one whole picture and the boundary after it, since the
    // JPEG is cut out between its FF D8 start marker and that boundary.
    const QByteArray stream = Fetch(lobby->Port(), 20000, 3000);
    ASSERT_TRUE(stream.startsWith("HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=frame"));
    const qsizetype start = stream.indexOf("\xFF\xD8");
    const qsizetype end = stream.indexOf("\r\n--frame", start);
    ASSERT_GT(start, 0);
    ASSERT_GT(end, start);
    EXPECT_EQ(QImage::fromData(stream.mid(start, end - start), "JPG").size(), QSize(320, 240));
    EXPECT_TRUE(Fetch(mute->Port(), 1, 300).isEmpty());

    // The port is copied while the handle is still valid; the test then drops both handles, so it
    // holds no camera itself when it checks the closed port.
    const uint16_t port = lobby->Port();
    lobby.reset();
    mute.reset();
    CSimSite::Instance().Unload();
    EXPECT_EQ(CSimSite::Instance().UrlCamera(QStringLiteral("Lobby")), nullptr);
    EXPECT_TRUE(Fetch(port, 1, 1000).isEmpty()) << "the port is closed";
}

// The demo site carries a URL camera on a fixed loopback port and the
// recorder that steers its PTZ.
TEST(SimUrlCameraTest, DemoSiteHasAUrlCameraAndItsRecorder) {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/demo-site.ini");
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    const SimSiteSettings site = CSiteFile::Read(path);
    ASSERT_FALSE(site.urlCameras.isEmpty());
    EXPECT_GT(site.urlCameras[0].port, 0);
    EXPECT_FALSE(site.urlCameras[0].silent);
    ASSERT_FALSE(site.recorders.isEmpty());
    EXPECT_EQ(site.recorders[0].address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(site.recorders[0].name, QStringLiteral("大门录像机"));
}

} // namespace
