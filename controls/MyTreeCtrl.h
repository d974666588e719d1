#pragma once

#include "controls/PictureLoader.h"

#include <QColor>
#include <QTreeWidget>

// A tree that shows the skin's background picture through its empty areas
// and draws its items and their expand signs ("+", "-") in near-white. Without
// a picture the items are drawn in near-white or black, whichever stands out
// from the background colour.
class CMyTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static inline const QColor kTextColor = QColor(254, 254, 254);

    explicit CMyTreeCtrl(QWidget* parent = nullptr);

    // Replaces the background picture; false (no picture) when the file
    // cannot be loaded.
    bool SetBackgroundPicture(const QString& path);
    bool HasBackgroundPicture() const { return m_background.IsLoaded(); }
    // The colour behind the items while there is no picture; an invalid
    // colour restores the default.
    void SetBkColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    void ChooseTextColor();

    CPictureLoader m_background;
};
