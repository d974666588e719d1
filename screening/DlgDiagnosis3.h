#pragma once

#include "screening/BlackbodyForm.h"
#include "screening/CalibrationVideo.h"

#include <QDialog>
#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>

class CCalibrationSession;
class CStaticVideoWnd;
class CVideoChannel;
class QLineEdit;

// "现场校准第二步": the blackbody calibration window. The operator frames the
// blackbody on the live picture with the left mouse button and types its
// set-point; Finish sends the framed area and the set-point as the
// device's reference and has the device store the calibration at once.
// "清除" and the close box end it without a device call. GUI thread; the
// rectangle is drawn on the camera library's render thread.
class CDlgDiagnosis3 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 332;
    enum : int { kVideo = 1228, kLabel = 1633, kSetpointLabel = 1686, kSetpoint = 1687, kFinish = 1673, kClear = 1638 };

    // result: the wizard's record of eight 32-bit fields; the last four get
    // the rectangle in video pixels.
    CDlgDiagnosis3(CVideoChannel* channel, int unit, std::shared_ptr<CCalibrationSession> session, int32_t* result,
                   QWidget* parent = nullptr);
    ~CDlgDiagnosis3() override;

    CStaticVideoWnd* VideoArea() const { return m_videoArea; }
    QLineEdit* Setpoint() const { return m_setpoint; }
    void OnFinish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLinked();
    void DrawRectangle(QPainter& painter);
    void SendReference(const CBlackbodyForm::FINISH& finish);
    void Message(unsigned text);

    int m_unit;
    std::shared_ptr<CCalibrationSession> m_session;
    int32_t* m_result;
    CStaticVideoWnd* m_videoArea;
    QLineEdit* m_setpoint;
    QSize m_realVideoSize;
    std::mutex m_formMutex; // the form is read by the render thread
    CBlackbodyForm m_form;
    std::unique_ptr<CCalibrationVideo> m_video;
};
