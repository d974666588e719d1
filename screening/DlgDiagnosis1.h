#pragma once

class CTermCamera;
class QWidget;

// The calibration wizard's entry. Its dialog ("现场校准第一步") picks the
// body measurement mode and passes on at once, so it is never seen: only
// its action is here.
class CDlgDiagnosis1 {
public:
    // The toolbar's calibration of a camera with a channel object: the
    // channel's calibration flag is set while the wizard runs, with a
    // cleared result record. chinese: the interface language is Chinese.
    static void Open(CTermCamera& camera, bool chinese, QWidget* parent);
};
