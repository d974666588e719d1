/*
 * Edits a camera's description in a text box and keeps it within a byte limit while it is typed.
 * Check copies the box into m_form and Commit writes m_form, so Check has to run before Commit.
 */
#include "config/DlgCamDesc.h"

#include "config/FieldBytes.h"
#include "controls/DialogControls.h"

#include <QLabel>
#include <QPlainTextEdit>

CDlgCamDesc::CDlgCamDesc(CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent), m_form(CamDescForm::FromCamera(camera))
{
    using DialogControls::Add;
    Add<QLabel>(this, -1, QRect(16, 8, 400, 22), QStringLiteral("摄像机描述(最多250个汉字):"));
    m_text = Add<QPlainTextEdit>(this, CamDescForm::kTextEdit, QRect(16, 34, 530, 250));
    m_text->setPlainText(m_form.strText);
    AddApplyAllButton(QRect(16, 296, 140, 26));
    // Connected after the first fill, so loading the stored text doesn't call LimitText.
    connect(m_text, &QPlainTextEdit::textChanged, this, &CDlgCamDesc::LimitText);
}

void CDlgCamDesc::LimitText()
{
    QString text = m_text->toPlainText();
    if (FieldBytes::EncodedLength(text) <= CamDescForm::kMaxBytes)
        return;
    while (FieldBytes::EncodedLength(text) > CamDescForm::kMaxBytes)
        text.chop(1);
    // This raises textChanged and enters LimitText again; the text now fits, so that inner call
    // returns at once.
    m_text->setPlainText(text);
    m_text->moveCursor(QTextCursor::End);
}

std::optional<FIELD_ERROR> CDlgCamDesc::Check()
{
    m_form.strText = m_text->toPlainText();
    return m_form.Check();
}

void CDlgCamDesc::Commit(CTermCamera& camera) { m_form.ApplyTo(camera); }

CCamSetupPage::APPLY_TO_ALL CDlgCamDesc::ApplyToAll()
{
    return {[form = m_form](CTermCamera& camera) { form.ApplyTo(camera); }, {}};
}
