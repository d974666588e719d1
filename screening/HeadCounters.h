#pragma once

#include <QLabel>
#include <QPointer>

// The three head counters of head detection (total, abnormal, normal) and
// their captions 1669, 1670 and 1671, which the layout places and hides.
// The captions are written only while the total caption is visible. GUI
// thread.
class CHeadCounters {
public:
    struct CAPTIONS {
        QLabel* total = nullptr;
        QLabel* abnormal = nullptr;
        QLabel* normal = nullptr;
    };

    void SetCaptions(const CAPTIONS& captions);

    int Total() const { return m_nTotal; }
    int Abnormal() const { return m_nAbnormal; }
    int Normal() const { return m_nNormal; }

    // The selected cell's channel counted more heads; captions redrawn.
    void SetTotal(int total);
    // A cell was clicked: with head counting switched on in the system
    // parameters all three are 0 again and the captions redrawn.
    void Reset();
    // Texts 1005, 1006 and 1007 with the counters, when the total caption
    // is visible.
    void Show();

private:
    QPointer<QLabel> m_total;
    QPointer<QLabel> m_abnormal;
    QPointer<QLabel> m_normal;
    int m_nTotal = 0;
    int m_nAbnormal = 0;
    int m_nNormal = 0;
};
