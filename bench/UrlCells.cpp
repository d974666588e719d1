// What 16 URL cells cost: the CPU of one process playing 16 streams of a URL
// camera into 16 cell surfaces through the stream player, beside 16 separate
// players (a library instance each) decoding the same streams and scaling
// them to the same size. Goal: the cells need no more than the players.
//
// The URL camera is a simulated one on loopback (MJPEG over HTTP, 640x480,
// 15 pictures a second); a cell is 320x240 (a 4x4 layout of 1280x960).

#include "StreamCells.h"
#include "platform/sim/SimUrlCamera.h"
#include "video/MediaLibrary.h"
#include "video/VLCMediaPlayer.h"

#include <QGuiApplication>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kCells = 16;
const QSize kCellSize(320, 240);

CpuFigure UrlCells(const std::string& url) {
    return PlayInCells(url, kCells, kCellSize, 300);
}

// One separate player: its own library instance, decoding and scaling the
// stream into a picture buffer of the cell's size.
struct SeparatePlayer {
    libvlc_instance_t* instance = nullptr;
    libvlc_media_player_t* player = nullptr;
    std::vector<uint32_t> picture = std::vector<uint32_t>(size_t(kCellSize.width() * kCellSize.height()));
    std::atomic<long> frames{0};

    static void* Lock(void* opaque, void** planes) {
        planes[0] = static_cast<SeparatePlayer*>(opaque)->picture.data();
        return nullptr;
    }
    static void Display(void* opaque, void*) { ++static_cast<SeparatePlayer*>(opaque)->frames; }
};

CpuFigure SeparatePlayers(const std::string& url) {
    SetMediaLibraryPath(kSystemMediaLibrary);
    if (!LoadMediaLibrary())
        return {};
    const MediaLibraryEntryPoints& vlc = MediaLibrary();
    const char* const args[] = {"--ignore-config", "-I", "dummy", "--no-osd", "--quiet"};
    std::vector<std::unique_ptr<SeparatePlayer>> players;
    for (int i = 0; i < kCells; ++i) {
        auto one = std::make_unique<SeparatePlayer>();
        one->instance = vlc.libvlc_new(int(std::size(args)), args);
        libvlc_media_t* media = vlc.libvlc_media_new_location(one->instance, url.c_str());
        vlc.libvlc_media_add_option(media, ":network-caching=300");
        one->player = vlc.libvlc_media_player_new_from_media(media);
        vlc.libvlc_media_release(media);
        vlc.libvlc_video_set_callbacks(one->player, SeparatePlayer::Lock, nullptr, SeparatePlayer::Display, one.get());
        // The format setter of the window size is the one entry point this
        // comparison needs beyond the player's.
        using SetFormat = void (*)(libvlc_media_player_t*, const char*, unsigned, unsigned, unsigned);
        SetFormat setFormat = nullptr;
        void* module = dlopen(kSystemMediaLibrary, RTLD_NOW | RTLD_NOLOAD);
        if (module && BindEntryPoint(module, "libvlc_video_set_format", setFormat))
            setFormat(one->player, "RV32", unsigned(kCellSize.width()), unsigned(kCellSize.height()),
                      unsigned(kCellSize.width() * 4));
        if (module)
            dlclose(module);
        vlc.libvlc_media_player_play(one->player);
        players.push_back(std::move(one));
    }
    const CpuFigure figure = MeasureCpu(ProcessCpuSeconds, [&] {
        long frames = 0;
        for (const auto& one : players)
            frames += one->frames;
        return frames;
    });
    for (const auto& one : players) {
        vlc.libvlc_media_player_stop(one->player);
        vlc.libvlc_media_player_release(one->player);
        vlc.libvlc_release(one->instance);
    }
    UnloadMediaLibrary();
    return figure;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CSimUrlCamera camera(CSimUrlCamera::Mode::Stream, QSize(640, 480), 15);
    if (!camera.IsListening()) {
        std::fprintf(stderr, "no loopback port for the URL camera\n");
        return 1;
    }
    const std::string url = camera.Url().toStdString();
    // Two rounds in turned order, averaged, so that neither side gains from
    // running first or last on a shared machine.
    const CpuFigure separate1 = SeparatePlayers(url);
    const CpuFigure cells1 = UrlCells(url);
    const CpuFigure cells2 = UrlCells(url);
    const CpuFigure separate2 = SeparatePlayers(url);
    const CpuFigure separate = CpuFigure::Mean(separate1, separate2);
    const CpuFigure cells = CpuFigure::Mean(cells1, cells2);
    std::printf("16 separate players: %6.1f %% CPU, %6.1f pictures/s\n", separate.cpuPercent,
                separate.framesPerSecond);
    std::printf("16 URL cells:        %6.1f %% CPU, %6.1f pictures/s\n", cells.cpuPercent, cells.framesPerSecond);
    if (separate.cpuPercent > 0)
        std::printf("cells / players:     %6.2f (goal: at most 1)\n", cells.cpuPercent / separate.cpuPercent);
    return 0;
}
