#pragma once

#include "controls/BackgroundUtil.h"

#include <QDialog>

// A dialog whose client area is covered by its tiled background picture; in
// the ordinary dialog colour while it has none.
class CBkDialog : public QDialog, public CBackgroundUtil {
    Q_OBJECT
public:
    explicit CBkDialog(int dialog, QWidget* parent = nullptr);
    ~CBkDialog() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
