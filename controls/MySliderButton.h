#pragma once

#include "controls/SkinWidget.h"

// A horizontal speed bar: the track picture with the left part of the fill
// picture over it. A click moves the fill to the mouse; the owner reads the
// position, nothing is reported.
class CMySliderButton : public CSkinWidget {
    Q_OBJECT
public:
    bool Create(unsigned id, QWidget* parent);
    // Track and fill are required; the extra picture is kept when named.
    bool LoadBitmaps(const QString& track, const QString& fill, const QString& extra, int cx, int cy);

    // The range is 1 to 10 until set.
    void SetRange(int minimum, int maximum);
    // Positions outside the range are taken as its nearest end.
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    // The filled width in pixels.
    int FillWidth() const { return m_fill; }

    // The one rule between a position and the filled width of a track: each
    // maps linearly over the range, rounded to the nearest, so that a
    // position set reads back as itself. A track without width fills nothing
    // and reads as the minimum; fills outside the track read as its ends.
    static int FillOfPos(int pos, int width, int minimum, int maximum);
    static int PosOfFill(int fill, int width, int minimum, int maximum);

protected:
    const QPixmap* PictureToDraw() const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum Slot : size_t { kTrack, kFill, kExtra };

    int TrackWidth() const { return Pictures().Size().width(); }

    int m_minimum = 1;
    int m_maximum = 10;
    int m_pos = 1;
    int m_fill = 0;
};
