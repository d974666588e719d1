#pragma once

#include "controls/SkinBitmapSet.h"

#include <QWidget>

// Base of the skinned controls that draw one of their state pictures at
// their origin, unstretched, and take the size of the first picture.
class CSkinWidget : public QWidget {
    Q_OBJECT
public:
    CSkinWidget();

    unsigned Id() const { return m_id; }
    // Moves the control in its parent, sized to its first picture.
    void MoveTo(int x, int y);

protected:
    // Becomes a visible child of the parent at (10, 10), without size until
    // pictures are loaded.
    void CreateChild(unsigned id, QWidget* parent);
    // Loads the pictures all or nothing (CSkinBitmapSet::Load) and takes the
    // first one's size; repaints either way.
    bool LoadPictures(const std::vector<QString>& files, int required, int cx, int cy);
    const CSkinBitmapSet& Pictures() const { return m_pictures; }

    // The picture of the current state; null draws nothing.
    virtual const QPixmap* PictureToDraw() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    unsigned m_id = 0;
    CSkinBitmapSet m_pictures;
};
