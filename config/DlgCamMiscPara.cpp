/*
 * Shows a camera's channel options and carries them from the controls through m_form to the camera
 * and its live channel. The constructor fills the controls from the form, and ReadControls() is
 * the one way back. Check() reads and validates, Commit() stores the form in the camera, and
 * AfterCommit() makes the running channel take up the settings. Applying to all cameras uses the
 * same two steps, storing first and then updating each live channel.
 */
#include "config/DlgCamMiscPara.h"

#include "controls/DialogControls.h"
#include "model/TermCamera.h"
#include "video/VideoChannel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
using DialogControls::Add;
using Form = CamMiscParaForm;

void Label(QWidget* page, int x, int y, const char* text)
{
    // The literals are UTF-8 bytes, so they are decoded explicitly rather than by a default
    // conversion.
    Add<QLabel>(page, -1, QRect(x, y, 120, 22), QString::fromUtf8(text));
}
} // namespace

CDlgCamMiscPara::CDlgCamMiscPara(CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent), m_form(Form::FromCamera(camera))
{
    Label(this, 16, 12, "播放流畅度:");
    m_playSmooth = AddCombo(Form::kPlaySmoothCombo, QRect(140, 12, 120, 22), Form::SmoothTexts(), m_form.playSmooth);
    Label(this, 290, 12, "转发流畅度:");
    m_forwardSmooth =
        AddCombo(Form::kForwardSmoothCombo, QRect(414, 12, 120, 22), Form::SmoothTexts(), m_form.forwardSmooth);
    Label(this, 16, 42, "解码质量:");
    m_quality = AddCombo(Form::kQualityCombo, QRect(140, 42, 120, 22), Form::QualityTexts(), m_form.quality);
    Label(this, 290, 42, "码流类型:");
    m_stream = AddCombo(Form::kStreamCombo, QRect(414, 42, 120, 22), Form::StreamTexts(), m_form.stream);
    Label(this, 16, 72, "视频切换模式:");
    m_switch = AddCombo(Form::kSwitchCombo, QRect(140, 72, 120, 22), Form::SwitchTexts(), m_form.switchMode);
    m_switchText = Add<QLabel>(this, Form::kSwitchText, QRect(290, 72, 260, 22), Form::SwitchExplanation(m_form.switchMode));
    Label(this, 16, 102, "视频移动报警模式:");
    m_motionMode = AddCombo(Form::kMotionModeCombo, QRect(140, 102, 120, 22), Form::MotionModeTexts(), m_form.motionMode);
    Label(this, 290, 102, "无人报警时间间隔:");
    m_nobody = Add<QLineEdit>(this, Form::kNobodyEdit, QRect(414, 102, 70, 22), m_form.strNobody);
    Label(this, 490, 102, "秒");
    m_timedSnap = Add<QCheckBox>(this, Form::kTimedSnapCheck, QRect(16, 132, 120, 22), QStringLiteral("启动定时抓拍:"));
    Label(this, 140, 132, "抓拍间隔:");
    m_snapInterval = Add<QLineEdit>(this, Form::kSnapIntervalEdit, QRect(214, 132, 60, 22), m_form.strSnapInterval);
    Label(this, 280, 132, "秒");
    m_sharpen = Add<QCheckBox>(this, Form::kSharpenCheck, QRect(16, 162, 120, 22), QStringLiteral("启用图像锐化"));
    Label(this, 140, 162, "强度:");
    m_strength = Add<QLineEdit>(this, Form::kStrengthEdit, QRect(214, 162, 40, 22), m_form.strStrength);
    Label(this, 260, 162, "(0-9)");
    m_inputTied = Add<QCheckBox>(this, Form::kInputTiedCheck, QRect(16, 192, 240, 22), QStringLiteral("探头通道与视频通道关联:"));
    m_preview = Add<QCheckBox>(this, Form::kPreviewCheck, QRect(16, 222, 240, 22), QStringLiteral("连接时启动预览"));
    m_antiTear = Add<QCheckBox>(this, Form::kAntiTearCheck, QRect(16, 252, 240, 22), QStringLiteral("启用图像防裂屏"));
    m_timedSnap->setChecked(m_form.bTimedSnap);
    m_sharpen->setChecked(m_form.bSharpen);
    m_inputTied->setChecked(m_form.bInputTied);
    m_preview->setChecked(m_form.bPreview);
    m_antiTear->setChecked(m_form.bAntiTear);
    // The toggled signals are not connected yet, so the setChecked() calls above have not adjusted
    // the dependent edits and the first state is set here.
    UpdateEnabling();
    AddApplyAllButton(QRect(16, 290, 140, 26));

    connect(m_timedSnap, &QCheckBox::toggled, this, &CDlgCamMiscPara::UpdateEnabling);
    connect(m_sharpen, &QCheckBox::toggled, this, &CDlgCamMiscPara::UpdateEnabling);
    connect(m_switch, &QComboBox::currentIndexChanged, this, [this] {
        ReadControls();
        // Check() returns an error or nothing, so the explanation changes only when the whole form
        // is valid. With an invalid entry in another field, the previous text stays.
        if (!m_form.Check())
            m_switchText->setText(Form::SwitchExplanation(m_form.switchMode));
    });
}

QComboBox* CDlgCamMiscPara::AddCombo(int control, const QRect& at, const QStringList& items, int index)
{
    auto* combo = Add<QComboBox>(this, control, at);
    combo->addItems(items);
    // A stored value beyond the list selects nothing instead of a wrong item: with 3 items, index
    // 2 is selected but 5 becomes -1. ReadControls() would then hand that -1 to the form unless
    // the user picks an item.
    combo->setCurrentIndex(index < combo->count() ? index : -1);
    return combo;
}

// Greys out the snapshot interval and the sharpening strength while their options are off.
// Disabled edits keep their text, and ReadControls() still reads it, so the values are not lost by
// switching an option off.
void CDlgCamMiscPara::UpdateEnabling()
{
    m_snapInterval->setEnabled(m_timedSnap->isChecked());
    m_strength->setEnabled(m_sharpen->isChecked());
}

// Copies every editable control into the form without validating it; numbers stay as text until
// the form checks them. A new control must be added here as well as in the constructor, or its
// edits would never reach the camera.
void CDlgCamMiscPara::ReadControls()
{
    m_form.playSmooth = m_playSmooth->currentIndex();
    m_form.forwardSmooth = m_forwardSmooth->currentIndex();
    m_form.quality = m_quality->currentIndex();
    m_form.switchMode = m_switch->currentIndex();
    m_form.stream = m_stream->currentIndex();
    m_form.motionMode = m_motionMode->currentIndex();
    m_form.strNobody = m_nobody->text();
    m_form.bTimedSnap = m_timedSnap->isChecked();
    m_form.strSnapInterval = m_snapInterval->text();
    m_form.bSharpen = m_sharpen->isChecked();
    m_form.strStrength = m_strength->text();
    m_form.bInputTied = m_inputTied->isChecked();
    m_form.bPreview = m_preview->isChecked();
    m_form.bAntiTear = m_antiTear->isChecked();
}

std::optional<FIELD_ERROR> CDlgCamMiscPara::Check()
{
    ReadControls();
    return m_form.Check();
}

// Writes what the last Check() read, so edits made after it are not included.
void CDlgCamMiscPara::Commit(CTermCamera& camera) { m_form.ApplyTo(camera); }

void CDlgCamMiscPara::AfterCommit(CTermCamera& camera) { ApplyToChannel(camera); }

// Static, and uses nothing but the camera passed in, so the same function serves this page's
// camera and each camera reached by applying to all. The Apply calls take no values, so the camera
// must already hold the new settings when this runs.
void CDlgCamMiscPara::ApplyToChannel(CTermCamera& camera)
{
    // A camera without a channel, or with one of another type, keeps its stored settings and needs
    // no live update.
    auto* channel = dynamic_cast<CVideoChannel*>(camera.m_pChannel.get());
    if (!channel)
        return;
    channel->ApplyForwardFluency();
    channel->ApplyPlayFluency();
    channel->ApplyDecodeQuality();
    channel->ApplyMotionAlarmMode();
    channel->ApplyAntiTearing();
    channel->ApplySharpen();
}

CCamSetupPage::APPLY_TO_ALL CDlgCamMiscPara::ApplyToAll()
{
    // The form is copied into the callback, so it does not depend on the page's later state. The
    // second member is the live step, meant to run once the fields are stored.
    return {[form = m_form](CTermCamera& camera) { form.ApplyTo(camera); }, &CDlgCamMiscPara::ApplyToChannel};
}
