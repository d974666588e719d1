// What 16 RTSP cameras in cells cost: the CPU of one process playing 16
// RTSP streams into 16 cell surfaces through the stream player (each through
// its relay: FFmpeg's RTSP client remuxing into the media library), beside
// 16 separate RTSP players (GStreamer's, a process each) receiving, decoding
// and scaling the same streams to the same size. Goal: the cells need no
// more than the players.
//
// The camera is an RTSP server on loopback (H.264, 320x240, 15 pictures a
// second); a cell is 320x240 (a 4x4 layout of 1280x960).

#include "StreamCells.h"
#include "support/RtspTestServer.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCells = 16;
const QSize kCellSize(320, 240);
constexpr int kCachingMs = 600;

// One separate player: gst-launch receiving over RTSP (TCP), decoding and
// scaling to the cell's size; it reports the pictures it rendered.
class SeparatePlayer {
public:
    explicit SeparatePlayer(const std::string& url) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        const QString pipeline =
            QStringLiteral("rtspsrc location=%1 protocols=tcp latency=%2 ! decodebin ! videoconvert ! videoscale ! "
                           "video/x-raw,width=%3,height=%4,format=BGRx ! "
                           "fpsdisplaysink video-sink=fakesink text-overlay=false sync=true")
                .arg(QString::fromStdString(url))
                .arg(kCachingMs)
                .arg(kCellSize.width())
                .arg(kCellSize.height());
        m_process.start(QStringLiteral("gst-launch-1.0"),
                        QStringList{QStringLiteral("-v")} + pipeline.split(QLatin1Char(' ')));
    }
    ~SeparatePlayer() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool IsRunning() const { return m_process.state() == QProcess::Running; }

    // The process's CPU so far, from /proc.
    double CpuSeconds() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
        return fields.size() > 12 ? double(fields[11].toLongLong() + fields[12].toLongLong()) / sysconf(_SC_CLK_TCK)
                                  : 0;
    }

    long Frames() {
        m_process.waitForReadyRead(0);
        static const QRegularExpression rendered(QStringLiteral("rendered: (\\d+)"));
        const QString output = QString::fromUtf8(m_process.readAll());
        for (auto it = rendered.globalMatch(output); it.hasNext();)
            m_frames = it.next().captured(1).toLong();
        return m_frames;
    }

private:
    QProcess m_process;
    long m_frames = 0;
};

CpuFigure SeparatePlayers(const std::string& url) {
    std::vector<std::unique_ptr<SeparatePlayer>> players;
    for (int i = 0; i < kCells; ++i)
        players.push_back(std::make_unique<SeparatePlayer>(url));
    const auto sum = [&](auto of) {
        decltype(of(*players.front())) total{};
        for (const auto& player : players)
            total += of(*player);
        return total;
    };
    return MeasureCpu([&] { return sum([](SeparatePlayer& p) { return p.CpuSeconds(); }); },
                      [&] { return sum([](SeparatePlayer& p) { return p.Frames(); }); });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RtspTestServer camera;
    if (!camera.Start()) {
        std::fprintf(stderr, "the RTSP test server did not start (python3-gi, GStreamer's RTSP server)\n");
        return 1;
    }
    const std::string url = camera.Url();
    const CpuFigure separate1 = SeparatePlayers(url);
    const CpuFigure cells1 = PlayInCells(url, kCells, kCellSize, kCachingMs);
    const CpuFigure cells2 = PlayInCells(url, kCells, kCellSize, kCachingMs);
    const CpuFigure separate2 = SeparatePlayers(url);
    const CpuFigure separate = CpuFigure::Mean(separate1, separate2);
    const CpuFigure cells = CpuFigure::Mean(cells1, cells2);
    std::printf("16 separate RTSP players: %6.1f %% CPU, %6.1f pictures/s\n", separate.cpuPercent,
                separate.framesPerSecond);
    std::printf("16 RTSP cells:            %6.1f %% CPU, %6.1f pictures/s\n", cells.cpuPercent,
                cells.framesPerSecond);
    if (separate.cpuPercent > 0)
        std::printf("cells / players:          %6.2f (goal: at most 1)\n", cells.cpuPercent / separate.cpuPercent);
    return 0;
}
