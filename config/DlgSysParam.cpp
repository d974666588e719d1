/*
 * Shows the general parameters and keeps the working copy in m_form, with ReadControls copying
 * controls to form and Render copying form to controls. An action that changes the form itself,
 * such as choosing another channel or a sound file, must read the controls, change the form and
 * render, in that order, or typed text is lost. The other browse buttons write straight into their
 * edit, which the next ReadControls picks up. Check reads the controls and tests the form, and
 * Store then applies the form, so Check goes first.
 */
#include "config/DlgSysParam.h"

#include "common/Lang.h"
#include "controls/DialogControls.h"
#include "model/SysParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {
using DialogControls::Add;
constexpr unsigned kAllChannelsText = 516;
constexpr unsigned kChannelText = 515;
// Names of the keep times in combo order; the position in this array is the value held in logKeep,
// so reordering the entries changes what a stored value means.
constexpr unsigned kKeepTexts[] = {530, 531, 532, 533};
constexpr unsigned kLogFolderTitleText = 318;
} // namespace

CDlgSysParam::CDlgSysParam(const CSysParam& params, QWidget* parent)
    : CSysSetupPage(kDialog, parent), m_form(GeneralParamForm::Load(params))
{
    m_askFile = [this](const QString& filter) { return QFileDialog::getOpenFileName(this, QString(), QString(), filter); };
    m_askFolder = [this] {
        return QFileDialog::getExistingDirectory(this, GetLangString(kLogFolderTitleText), m_logFolder->text());
    };
    BuildControls();
    Render();
}

void CDlgSysParam::BuildControls()
{
    using Form = GeneralParamForm;
    auto label = [this](int control, int y, const char* text) {
        Add<QLabel>(this, control, QRect(12, y, 150, 22), QString::fromUtf8(text));
    };
    label(1335, 12, "通道选择:");
    m_channel = Add<QComboBox>(this, Form::kChannelCombo, QRect(166, 12, 120, 22));
    // Entry 0 stands for all channels, so combo index and channel number agree: channel 1 is at
    // index 1, and the last one is kSoundEntries - 1.
    m_channel->addItem(GetLangString(kAllChannelsText));
    for (int channel = 1; channel < Form::kSoundEntries; ++channel)
        m_channel->addItem(FormatLangString(kChannelText, channel));
    label(1420, 40, "路径:");
    m_sound = Add<QLineEdit>(this, Form::kSoundEdit, QRect(166, 40, 300, 22));
    auto* browseSound = Add<QPushButton>(this, kBrowseSound, QRect(474, 40, 60, 22), QStringLiteral("浏览"));
    label(1422, 68, "文件打包时间:");
    m_packTime = Add<QLineEdit>(this, Form::kPackTimeEdit, QRect(166, 68, 80, 22));
    Add<QLabel>(this, 1423, QRect(250, 68, 40, 22), QStringLiteral("分钟"));
    label(1356, 96, "文件格式:");
    m_fileType = Add<QComboBox>(this, Form::kFileTypeCombo, QRect(166, 96, 80, 22));
    // The index in this list is the fileType value: 0 is MP4, 1 is ASF and 2 is H264. New formats
    // belong at the end.
    m_fileType->addItems({QStringLiteral("MP4"), QStringLiteral("ASF"), QStringLiteral("H264")});
    Add<QLabel>(this, 1417, QRect(250, 96, 120, 22), QStringLiteral("注:重启生效"));
    label(1424, 124, "没有硬盘空间:");
    m_deleteOld = Add<QRadioButton>(this, Form::kDeleteOldRadio, QRect(166, 124, 100, 22), QStringLiteral("删除老文件"));
    m_stopRecord = Add<QRadioButton>(this, Form::kStopRecordRadio, QRect(270, 124, 100, 22), QStringLiteral("停止录像"));
    m_deleteNewer = Add<QCheckBox>(this, Form::kDeleteNewerCheck, QRect(166, 150, 380, 22),
                                   QStringLiteral("当删除老文件失败时允许删除较新的文件"));
    m_logSave = Add<QCheckBox>(this, Form::kLogSaveCheck, QRect(12, 180, 150, 22), QStringLiteral("  启用日志保存"));
    label(1427, 208, "日志保存目录:");
    m_logFolder = Add<QLineEdit>(this, Form::kLogFolderEdit, QRect(166, 208, 300, 22));
    m_logFolder->setMaxLength(Form::kMaxPath);
    m_browseLog = Add<QPushButton>(this, kBrowseLogFolder, QRect(474, 208, 60, 22), QStringLiteral("浏览"));
    label(1428, 236, "日志保存时间:");
    m_logKeep = Add<QComboBox>(this, Form::kLogKeepCombo, QRect(166, 236, 100, 22));
    for (unsigned text : kKeepTexts)
        m_logKeep->addItem(GetLangString(text));
    label(1537, 264, "日志文件大小:");
    m_logSize = Add<QLineEdit>(this, Form::kLogSizeEdit, QRect(166, 264, 60, 22));
    Add<QLabel>(this, 1431, QRect(232, 264, 300, 22), QStringLiteral("注:范围1-10MB,越大打开越慢"));
    label(1429, 292, "视频连接缓冲区数量:");
    m_buffers = Add<QLineEdit>(this, Form::kBufferEdit, QRect(166, 292, 60, 22));
    Add<QLabel>(this, 1430, QRect(232, 292, 300, 22), QStringLiteral("注:范围10-50,越大占用内存越多"));
    label(1426, 320, "MP4文件播放程序:");
    m_mp4Player = Add<QLineEdit>(this, Form::kMp4PlayerEdit, QRect(166, 320, 300, 22));
    auto* browseMp4 = Add<QPushButton>(this, kBrowseMp4, QRect(474, 320, 60, 22), QStringLiteral("浏览"));
    label(1425, 348, "ASF文件播放程序:");
    m_asfPlayer = Add<QLineEdit>(this, Form::kAsfPlayerEdit, QRect(166, 348, 300, 22));
    auto* browseAsf = Add<QPushButton>(this, kBrowseAsf, QRect(474, 348, 60, 22), QStringLiteral("浏览"));
    // A longer path, typed or set by the browse button, is cut to kMaxPath characters by the edit.
    for (QLineEdit* edit : {m_mp4Player, m_asfPlayer})
        edit->setMaxLength(Form::kMaxPath);
    m_audio = Add<QCheckBox>(this, Form::kAudioCheck, QRect(12, 378, 300, 22), QStringLiteral("对讲时是否启动音频"));

    // Connected after the combo is filled, because adding the first item already changes the
    // current index and would run this handler on a form not yet shown. ReadControls comes first
    // so that the text typed for the old channel is in the form before SelectChannel moves to the
    // new one.
    connect(m_channel, &QComboBox::currentIndexChanged, this, [this](int entry) {
        ReadControls();
        m_form.SelectChannel(entry);
        Render();
    });
    connect(browseSound, &QPushButton::clicked, this, [this] {
        const QString path = m_askFile(QStringLiteral("Wave Files (*.wav)"));
        if (path.isEmpty())
            return;
        // Render rewrites all the controls, so edits not yet in the form must be read before it.
        ReadControls();
        m_form.ChooseSound(path);
        Render();
    });
    connect(m_browseLog, &QPushButton::clicked, this, [this] {
        if (const QString folder = m_askFolder(); !folder.isEmpty())
            m_logFolder->setText(folder);
    });
    for (const auto& [button, edit] : {std::pair{browseMp4, m_mp4Player}, std::pair{browseAsf, m_asfPlayer}}) {
        // The lambda lives on after the loop, so it captures its own copy of the edit pointer.
        connect(button, &QPushButton::clicked, this, [this, edit = edit] {
            if (const QString path = m_askFile(QStringLiteral("Programs (*)")); !path.isEmpty())
                edit->setText(path);
        });
    }
    connect(m_logSave, &QCheckBox::toggled, this, &CDlgSysParam::EnableLogControls);
}

void CDlgSysParam::ReadControls()
{
    m_form.strSound = m_sound->text();
    m_form.strPackTime = m_packTime->text();
    m_form.fileType = m_fileType->currentIndex();
    // Only the stop button is asked: if it is off, the value is 0, even when neither button is
    // checked.
    m_form.diskFull = m_stopRecord->isChecked() ? 1 : 0;
    m_form.deleteNewer = m_deleteNewer->isChecked();
    m_form.strLogFolder = m_logFolder->text();
    m_form.logKeep = m_logKeep->currentIndex();
    m_form.logSave = m_logSave->isChecked();
    m_form.strLogSize = m_logSize->text();
    m_form.strBuffers = m_buffers->text();
    m_form.strMp4Player = m_mp4Player->text();
    m_form.strAsfPlayer = m_asfPlayer->text();
    m_form.audio = m_audio->isChecked();
}

// Shows the whole form again. It leaves the form unchanged, so it can be called after any change
// to it.
void CDlgSysParam::Render()
{
    // Without the blocker, setting the index would run the channel handler, whose ReadControls
    // would overwrite the form with the old texts still in the controls.
    const QSignalBlocker blocker(m_channel);
    m_channel->setCurrentIndex(m_form.shownEntry);
    m_sound->setText(m_form.strSound);
    m_packTime->setText(m_form.strPackTime);
    // A value outside the list selects nothing: with three formats, 0 to 2 are shown and 5 gives
    // index -1. The next ReadControls then takes that -1 into the form.
    m_fileType->setCurrentIndex(m_form.fileType >= 0 && m_form.fileType < m_fileType->count() ? m_form.fileType : -1);
    // A diskFull value other than 0 or 1 asks for neither button to be checked.
    m_deleteOld->setChecked(m_form.diskFull == 0);
    m_stopRecord->setChecked(m_form.diskFull == 1);
    m_deleteNewer->setChecked(m_form.deleteNewer);
    m_logFolder->setText(m_form.strLogFolder);
    m_logKeep->setCurrentIndex(m_form.logKeep);
    m_logSave->setChecked(m_form.logSave);
    m_logSize->setText(m_form.strLogSize);
    m_buffers->setText(m_form.strBuffers);
    m_mp4Player->setText(m_form.strMp4Player);
    m_asfPlayer->setText(m_form.strAsfPlayer);
    m_audio->setChecked(m_form.audio);
    // Called directly because toggled fires only when the state changes: a box that starts
    // unchecked and is loaded as unchecked sends no signal, and the log controls would stay
    // enabled.
    EnableLogControls();
}

// Follows the check box and not the form, so it is right both after Render and on a click.
// Disabled controls keep their values, and ReadControls still reads them.
void CDlgSysParam::EnableLogControls()
{
    const bool on = m_logSave->isChecked();
    m_logFolder->setEnabled(on);
    m_browseLog->setEnabled(on);
    m_logKeep->setEnabled(on);
}

// Reading first makes the test see what is on the screen; Store relies on this copy too.
std::optional<FIELD_ERROR> CDlgSysParam::Check()
{
    ReadControls();
    return m_form.Check();
}

void CDlgSysParam::Store(CSysParam& params, SETUP_CHANGES& changes)
{
    bool logFolderChanged = false;
    m_form.ApplyTo(params, &logFolderChanged);
    // The flag is shared through changes, so it is only ever raised here: if it is already true
    // and this page's folder is unchanged, true || false keeps it true.
    changes.logFolder = changes.logFolder || logFolderChanged;
}
