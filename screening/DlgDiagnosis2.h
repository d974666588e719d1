#pragma once

#include "screening/CalibrationVideo.h"

#include "controls/GifImage.h"
#include "platform/ravelink/Ravelink.h"

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class CCalibrationSession;
class CStaticVideoWnd;
class CTermCamera;
class CVideoChannel;
class QLabel;

// What the calibration wizard works on.
struct CALIB_WIZARD {
    CTermCamera* camera = nullptr;
    CVideoChannel* channel = nullptr; // the camera's channel object, may be null
    int32_t kind = 0;                 // 2 thermal
    int unit = 0;                     // the channel's unit: 0 Celsius, 1 Fahrenheit
    bool chinese = true;              // the interface language is Chinese
    int32_t* result = nullptr;        // eight 32-bit fields
};

// "现场校准第一步": the calibration wizard after the entry. Run() asks for the
// mode; the blackbody mode runs the instructions and the blackbody window
// without ever showing this window; the forehead-thermometer mode checks
// that the device is in thermal equilibrium, then shows the live video with
// the face box, asks for the subject's reference temperature once readings
// arrive, sends it, lets the device calibrate while an animation runs and
// has it store the result.
//
// Threads: the login worker logs in beside the GUI thread and touches
// nothing but the session; the draw function runs on the camera library's
// render thread and only posts to the window; the calibration worker runs
// the poll and posts its end. The draw function is removed, and the login
// worker told to stop, before the window goes.
class CDlgDiagnosis2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 330;
    enum : int { kVideo = 1228, kNote = 1654, kAnimation = 1698 };
    static constexpr int kLoginDelayMs = 500;
    static constexpr int kAskDelayMs = 500;
    static constexpr int kFirstFrameMs = 200;

    CDlgDiagnosis2(const CALIB_WIZARD& wizard, QWidget* parent = nullptr);
    ~CDlgDiagnosis2() override;

    // The whole wizard from the mode on; the result of the last dialog.
    int Run();
    bool Calibrating() const { return m_calibrating; }
    CStaticVideoWnd* VideoArea() const { return m_videoArea; }

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int RunBlackbody();
    bool InThermalEquilibrium();
    void CloseWizard();
    void StartLoginWorker();
    void OnLinked();
    void DrawFaceBox(QPainter& painter);
    void OnFaceRegion();
    void OnAskSubject();
    void AskSubjectNow();
    bool SendReference(float celsius);
    void OnWaitReady();
    void StartAnimation();
    void OnAnimationFrame();
    void StopAnimation();
    void SaveAndClose();
    void Message(const QString& text, unsigned caption = 980);

    CALIB_WIZARD m_wizard;
    std::shared_ptr<CCalibrationSession> m_session;
    CStaticVideoWnd* m_videoArea;
    QLabel* m_note;
    QRect m_animationArea;
    std::unique_ptr<CCalibrationVideo> m_video;
    QTimer m_loginTimer;
    QTimer m_gifTimer;
    CGifImage m_gif;
    QImage m_gifFrame;
    std::thread m_loginWorker;
    std::atomic<bool> m_calibrating{false};

    // Shared with the render thread.
    struct FACE {
        QSize window;
        QSize video;
        RAVEL_RECT box;      // window pixels
        RAVEL_RECT inVideo;  // video pixels
        REGION_TEMP_RESULT region;
        bool haveReading = false;
        bool asked = false;
        float latest = 0;
    };
    std::mutex m_faceMutex;
    FACE m_face;
};
