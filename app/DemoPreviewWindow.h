#pragma once

#include <QWidget>

class CRecGroup;

// The pictures of the device tree's cameras in a square grid (at most 16),
// each a live stream of the camera SDK.
class CDemoPreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCells = 16;

    explicit CDemoPreviewWindow(const CRecGroup& tree, QWidget* parent = nullptr);
};
