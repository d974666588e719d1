/*
 * Draws small generated pictures through CBkDialog and reads single pixels back to see where the
 * tiles land. One test hands a painter straight to TileBitmap, and both grab the dialog too, so
 * its own painting is covered. SetBitmap comes first, as it chooses what later drawing shows.
 */
#include "ControlsFixtures.h"
#include "controls/BkDialog.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace ControlsFixtures;

TEST(BkDialog, TilesTheBackgroundFromTheOriginAndCutsTheEdges) {
    TempProgramFolder folder;
    QImage tile(4, 3, QImage::Format_RGB32);
    tile.fill(Qt::blue);
    tile.setPixelColor(0, 0, Qt::red);
    // QImage::save creates no folders, so this empty write has to make the path first. The lookup
    // below spells the name in another letter case.
    folder.Write("skin/_Default/lock_background.bmp", QByteArray());
    tile.save(folder.File("skin/_Default/lock_background.bmp"), "BMP");

    CBkDialog dialog(130);
    int height = 0, width = 0;
    ASSERT_TRUE(dialog.SetBitmap(folder.File("skin/_Default/LOCK_background.bmp"), &height, &width));
    EXPECT_EQ(height, 3);
    EXPECT_EQ(width, 4);

    QImage canvas(10, 7, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // The rectangle starts at (3, 2), yet tiles count from the canvas origin: red recurs at
    // multiples of 4 across and 3 down, while (9, 6) is column 1 of its tile, hence blue.
    EXPECT_TRUE(dialog.TileBitmap(&painter, QRect(3, 2, 10, 7)));
    painter.end();
    for (const QPoint at : {QPoint(0, 0), QPoint(4, 0), QPoint(8, 3), QPoint(0, 6)})
        EXPECT_EQ(canvas.pixelColor(at), QColor(Qt::red)) << at.x() << "," << at.y();
    EXPECT_EQ(canvas.pixelColor(9, 6), QColor(Qt::blue));

    dialog.resize(2, 2); // a picture larger than the dialog is drawn once, cut
    EXPECT_EQ(dialog.grab().toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(dialog.grab().toImage().pixelColor(1, 1), QColor(Qt::blue));
}

TEST(BkDialog, WithoutABackgroundItUsesTheDialogColour) {
    TempProgramFolder folder;
    WriteSolidBmp(folder, "skin/_Default/a.bmp", {5, 5}, Qt::red);
    WriteSolidBmp(folder, "skin/_Default/b.bmp", {6, 2}, Qt::green);
    CBkDialog dialog(130);
    dialog.resize(8, 8);
    const QColor plain = dialog.palette().color(QPalette::Window);

    int height = 0, width = 0;
    EXPECT_FALSE(dialog.SetBitmap(folder.File("skin/_Default/missing.bmp"), &height, &width));
    EXPECT_EQ(dialog.grab().toImage().pixelColor(3, 3), plain);

    ASSERT_TRUE(dialog.SetBitmap(folder.File("skin/_Default/a.bmp"), &height, &width));
    ASSERT_TRUE(dialog.SetBitmap(folder.File("skin/_Default/b.bmp"), &height, &width));
    EXPECT_EQ(QSize(width, height), QSize(6, 2));
    EXPECT_EQ(dialog.grab().toImage().pixelColor(3, 3), QColor(Qt::green));

    // A null path succeeds and drops the picture, whereas the missing file above was reported as a
    // failure.
    EXPECT_TRUE(dialog.SetBitmap(QString(), &height, &width));
    EXPECT_TRUE(dialog.Bitmap().isNull());
    EXPECT_EQ(dialog.grab().toImage().pixelColor(3, 3), plain);
}
