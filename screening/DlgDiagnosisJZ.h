#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

// "校准温度": the calibrating-please-wait box. The calibration window
// creates it hidden; every second it shows the next of four texts (none to
// three dots after the message), counted on across the program's run.
class CDlgDiagnosisJZ : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 335;
    static constexpr int kLabel = 1633;
    static constexpr int kTickMs = 1000;

    // chinese: the interface language is Chinese (simplified or traditional).
    CDlgDiagnosisJZ(bool chinese, QWidget* parent = nullptr);
    // The text of a tick at that position of the counter.
    static QString TickText(bool chinese, int position);

private:
    void Tick();

    bool m_chinese;
    QLabel* m_label;
    QTimer m_timer;
};
