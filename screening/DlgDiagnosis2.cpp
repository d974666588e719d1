/*
 * Takes a calibration from the choice of mode to the stored result. Run hands the blackbody mode
 * to its own window; otherwise it checks equilibrium and starts a timer that takes in the video
 * and starts the login worker. Once linked, each thermal frame posts a request to measure the face
 * box, later frames draw the reading, and the first reading leads to the question for the
 * subject's temperature. The answer passes through SendReference and OnWaitReady to SaveAndClose.
 * m_face, under its mutex, carries the data between the window and the render thread.
 */
#include "screening/DlgDiagnosis2.h"

#include "screening/BlackBodyCalibTipsDlg.h"
#include "screening/CalibModeDlg.h"
#include "screening/CalibrationPoll.h"
#include "screening/CalibrationSession.h"
#include "screening/DlgDiagnosis3.h"
#include "screening/DlgDiagnosisJZ.h"
#include "screening/HumanCalibrationRules.h"
#include "screening/InputHumanSubjectDlg.h"
#include "screening/WaitReadyDlg.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "controls/Skin.h"
#include "controls/StaticVideoWnd.h"
#include "video/OverlayPainter.h"
#include "video/VideoChannel.h"

#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kLinked = 1;
constexpr int kNotInEquilibrium = 972;
constexpr int kWarning = 1018;
constexpr int kOperationFailed = 1020;
constexpr int kRetry = 986;
const QColor kGreen(0, 255, 0);
constexpr int kCrossArm = 10;

} // namespace

CDlgDiagnosis2::CDlgDiagnosis2(const CALIB_WIZARD& wizard, QWidget* parent) : QDialog(parent), m_wizard(wizard) {
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("现场校准第一步"));
    m_videoArea = Add<CStaticVideoWnd>(this, kVideo, QRect(10, 10, 352, 288));
    const QFont bold(QStringLiteral("宋体"), 10, QFont::Bold);
    m_note = Add<QLabel>(this, kNote, QRect(10, 306, 352, 22));
    m_note->setFont(bold);
    m_note->hide();
    m_animationArea = QRect(150, 332, 72, 72);
    // The label stays hidden; paintEvent draws the animation on the dialog itself, in this
    // rectangle.
    Add<QLabel>(this, kAnimation, m_animationArea)->hide();
    setFixedSize(372, 412);
    TranslateDialog(kDialog, this);
    m_loginTimer.setSingleShot(true);
    connect(&m_loginTimer, &QTimer::timeout, this, &CDlgDiagnosis2::StartLoginWorker);
    // Single-shot because OnAnimationFrame restarts it with the delay of each frame.
    m_gifTimer.setSingleShot(true);
    connect(&m_gifTimer, &QTimer::timeout, this, &CDlgDiagnosis2::OnAnimationFrame);
    m_video = std::make_unique<CCalibrationVideo>(m_wizard.channel, *m_videoArea);
}

// The draw function goes first, so that no frame reaches a window that is
// going; the login worker stops at the running flag and logs out a handle
// it got too late itself.
CDlgDiagnosis2::~CDlgDiagnosis2() {
    m_loginTimer.stop();
    m_gifTimer.stop();
    m_video->GiveBack(true);
    // Null when the mode dialog was cancelled. Otherwise the order matters: the login worker may
    // retry until the flag is cleared, so a join before Stop could block for good, and the logout
    // after the join finds any handle the worker left.
    if (m_session) {
        m_session->Stop();
        if (m_loginWorker.joinable())
            m_loginWorker.join();
        m_session->LogoutShared();
    }
}

int CDlgDiagnosis2::Run() {
    CCalibModeDlg mode(m_wizard.unit, parentWidget());
    if (mode.exec() != QDialog::Accepted)
        return QDialog::Rejected;
    m_session = CCalibrationSession::Of(*m_wizard.camera, m_wizard.kind);
    if (mode.Mode() == 0)
        return RunBlackbody();
    if (!InThermalEquilibrium()) {
        CloseWizard();
        return QDialog::Rejected;
    }
    // Fires inside exec()'s event loop, so video and login start about half a second after the
    // dialog opens.
    m_loginTimer.start(kLoginDelayMs);
    return exec();
}

int CDlgDiagnosis2::RunBlackbody() {
    CBlackBodyCalibTipsDlg tips(m_wizard.unit, parentWidget());
    if (tips.exec() != QDialog::Accepted) {
        CloseWizard();
        return QDialog::Rejected;
    }
    // On this path m_video has not taken the stream, so the blackbody window can take it with its
    // own CCalibrationVideo. No login worker runs either; that window sends over a login of its
    // own.
    CDlgDiagnosis3 blackbody(m_wizard.channel, m_wizard.unit, m_session, m_wizard.result, parentWidget());
    const int result = blackbody.exec();
    m_session->Stop();
    m_session->LogoutShared();
    return result;
}

// A login of its own for one status read.
bool CDlgDiagnosis2::InThermalEquilibrium() {
    const QString text = CHumanCalibrationRules::ExpandEscapes(GetLangString(kNotInEquilibrium));
    const int handle = m_session->Login();
    if (handle == -1) {
        Message(text, kWarning);
        return false;
    }
    CALIB_STATUS status;
    const bool read = m_session->Command(handle, CALIB_CMD_STATUS, &status, false);
    // Logged out before the answer is judged, so the failing paths below leave no login behind. A
    // failed read counts as not in equilibrium.
    FenwaroLogout(handle);
    if (!read || status.warmingUp != 0) {
        Message(text, kWarning);
        return false;
    }
    return true;
}

// A stored calibration ends here too, so Rejected says only that the window closed. The login
// worker is just told to stop; the destructor joins it.
void CDlgDiagnosis2::CloseWizard() {
    done(QDialog::Rejected);
    if (m_session) {
        m_session->Stop();
        m_session->LogoutShared();
    }
}

void CDlgDiagnosis2::reject() {
    // While the device calibrates, Esc and the close box do nothing: OnWaitReady is still on the
    // stack in its nested loop, and its worker needs the shared login.
    if (!m_calibrating)
        CloseWizard();
}

void CDlgDiagnosis2::StartLoginWorker() {
    {
        std::lock_guard lock(m_faceMutex);
        m_face.asked = false;
    }
    m_video->TakeIn(this, [this] { OnLinked(); });
    // Assigning to a joinable std::thread ends the program, and a finished thread stays joinable
    // until joined, so the worker starts at most once. It captures the session, not the window.
    if (!m_loginWorker.joinable())
        m_loginWorker = std::thread([session = m_session] { session->LoginUntilStopped(); });
}

void CDlgDiagnosis2::OnLinked() {
    m_video->Attach(false);
    {
        std::lock_guard lock(m_faceMutex);
        m_face.video = m_video->VideoSize(false);
        m_face.window = m_videoArea->size();
        m_face.box = CHumanCalibrationRules::FaceBox(m_face.window);
    }
    // Must stay outside the lock: SetDraw waits for a running draw function, and DrawFaceBox takes
    // the same mutex, so the two could wait for each other.
    m_video->SetDraw([this](QPainter& painter) { DrawFaceBox(painter); });
}

// Render thread: draws and posts, nothing else.
void CDlgDiagnosis2::DrawFaceBox(QPainter& painter) {
    std::lock_guard lock(m_faceMutex);
    const RAVEL_RECT& box = m_face.box;
    if (box.right <= box.left)
        return;
    painter.save();
    painter.setPen(QPen(kGreen, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)));
    // Only a thermal camera is measured. For the other kind haveReading stays false, so the box is
    // drawn without a label and no subject question is posted.
    if (m_wizard.kind == CCalibrationSession::kThermalKind) {
        m_face.inVideo = CHumanCalibrationRules::FaceInVideo(box, m_face.window, m_face.video);
        QMetaObject::invokeMethod(this, &CDlgDiagnosis2::OnFaceRegion, Qt::QueuedConnection);
    }
    if (m_face.haveReading) {
        m_face.latest = m_face.region.maxTemperature;
        // Frames keep coming, so the flag lets just the first one with a reading post the
        // question; a retry posts it directly.
        if (!m_face.asked) {
            m_face.asked = true;
            QMetaObject::invokeMethod(this, &CDlgDiagnosis2::OnAskSubject, Qt::QueuedConnection);
        }
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(24);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(kGreen);
        const int height = painter.fontMetrics().height();
        // The label stands on the box's upper edge: with a top of 80 and a line height of 28 it
        // covers y 52 to 80.
        painter.drawText(QRect(box.left, box.top - height, painter.device()->width() - box.left, height),
                         Qt::AlignLeft | Qt::AlignVCenter, COverlayPainter::LabelText(m_face.latest, m_wizard.unit));
        const QPoint hottest =
            CHumanCalibrationRules::PointInWindow(m_face.region.x, m_face.region.y, m_face.window, m_face.video);
        painter.drawLine(hottest.x() - kCrossArm, hottest.y(), hottest.x() + kCrossArm, hottest.y());
        painter.drawLine(hottest.x(), hottest.y() - kCrossArm, hottest.x(), hottest.y() + kCrossArm);
    }
    painter.restore();
}

// A video size still unknown when the stream linked is asked for again.
void CDlgDiagnosis2::OnFaceRegion() {
    // The library is called with the mutex free, here and for the temperature below, so the render
    // thread does not wait for it in DrawFaceBox.
    const QSize video = m_video->VideoSize(false);
    RAVEL_RECT face;
    {
        std::lock_guard lock(m_faceMutex);
        if (m_face.video.isEmpty())
            m_face.video = video;
        face = m_face.inVideo;
    }
    if (face.right <= face.left || face.bottom <= face.top)
        return;
    REGION_TEMP_RESULT region;
    // A failed measurement keeps the previous reading, which the frames go on showing.
    if (!RAVEL_ClientGetRegionTempByRaw(m_video->Stream(), &face, &region))
        return;
    std::lock_guard lock(m_faceMutex);
    m_face.region = region;
    m_face.haveReading = true;
}

void CDlgDiagnosis2::OnAskSubject() {
    QTimer::singleShot(kAskDelayMs, this, &CDlgDiagnosis2::AskSubjectNow);
}

void CDlgDiagnosis2::AskSubjectNow() {
    // The link may have dropped or the window closed during the delay; then nothing is asked.
    if (!m_wizard.channel || m_wizard.channel->LinkState() != kLinked || !isVisible())
        return;
    // Copied out so that the mutex is free while the modal dialog is open; otherwise the render
    // thread would stand still at its next frame.
    float latest = 0;
    {
        std::lock_guard lock(m_faceMutex);
        latest = m_face.latest;
    }
    CInputHumanSubjectDlg subject(m_wizard.unit, latest, this);
    if (subject.exec() != QDialog::Accepted) {
        Message(GetLangString(kOperationFailed));
        return;
    }
    if (!CHumanCalibrationRules::InRange(subject.Value())) {
        Message(CHumanCalibrationRules::RetryText(GetLangString(kRetry), m_wizard.unit));
        // Queued rather than called, so this call and its closed dialog are gone before the
        // question comes again.
        QMetaObject::invokeMethod(this, &CDlgDiagnosis2::OnAskSubject, Qt::QueuedConnection);
        return;
    }
    if (!SendReference(subject.Value())) {
        Message(GetLangString(kOperationFailed));
        return;
    }
    QMetaObject::invokeMethod(this, &CDlgDiagnosis2::OnWaitReady, Qt::QueuedConnection);
}

// Over the shared login only: before the login worker got one, nothing is sent.
bool CDlgDiagnosis2::SendReference(float celsius) {
    CALIB_INPUT input;
    // The device's block is read first so that the fields not set below go back unchanged; if the
    // read fails, nothing is written.
    if (!m_session->Command(CALIB_CMD_GET_INPUT, &input, false))
        return false;
    input.enable = 1;
    input.mode = 1;
    input.temperature = celsius;
    return m_session->Command(CALIB_CMD_SET_INPUT, &input, false);
}

void CDlgDiagnosis2::OnWaitReady() {
    CWaitReadyDlg ready(this);
    if (ready.exec() != QDialog::Accepted) {
        Message(GetLangString(kOperationFailed));
        CloseWizard();
        return;
    }
    m_note->setText(GetLangString(1021));
    m_note->show();
    StartAnimation();
    CDlgDiagnosisJZ waitBox(m_wizard.chinese, this);
    waitBox.hide();

    m_calibrating = true;
    QEventLoop loop;
    CCalibrationPoll::OUTCOME outcome;
    // The worker refers to outcome and loop on this stack frame, which holds because it is joined
    // before they go. The join also makes its write to outcome visible here.
    std::thread worker([&outcome, &loop, session = m_session] {
        const CCalibrationPoll::DEVICE device{
            [&] { return session->Command(CALIB_CMD_START, nullptr, false); },
            [&](CALIB_STATUS& status) { return session->Command(CALIB_CMD_STATUS, &status, false); },
            [&](float& temperature) { return session->Command(CALIB_CMD_GET_RESULT, &temperature, false); }};
        outcome = CCalibrationPoll::Run(device, CCalibrationPoll::SystemTime());
        // Queued because the poll may end before loop.exec() starts: a direct quit() would then be
        // lost and the loop would not end, while the posted one waits for it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    m_calibrating = false;
    StopAnimation();

    if (outcome.success)
        SaveAndClose();
    else {
        Message(outcome.error);
        CloseWizard();
    }
}

void CDlgDiagnosis2::StartAnimation() {
    // Without the picture file the calibration goes on, only without an animation.
    if (!m_gif.Load(CSkin::File(QStringLiteral("calib.gif"))))
        return;
    m_gifTimer.start(kFirstFrameMs);
}

void CDlgDiagnosis2::OnAnimationFrame() {
    // The frame is built off screen, and update() asks for just its rectangle; paintEvent then
    // copies it to the dialog.
    m_gifFrame = QImage(m_animationArea.size(), QImage::Format_RGB32);
    QPainter painter(&m_gifFrame);
    m_gif.DrawNextFrame(&painter, QRect(QPoint(0, 0), m_animationArea.size()));
    update(m_animationArea);
    m_gifTimer.start(m_gif.NextDelay());
}

void CDlgDiagnosis2::StopAnimation() {
    m_gifTimer.stop();
    // A null image makes paintEvent skip the drawing, so the update below wipes the last frame.
    m_gifFrame = QImage();
    update(m_animationArea);
}

void CDlgDiagnosis2::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_gifFrame.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(m_animationArea.topLeft(), m_gifFrame);
}

void CDlgDiagnosis2::SaveAndClose() {
    // Shows 984 when the device stored the calibration and 985 when not; the wizard closes either
    // way.
    Message(GetLangString(m_session->Save() ? 984 : 985));
    CloseWizard();
}

void CDlgDiagnosis2::Message(const QString& text, unsigned caption) {
    LocalMessageBox(text, GetLangString(caption), 0, this);
}
