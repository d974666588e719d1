/*
 * Edits a camera's matrix numbers and PTZ protocol file, and loads that file into the live channel
 * when needed. Check() copies the edits into m_form, Commit() stores them and remembers whether
 * the file changed, and AfterCommit() does the loading, so the three must run in that order.
 * OnUpgrade() takes a shorter path that loads at once without waiting for OK. All loading goes
 * through Load(), which also refreshes the protocol name shown on the page.
 */
#include "config/DlgCamMatrix.h"

#include "common/Lang.h"
#include "common/ProgramFolder.h"
#include "common/TextCodec.h"
#include "controls/DialogControls.h"
#include "model/TermCamera.h"
#include "platform/tindrel/Tindrel.h"
#include "video/VideoChannel.h"

#include <QDir>
#include <QFileDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <set>

namespace {
using DialogControls::Add;
using Form = CamMatrixForm;

// Gives null both when the camera has no channel and when its channel is of another type, so
// callers test a single result.
CVideoChannel* LiveChannel(const CTermCamera& camera) { return dynamic_cast<CVideoChannel*>(camera.m_pChannel.get()); }

QLineEdit* NumberEdit(QWidget* page, int control, int y, const QString& text)
{
    auto* edit = Add<QLineEdit>(page, control, QRect(130, y, 80, 22), text);
    // The validator belongs to the edit and goes with it. It limits typing to 0 to 99999 but still
    // lets the field be left empty, so the text needs the form's own check.
    edit->setValidator(new QIntValidator(0, 99999, edit));
    return edit;
}
} // namespace

CDlgCamMatrix::CDlgCamMatrix(CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent), m_form(Form::FromCamera(camera))
{
    m_askFile = [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("PTZ Files(*.ptz)"));
        // A file dialog can change the process's working directory, so it is set back to the
        // program folder even after a cancel.
        QDir::setCurrent(CProgramFolder::Path());
        return path;
    };
    Add<QLabel>(this, -1, QRect(16, 12, 110, 22), QStringLiteral("矩阵监视器号:"));
    m_monitor = NumberEdit(this, Form::kMonitorEdit, 12, m_form.strMonitor);
    Add<QLabel>(this, -1, QRect(16, 42, 110, 22), QStringLiteral("矩阵网络号:"));
    m_net = NumberEdit(this, Form::kNetEdit, 42, m_form.strNet);
    Add<QLabel>(this, -1, QRect(16, 72, 110, 22), QStringLiteral("控制文件:"));
    m_file = Add<QLineEdit>(this, Form::kFileEdit, QRect(130, 72, 270, 22), m_form.strFile);
    m_file->setMaxLength(Form::kMaxPath);
    auto* choose = Add<QPushButton>(this, kChooseButton, QRect(408, 72, 60, 24), QStringLiteral("选择"));
    auto* upgrade = Add<QPushButton>(this, kUpgradeButton, QRect(476, 72, 60, 24), QStringLiteral("升级"));
    Add<QLabel>(this, -1, QRect(16, 102, 110, 22), QStringLiteral("矩阵协议名称:"));
    m_protocolName = Add<QLineEdit>(this, Form::kProtocolNameEdit, QRect(130, 102, 270, 22), ProtocolName(camera));
    m_protocolName->setEnabled(false);
    AddApplyAllButton(QRect(16, 140, 140, 26));
    // Without this, Enter in one of the edits could press a button of the surrounding dialog.
    choose->setAutoDefault(false);
    upgrade->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this] {
        if (const QString path = m_askFile(); !path.isEmpty())
            m_file->setText(path);
    });
    connect(upgrade, &QPushButton::clicked, this, &CDlgCamMatrix::OnUpgrade);
}

QString CDlgCamMatrix::ProtocolName(const CTermCamera& camera)
{
    const CVideoChannel* channel = LiveChannel(camera);
    char text[TINDREL_TEXT_SIZE] = {};
    if (!channel || !channel->PtzProtocol() || !TINDREL_GetProtocolText(channel->PtzProtocol(), text))
        return QString();
    const QString whole = TextCodec::Decode(QByteArray(text));
    // Only the part before the delay setting is shown: "ABC delay=20" gives "ABC", and a text
    // without that marker is shown whole.
    const qsizetype delay = whole.indexOf(QStringLiteral(" delay="));
    return delay < 0 ? whole : whole.left(delay);
}

std::optional<FIELD_ERROR> CDlgCamMatrix::Check()
{
    m_form.strMonitor = m_monitor->text();
    m_form.strNet = m_net->text();
    m_form.strFile = m_file->text();
    return m_form.Check();
}

bool CDlgCamMatrix::Load(CTermCamera& camera, const QString& path)
{
    CVideoChannel* channel = LiveChannel(camera);
    if (!channel)
        return false;
    const bool loaded = channel->LoadPtzProtocol(path);
    // Applying to all cameras also comes through here, so the name changes only when the loaded
    // camera is the one this page shows.
    if (loaded && &camera == &m_camera)
        m_protocolName->setText(ProtocolName(camera));
    return loaded;
}

void CDlgCamMatrix::OnUpgrade()
{
    // Check() also refreshes m_form, so the path loaded below is the one now in the edit, not the
    // one the page opened with.
    if (const std::optional<FIELD_ERROR> error = Check())
        return DialogControls::ShowFieldError(this, *error, m_showMessage);
    // Without a live channel nothing is loaded, saved or reported.
    if (!LiveChannel(m_camera))
        return;
    const bool loaded = Load(m_camera, m_form.strFile);
    if (loaded)
        m_saveTree();
    m_showMessage(GetLangString(loaded ? kUpgradedText : kUpgradeFailedText));
}

void CDlgCamMatrix::Commit(CTermCamera& camera)
{
    // Must come before ApplyTo(), which stores the new path; afterwards the form and the camera
    // would no longer differ and the file would not be loaded.
    m_loadOnCommit = m_form.FileChanged(camera);
    m_form.ApplyTo(camera);
}

void CDlgCamMatrix::AfterCommit(CTermCamera& camera)
{
    // Tells the user the result either way, but stays silent when the file is unchanged or there
    // is no live channel.
    if (m_loadOnCommit && LiveChannel(camera))
        m_showMessage(GetLangString(Load(camera, m_form.strFile) ? kUpgradedText : kUpgradeFailedText));
}

CCamSetupPage::APPLY_TO_ALL CDlgCamMatrix::ApplyToAll()
{
    // Which cameras' files change is known before the copy stores the path.
    auto changed = std::make_shared<std::set<const CTermCamera*>>();
    const CamMatrixForm form = m_form;
    return {[form, changed](CTermCamera& camera) {
                if (form.FileChanged(camera))
                    changed->insert(&camera);
                form.ApplyTo(camera);
            },
            [this, form, changed](CTermCamera& camera) {
                // Cameras that already had this path are skipped, so their protocol is not loaded
                // again.
                if (changed->count(&camera))
                    Load(camera, form.strFile);
            }};
}
