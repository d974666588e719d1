#pragma once

class CVexoEMapDev;

// The alarm marks of e-map items as the e-map view keeps them. GUI thread.
class IEMapMarks {
public:
    virtual ~IEMapMarks() = default;

    // When the item's alarm flag differs from value: stores it and shows it
    // on the item's button, when there is one.
    virtual void SetMark(CVexoEMapDev* item, int value) = 0;
};
