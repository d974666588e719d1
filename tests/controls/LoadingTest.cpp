/*
 * Plays GIF animations through CGifImage, the loading dialog and the splash that keeps the dialog
 * moving during start-up work. Gif builds small files in memory and the tests write them to a
 * TempProgramFolder. That folder has to be filled before a dialog is made, because the dialogs get
 * a language number and no path. Frame counts and alternating colours then tell which file was
 * loaded and which frame was drawn.
 */
#include "ControlsFixtures.h"
#include "controls/GifImage.h"
#include "controls/LoadingDlg.h"
#include "controls/Skin.h"
#include "controls/SplashThead.h"

#include <QKeyEvent>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>

namespace {
// A GIF whose 1 x 1 frames, at the top left of the canvas, alternate between
// red (index 0) and blue (index 1), with the given delays in hundredths of a
// second.
QByteArray Gif(const std::vector<int>& delays, QSize canvas = QSize(1, 1)) {
    QByteArray gif("GIF89a");
    // Each side is stored as 16 bits, low byte first: 360 (hex 168) becomes 68 01.
    for (const int side : {canvas.width(), canvas.height()}) {
        gif += char(side & 0xFF);
        gif += char(side >> 8);
    }
    gif += QByteArray::fromHex("800000"); // global table of 2 colours
    gif += QByteArray::fromHex("ff00000000ff");   // red, blue
    // The loop count of 0 in this block makes the animation repeat without end.
    gif += QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("03010000" "00");
    for (size_t i = 0; i < delays.size(); ++i) {
        gif += QByteArray::fromHex("21f904" "00");
        // The delay is also 16 bits, low byte first: 12 is written as 0c 00 and means 120 ms.
        gif += char(delays[i] & 0xFF);
        gif += char(delays[i] >> 8);
        gif += QByteArray::fromHex("0000");
        // The frame stays 1 x 1 however large the canvas is, so a frame costs 23 bytes in the
        // file.
        gif += QByteArray::fromHex("2c" "00000000" "01000100" "00");
        // LZW, minimum code size 2: clear (4), the index, end (5) in 3-bit codes.
        const int codes = 4 | (int(i % 2) << 3) | (5 << 6);
        // The codes fill two bytes: 4 + 0 + 320 = 324 gives 44 01 for red, and 332 gives 4c 01 for
        // blue.
        gif += QByteArray::fromHex("0202");
        gif += char(codes & 0xFF);
        gif += char(codes >> 8);
        gif += QByteArray::fromHex("00");
    }
    gif += ';';
    return gif;
}

// Draws one frame into a 4 x 4 canvas and samples (2, 2), which a 1 x 1 frame reaches when it is
// stretched over the whole rectangle. A call also moves the animation on, so the order of calls
// matters.
QColor Draw(CGifImage& gif) {
    QImage canvas(4, 4, QImage::Format_RGB32);
    QPainter painter(&canvas);
    gif.DrawNextFrame(&painter, canvas.rect());
    painter.end();
    return canvas.pixelColor(2, 2);
}
} // namespace

TEST(GifImage, PlaysItsFramesWithTheirDelays) {
    TempProgramFolder folder;
    folder.Write("anim.gif", Gif({5, 0, 12}));
    CGifImage gif;
    ASSERT_TRUE(gif.Load(folder.File("anim.gif")));
    EXPECT_EQ(gif.FrameCount(), 3);
    EXPECT_EQ(gif.Size(), QSize(1, 1));
    EXPECT_EQ(gif.NextDelay(), 50);

    // Delays of 5, 0 and 12 come out as 50, 200 and 120 ms, so a delay of 0 is replaced. Frame 2
    // is red like frame 0, and the fourth draw wraps round; the delay is what tells the two apart.
    const std::pair<QColor, int> expected[] = {{Qt::red, 50}, {Qt::blue, 200}, {Qt::red, 120}, {Qt::red, 50}};
    for (const auto& [colour, delay] : expected) {
        EXPECT_EQ(Draw(gif), colour);
        EXPECT_EQ(gif.NextDelay(), delay);
    }

    // Loading on the same object replaces the animation. A single frame is drawn again and again
    // and stays the current one.
    folder.Write("still.gif", Gif({0}));
    ASSERT_TRUE(gif.Load(folder.File("still.gif")));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Draw(gif), QColor(Qt::red));
        EXPECT_EQ(gif.NextDelay(), CGifImage::kDefaultDelayMs);
        EXPECT_EQ(gif.CurrentFrame(), 0);
    }
    // A failed load also drops the animation held before.
    EXPECT_FALSE(gif.Load(folder.File("missing.gif")));
    EXPECT_FALSE(gif.IsLoaded());
}

// The peak belongs to the whole process, in KiB on Linux, and never falls, so the difference of
// two readings shows growth beyond the earlier peak and nothing below it.
long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(GifImage, RefusesFramesBeyondItsMemoryBudget) {
    // Every frame is decoded on the whole canvas, 4 bytes a pixel: a small
    // file can declare gigabytes.
    struct Case {
        QSize canvas;
        int frames;
        bool loads;
    };
    const Case cases[] = {
        {{360, 150}, 16, true},    // the skin's loading animation
        {{2000, 2000}, 40, false}, // 640 MB in 40 frames
        {{4096, 4096}, 40, false}, // 2.7 GB
        {{5000, 5000}, 1, false},  // 100 MB in one frame
    };
    TempProgramFolder folder;
    for (const Case& c : cases) {
        // With 39 bytes around the frames, 40 frames make 39 + 40 * 23 = 959 bytes, just under the
        // limit checked next.
        const QByteArray file = Gif(std::vector<int>(c.frames, 10), c.canvas);
        EXPECT_LT(file.size(), 1000);
        folder.Write("crafted.gif", file);
        CGifImage gif;
        const long peakBefore = PeakResidentKiB();
        EXPECT_EQ(gif.Load(folder.File("crafted.gif")), c.loads) << c.canvas.width() << " x " << c.frames;
        // Decoding first and refusing afterwards would show here, as 640 MB is far past the 200
        // MiB allowed.
        EXPECT_LT(PeakResidentKiB() - peakBefore, 200 * 1024) << c.canvas.width() << " x " << c.frames;
        EXPECT_EQ(gif.FrameCount(), c.loads ? c.frames : 0);
        EXPECT_EQ(gif.IsLoaded(), c.loads);
    }
}

TEST(LoadingDlg, ShowsTheAnimationOfTheLanguage) {
    TempProgramFolder folder;
    // One frame here against two in Loading.gif lets the frame count tell which file a dialog
    // took.
    QByteArray english = Gif({1});
    folder.Write("skin/_Default/Loading.gif", Gif({1, 1}));
    folder.Write("skin/_Default/loading_EN.gif", english);

    CLoadingDlg chinese(0);
    EXPECT_EQ(chinese.Animation().FrameCount(), 2);
    EXPECT_EQ(chinese.size(), QSize(1, 1));
    CLoadingDlg traditional(2);
    EXPECT_EQ(traditional.Animation().FrameCount(), 2);
    CLoadingDlg englishDlg(1);
    EXPECT_EQ(englishDlg.Animation().FrameCount(), 1);

    folder.Write("skin/_Default/Loading.gif", QByteArray());
    CLoadingDlg empty(0);
    EXPECT_FALSE(empty.Animation().IsLoaded());
    EXPECT_GT(empty.width(), 1);
}

TEST(LoadingDlg, TheKeyboardCannotCloseIt) {
    TempProgramFolder folder;
    folder.Write("skin/_Default/Loading.gif", Gif({1}));
    CLoadingDlg loading(0);
    loading.show();
    for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&loading, &press);
    }
    loading.close(); // the close box is no way out either
    EXPECT_TRUE(loading.isVisible());
}

TEST(SplashThead, TheAnimationGoesOnWhileStartUpWorkRunsBeside) {
    TempProgramFolder folder;
    folder.Write("skin/_Default/Loading.gif", Gif({1, 1, 1})); // 10 ms frames
    CSplashThead splash(0);
    ASSERT_TRUE(splash.InitInstance());
    CLoadingDlg* loading = splash.LoadingDlg();
    ASSERT_TRUE(loading->isVisible());

    std::atomic<int> framesSeen = 0;
    const int before = loading->FramesDrawn();
    // The work sleeps on purpose: on the thread that paints the window it would hold up the very
    // frames it waits for. The limit of 500 waits of 10 ms ends a failing run after about 5
    // seconds.
    CSplashThead::RunBeside([&] {
        // The work waits until the window has drawn five more frames.
        for (int i = 0; i < 500 && loading->FramesDrawn() < before + 5; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        framesSeen = loading->FramesDrawn() - before;
    });
    EXPECT_GE(framesSeen.load(), 5);

    // An exception thrown by the work has to reach the caller of RunBeside with its type kept.
    EXPECT_THROW(CSplashThead::RunBeside([] { throw std::runtime_error("addrwizard"); }), std::runtime_error);
    splash.ExitInstance();
    EXPECT_EQ(splash.LoadingDlg(), nullptr);
}
