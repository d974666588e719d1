/*
 * Fills a window with one live cell for each camera found in the device tree, up to the cell
 * limit, row by row.
 */
#include "app/DemoPreviewWindow.h"

#include "app/DemoCell.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"

#include <QGridLayout>
#include <cmath>
#include <vector>

CDemoPreviewWindow::CDemoPreviewWindow(const CRecGroup& tree, QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Zandrel"));
    setStyleSheet(QStringLiteral("background-color: #1c2330;"));
    std::vector<const CTermCamera*> cameras;
    tree.WalkCameras(CTermData::WalkOrder::ServersFirst, [&cameras](CTermCamera& camera) {
        cameras.push_back(&camera);
        return static_cast<int>(cameras.size()) >= kMaxCells;
    });
    // Rounding the root up leaves room for every camera: 10 cameras give 4 columns, and index 5
    // lands in row 1, column 1. An empty tree still counts one column.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(cameras.size()))));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    for (size_t i = 0; i < cameras.size(); ++i)
        grid->addWidget(new CDemoCell(*cameras[i], this), static_cast<int>(i) / columns,
                        static_cast<int>(i) % columns);
    resize(1024, 768);
}
