#pragma once

#include "emap_ptz/EMapCanvasButton.h"

class CVexoEMapTerm;

// The link from a map to one of its sub-maps: its caption (the sub-map's
// name) in a frame, 8 pixels per byte of the caption plus 4 wide.
class CEMapSubTermBtn : public CEMapCanvasButton {
    Q_OBJECT
public:
    CEMapSubTermBtn(CVexoEMapTerm& subMap, QWidget* canvas, const QSize& mapSize, bool draggable, Callback callback);

    CVexoEMapTerm& SubMap() const { return m_subMap; }
    void WriteBack() override;

protected:
    bool ReportsRelease() const override { return false; }
    void paintEvent(QPaintEvent* event) override;

private:
    CVexoEMapTerm& m_subMap;
};
