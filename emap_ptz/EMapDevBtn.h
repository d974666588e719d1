#pragma once

#include "emap_ptz/EMapCanvasButton.h"

#include <QPixmap>

class CVexoEMapDev;

// The icon of one item on the map canvas: the skin picture of its type
// (pushed while it blinks or its output is on), shaped by the type's area
// picture, in a blue frame or, selected, a red one. An item that is not
// bound to the device tree is drawn greyed. Lives only while its map is
// shown; the canvas removes it before its item goes.
class CEMapDevBtn : public CEMapCanvasButton {
    Q_OBJECT
public:
    CEMapDevBtn(CVexoEMapDev& item, QWidget* canvas, const QSize& mapSize, bool draggable, Callback callback);

    CVexoEMapDev& Item() const { return m_item; }
    bool IsPushed() const { return m_bPushed; }
    void SetPushed(bool pushed);
    // Both pictures loaded (else the icon is a small framed rectangle).
    bool HasBitmaps() const { return !m_normal.isNull(); }

    void WriteBack() override;

protected:
    bool ReportsRelease() const override { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadBitmaps(const QString& normal, const QString& pushed);
    void SetRegion(const QString& area);

    CVexoEMapDev& m_item;
    QPixmap m_normal;
    QPixmap m_pushed;
    bool m_bPushed = false;
};
