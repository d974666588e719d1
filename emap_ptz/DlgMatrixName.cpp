/*
 * Edits one patrol entry in three text fields and stores it on OK. SetEntry keeps the camera and
 * index and fills the fields through a MatrixNameForm; accept reads them back into such a form,
 * which checks and stores them. Error display and saving go through the public callbacks
 * m_showMessage and m_saveTree, which the constructor fills with defaults and a caller may
 * replace.
 */
#include "emap_ptz/DlgMatrixName.h"

#include "controls/LangWidgets.h"
#include "controls/LocalMessagebox.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

CDlgMatrixName::CDlgMatrixName(QWidget* parent) : CBkDialog(kDialog, parent)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("通道名称"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    m_saveTree = [] {
        if (g_pRecGroup)
            g_pRecGroup->Save();
    };
    resize(260, 150);
    Add<QLabel>(this, 1335, QRect(12, 14, 70, 20), QStringLiteral("通道号:"));
    m_camera = Add<QLineEdit>(this, MatrixNameForm::kCameraEdit, QRect(86, 12, 160, 24));
    Add<QLabel>(this, 1330, QRect(12, 44, 70, 20), QStringLiteral("名称:"));
    m_name = Add<QLineEdit>(this, MatrixNameForm::kNameEdit, QRect(86, 42, 160, 24));
    m_name->setMaxLength(MatrixNameForm::kMaxName);
    Add<QLabel>(this, 1336, QRect(12, 74, 70, 20), QStringLiteral("间隔时间:"));
    m_interval = Add<QLineEdit>(this, MatrixNameForm::kIntervalEdit, QRect(86, 72, 160, 24));
    // The pattern also matches an empty field, and a validator limits typing, not setText, so
    // accept still has to check the values.
    for (QLineEdit* digits : {m_camera, m_interval})
        digits->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), digits));
    auto* ok = Add<QPushButton>(this, kOk, QRect(86, 112, 76, 26), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(170, 112, 76, 26), QStringLiteral("取消"));
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDlgMatrixName::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgMatrixName::reject);
    SetEntry(nullptr, -1);
}

void CDlgMatrixName::SetEntry(CTermCamera* camera, int index)
{
    m_pCamera = camera;
    m_nIndex = index;
    const MatrixNameForm form = MatrixNameForm::FromCamera(camera, index);
    m_name->setText(form.strName);
    m_camera->setText(form.strCamera);
    m_interval->setText(form.strInterval);
}

MatrixNameForm CDlgMatrixName::Form() const
{
    MatrixNameForm form;
    form.strName = m_name->text();
    form.strCamera = m_camera->text();
    form.strInterval = m_interval->text();
    return form;
}

void CDlgMatrixName::showEvent(QShowEvent* event)
{
    // Done at each showing, so a language changed since the last one is picked up.
    TranslateDialog(kDialog, this);
    CBkDialog::showEvent(event);
}

void CDlgMatrixName::accept()
{
    const MatrixNameForm form = Form();
    // With a camera, ApplyTo stores the entry or returns an error; without one the fields are only
    // checked. An empty optional means success.
    std::optional<FIELD_ERROR> error = m_pCamera ? form.ApplyTo(*m_pCamera, m_nIndex) : form.Check();
    if (error) {
        DialogControls::ShowFieldError(this, *error, m_showMessage);
        return;
    }
    // Reached only without an error, so a rejected entry neither saves the tree nor closes the
    // dialog.
    m_saveTree();
    CBkDialog::accept();
}
