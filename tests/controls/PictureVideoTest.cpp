/*
 * Covers the picture loader, the surface that shows video frames, and the window with a server's
 * settings. Pictures are drawn into small images whose pixels show what was scaled or cut out. For
 * the surface, Cell stands in for the grid cell that decides whether a stream or a caption is
 * shown; tests change its fields and paint again, without sending a new frame.
 */
#include "ControlsFixtures.h"
#include "controls/PictureLoader.h"
#include "controls/StaticVideoWnd.h"
#include "controls/TzSerParamX.h"
#include "controls/VideoCellView.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <gtest/gtest.h>

using namespace ControlsFixtures;

TEST(PictureLoader, LoadsPicturesAndReportsFailuresToTheCaller) {
    TempProgramFolder folder;
    QImage quarters(4, 4, QImage::Format_RGB32);
    // Red with a blue top right quarter, so a mirrored, turned or wrongly cut picture shows at
    // once.
    quarters.fill(Qt::red);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            quarters.setPixelColor(x, y, Qt::blue);
    folder.Write("alarm.jpg", QByteArray());
    quarters.save(folder.File("alarm.jpg"), "PNG"); // the content decides, not the name
    folder.Write("broken.bmp", "BM broken");

    CPictureLoader loader;
    ASSERT_TRUE(loader.Load(folder.File("ALARM.JPG")));
    EXPECT_TRUE(loader.ErrorText().isEmpty());

    // The two failures differ: a missing file leaves picture and error text as they were, while a
    // file that cannot be decoded, further down, drops the picture and sets the text.
    EXPECT_FALSE(loader.Load(folder.File("missing.bmp")));
    EXPECT_TRUE(loader.IsLoaded()); // a missing file keeps the picture
    EXPECT_TRUE(loader.ErrorText().isEmpty());

    QImage canvas(8, 8, QImage::Format_RGB32);
    QPainter painter(&canvas);
    // At 8 x 8 each source pixel covers 2 x 2, so blue fills x = 4 to 7, y = 0 to 3. The second
    // draw puts the blue quarter over the red corner, which is why (1, 1) ends up blue.
    loader.Draw(&painter, canvas.rect());
    const QRect topRight(2, 0, 2, 2);
    loader.Draw(&painter, QRect(0, 0, 2, 2), &topRight);
    // A null painter must be ignored without harm to the painting under way.
    loader.Draw(nullptr, canvas.rect());
    painter.end();
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(6, 1), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(1, 6), QColor(Qt::red));

    EXPECT_FALSE(loader.Load(folder.File("broken.bmp")));
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_FALSE(loader.ErrorText().isEmpty());

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    quarters.save(&buffer, "PNG");
    EXPECT_TRUE(loader.LoadFromBuffer(png));
    loader.Free();
    EXPECT_FALSE(loader.IsLoaded());
}

namespace {
// The surface keeps a plain pointer to its cell, so in the test the cell is declared first and
// outlives it.
struct Cell : IVideoCellView {
    bool IsShowingStream() const override { return showing; }
    QString SurfaceCaption() const override { return caption; }
    bool showing = false;
    QString caption;
};

int PixelsOf(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}
} // namespace

TEST(StaticVideoWnd, ShowsFramesOnlyWhileTheCellShowsAStream) {
    Cell cell;
    CStaticVideoWnd surface;
    surface.SetCell(&cell);
    surface.resize(160, 90);
    surface.show();
    EXPECT_EQ(surface.SurfaceSize(), QSize(160, 90));

    QImage frame(160, 90, QImage::Format_RGB32);
    frame.fill(QColor(30, 90, 60));
    // Frames may come from a thread other than the one that paints. Waiting for the thread keeps
    // the captured frame and surface valid, and processEvents then handles what was queued for the
    // window.
    QThread* library = QThread::create([&] { surface.PresentFrame(frame); });
    library->start();
    library->wait();
    delete library;
    QCoreApplication::processEvents();

    // The frame has arrived but stays hidden. Once the cell reports a stream the same frame
    // appears, so the surface must keep it and ask the cell when it paints.
    EXPECT_EQ(PixelAt(&surface, {5, 5}), QColor(Qt::black));
    cell.showing = true;
    EXPECT_EQ(PixelAt(&surface, {5, 5}), QColor(30, 90, 60));

    cell.showing = false; // linked but preview off: black with the caption on top
    cell.caption = "192.168.1.20";
    const QImage captioned = surface.grab().toImage();
    EXPECT_EQ(captioned.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_GT(PixelsOf(captioned, CStaticVideoWnd::kCaptionColor), 0);
}

TEST(StaticVideoWnd, WithoutACellShowsEveryFrame) {
    CStaticVideoWnd surface;
    surface.resize(160, 90);
    surface.show();
    QImage frame(160, 90, QImage::Format_RGB32);
    frame.fill(QColor(30, 90, 60));
    surface.PresentFrame(frame);
    QCoreApplication::processEvents();
    EXPECT_EQ(PixelAt(&surface, {5, 5}), QColor(30, 90, 60));
}

TEST(StaticVideoWnd, LongCaptionsAreCut) {
    const QString exact(25, QLatin1Char('c'));
    EXPECT_EQ(CStaticVideoWnd::ShownCaption(exact), exact);
    // The limit is 25 characters without the dots: 26 characters become 25 and "...", 28 in all.
    EXPECT_EQ(CStaticVideoWnd::ShownCaption(exact + "d"), exact + "...");
    EXPECT_EQ(CStaticVideoWnd::ShownCaption(QString()), QString());
}

TEST(TzSerParamX, ShowsTheServerButNotItsPassword) {
    CTzSerParamX setup;
    // As a 16-bit short, 40000 is -25536, so the port has to be turned back to unsigned before it
    // is shown.
    EXPECT_EQ(setup.SetServerInfo("北门", "10.0.0.5", static_cast<short>(40000), "admin", "s3cret"), 0);
    EXPECT_TRUE(setup.isVisible());
    EXPECT_EQ(setup.windowTitle(), "北门");
    QStringList shown;
    for (const QLabel* label : setup.findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains("10.0.0.5"));
    EXPECT_TRUE(shown.contains("40000"));
    EXPECT_TRUE(shown.contains("admin"));
    // Joining the labels also finds the password as a part of a longer text.
    EXPECT_FALSE(shown.join(' ').contains("s3cret"));
}
