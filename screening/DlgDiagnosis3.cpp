/*
 * Sends a framed area of the live picture and a typed set-point to the device as its blackbody
 * reference. The event filter turns mouse events on the video area into changes of m_form, and
 * DrawRectangle shows its rectangle on each frame from the render thread, so both hold
 * m_formMutex. OnFinish lets the form judge the input and acts on the step it returns; only Send
 * reaches SendReference, which ends the window.
 */
#include "screening/DlgDiagnosis3.h"

#include "screening/CalibrationSession.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "controls/StaticVideoWnd.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kCaption = 980;

} // namespace

CDlgDiagnosis3::CDlgDiagnosis3(CVideoChannel* channel, int unit, std::shared_ptr<CCalibrationSession> session,
                               int32_t* result, QWidget* parent)
    : QDialog(parent), m_unit(unit), m_session(std::move(session)), m_result(result) {
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("现场校准第二步"));
    m_videoArea = Add<CStaticVideoWnd>(this, kVideo, QRect(10, 10, 352, 288));
    m_videoArea->installEventFilter(this);
    auto* label = Add<QLabel>(this, kLabel, QRect(10, 304, 352, 52));
    label->setWordWrap(true);
    label->setFont(QFont(QStringLiteral("宋体"), 10, QFont::Bold));
    Add<QLabel>(this, kSetpointLabel, QRect(10, 362, 80, 24), QStringLiteral("黑体温度:"))->hide();
    m_setpoint = Add<QLineEdit>(this, kSetpoint, QRect(10, 362, 120, 26));
    auto* finish = Add<QPushButton>(this, kFinish, QRect(150, 361, 100, 28), QStringLiteral("完成"));
    auto* clear = Add<QPushButton>(this, kClear, QRect(262, 361, 100, 28), QStringLiteral("清除"));
    connect(finish, &QPushButton::clicked, this, &CDlgDiagnosis3::OnFinish);
    connect(clear, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(372, 400);
    TranslateDialog(kDialog, this);
    // Comes after TranslateDialog so that the text with the unit's range is what the label keeps.
    label->setText(GetLangString(1024).replace(QStringLiteral("%c"), CBlackbodyForm::RangeText(unit)));

    m_video = std::make_unique<CCalibrationVideo>(channel, *m_videoArea);
    m_video->TakeIn(this, [this] { OnLinked(); });
}

CDlgDiagnosis3::~CDlgDiagnosis3() {
    // Takes the draw function away while the form and its mutex still exist; the second GiveBack,
    // in m_video's own destructor, then does nothing.
    m_video->GiveBack(false);
}

void CDlgDiagnosis3::OnLinked() {
    m_video->Attach(true);
    m_realVideoSize = m_video->VideoSize(true);
    m_video->SetDraw([this](QPainter& painter) { DrawRectangle(painter); });
}

void CDlgDiagnosis3::DrawRectangle(QPainter& painter) {
    std::lock_guard lock(m_formMutex);
    if (!m_form.HasRectangle())
        return;
    const QPoint a = m_form.First();
    const QPoint b = m_form.Second();
    painter.setPen(QPen(QColor(0, 255, 0), 1));
    // The first corner is repeated to close the outline: a (10,20) and b (110,90) give (10,20),
    // (10,90), (110,90), (110,20), (10,20). This works in whichever direction the operator
    // dragged.
    const QPoint corners[] = {a, QPoint(a.x(), b.y()), b, QPoint(b.x(), a.y()), a};
    painter.drawPolyline(corners, 5);
}

bool CDlgDiagnosis3::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_videoArea)
        return QDialog::eventFilter(watched, event);
    const auto type = event->type();
    // Other events, painting among them, go on to the video area; the three mouse events are
    // consumed below, whatever the button.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = mouse->position().toPoint();
    // Both edges count as inside: at a width of 352, x may be 0 to 352. Points outside are passed
    // on as well, and the form decides what they mean.
    const bool inside = point.x() >= 0 && point.y() >= 0 && point.x() <= m_videoArea->width() &&
                        point.y() <= m_videoArea->height();
    std::lock_guard lock(m_formMutex);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
        m_form.Press(point, inside);
    else if (type == QEvent::MouseMove)
        m_form.Move(point, inside);
    else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        m_form.Release(point, inside);
    return true;
}

void CDlgDiagnosis3::OnFinish() {
    if (m_realVideoSize.isEmpty()) // not known yet when the stream linked
        m_realVideoSize = m_video->VideoSize(true);
    CBlackbodyForm::FINISH finish;
    {
        // The verdict is copied out under the lock, so the message boxes below open with the mutex
        // free and the render thread keeps drawing.
        std::lock_guard lock(m_formMutex);
        finish = m_form.Finish(m_setpoint->text(), m_unit, m_videoArea->size(), m_realVideoSize);
    }
    switch (finish.step) {
    case CBlackbodyForm::Step::ClearEdit:
        m_setpoint->clear();
        [[fallthrough]];
    case CBlackbodyForm::Step::FocusEdit:
        m_setpoint->setFocus();
        return;
    case CBlackbodyForm::Step::NoRectangle:
        Message(1014);
        return;
    // Nothing is shown or sent while the video size is unknown; the next Finish asks for it again.
    case CBlackbodyForm::Step::WaitForVideo:
        return;
    case CBlackbodyForm::Step::Send:
        SendReference(finish);
        return;
    }
}

void CDlgDiagnosis3::SendReference(const CBlackbodyForm::FINISH& finish) {
    // The record is optional. It is filled before the device is called, so it holds the rectangle
    // even when sending fails; fields 0 to 3 are not touched here.
    if (m_result) {
        m_result[4] = finish.video.left;
        m_result[5] = finish.video.top;
        m_result[6] = finish.video.right;
        m_result[7] = finish.video.bottom;
    }
    // Runs on the GUI thread, so the window does not react until the device has answered. The
    // number returned is the text to show, and the window closes after a failure too.
    Message(m_session->SendBlackbody([&finish](CALIB_INPUT& input) { CBlackbodyForm::Fill(input, finish); }));
    accept();
}

void CDlgDiagnosis3::Message(unsigned text) {
    LocalMessageBox(GetLangString(text), GetLangString(kCaption), 0, this);
}
