#pragma once

#include "video/IEMapMarks.h"

// The alarm marks of e-map items: the channels' alarm handling stores them
// in the items, and the run-time canvases blink the icons of marked items
// at their next tick. GUI thread.
class CEMapMarks : public IEMapMarks {
public:
    void SetMark(CVexoEMapDev* item, int value) override;
};
