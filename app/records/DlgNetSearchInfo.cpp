/*
 * Runs one job behind a small progress dialog: it waits for a search already under way, downloads
 * a remote file with an optional conversion, or downloads a channel's recording between two times.
 * exec starts the job, and a timer per stage polls the library handle until it reports an end.
 * EndAfter then closes the dialog through done, which Cancel reaches as well by way of reject.
 * CloseHandles releases whatever is still open and marks it closed, so the several ways out can
 * each call it.
 */
#include "app/records/DlgNetSearchInfo.h"

#include "controls/LangWidgets.h"
#include "common/LangFormat.h"
#include "controls/LangMessageBox.h"
#include "common/ProgramFolder.h"
#include "controls/DialogControls.h"
#include "video/MediaLibrary.h"
#include "video/VLCMediaPlayer.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kSearchPollMs = 200;
constexpr int kDownloadPollMs = 500;
constexpr int kConversionPollMs = 100;
constexpr int kMaxTempFiles = 1000;

// Texts of the window.
enum : unsigned {
    kSearching = 116,
    kSearchEnded = 197,
    kSearchFailed = 172,
    kDownloading = 118,
    kBuffering = 417,
    kDownloaded = 198,
    kDownloadPercent = 113,
    kDownloadFailed = 117,
    kConverting = 112,
    kConverted = 114,
    kConvertPercent = 115,
    kConvertFailed = 111,
};
} // namespace

CDlgNetSearchInfo::CDlgNetSearchInfo(Job job, QWidget* parent) : QDialog(parent), m_job(std::move(job)) {
    using DialogControls::Add;
    setWindowTitle(GetLangString(kSearching));
    m_status = Add<QLabel>(this, kStatus, QRect(15, 15, 290, 24));
    m_progress = Add<QProgressBar>(this, kProgress, QRect(15, 45, 290, 20));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    // Stays hidden for a search, which reports no percentage; Start shows it once a download runs.
    m_progress->hide();
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(115, 80, 90, 28), QStringLiteral("取消"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 120);
    TranslateDialog(kDialog, this);
    m_showMessage = [](unsigned textId) { LangMessageBox(textId); };
    connect(&m_searchTimer, &QTimer::timeout, this, &CDlgNetSearchInfo::PollSearch);
    connect(&m_downloadTimer, &QTimer::timeout, this, &CDlgNetSearchInfo::PollDownload);
    connect(&m_conversionTimer, &QTimer::timeout, this, &CDlgNetSearchInfo::PollConversion);
}

CDlgNetSearchInfo::~CDlgNetSearchInfo() {
    CloseHandles();
}

QString CDlgNetSearchInfo::StatusText() const {
    return m_status->text();
}

int CDlgNetSearchInfo::exec() {
    // When the start fails the user has already been told, and the dialog never opens.
    if (!Start())
        return QDialog::Rejected;
    return QDialog::exec();
}

bool CDlgNetSearchInfo::Start() {
    // The search handle comes in with the job, and the dialog takes over closing it.
    if (m_job.mode == kSearch) {
        SetStatus(kSearching);
        m_searchTimer.start(kSearchPollMs);
        return true;
    }
    if (m_job.mode == kDownload) {
        QString destination = m_job.localPath;
        // With a conversion the download goes to a temporary file, and localPath is written only
        // by the conversion. If no temporary file could be made, the empty destination skips the
        // start and leaves m_download as it was for the check below.
        if (m_job.convert) {
            m_tempFile = MakeDownloadTempFile();
            destination = m_tempFile;
        }
        if (!destination.isEmpty())
            m_download = QUISTAL_StartDownload(
                m_job.address.constData(), m_job.user.constData(), m_job.password.constData(),
                m_job.remotePath.toLocal8Bit().constData(), QFile::encodeName(destination).constData(),
                m_job.port, m_job.rate, 0, 0, m_job.server.constData());
    } else {
        m_download = QUISTAL_StartTimeDownload(m_job.address.constData(), m_job.user.constData(),
                                               m_job.password.constData(), m_job.channel, &m_job.start,
                                               &m_job.end, QFile::encodeName(m_job.localPath).constData(),
                                               m_job.port, 0, nullptr, this, m_job.server.constData());
    }
    if (m_download < 1) {
        CloseHandles();
        m_showMessage(kDownloadFailed);
        return false;
    }
    SetStatus(m_job.buffering ? kBuffering : kDownloading);
    m_progress->show();
    m_downloadTimer.start(kDownloadPollMs);
    return true;
}

void CDlgNetSearchInfo::PollSearch() {
    const int state = QUISTAL_GetSearchState(m_job.search);
    if (state == QUISTAL_SEARCH_RUNNING)
        return;
    // The timer stops and the handle is closed and set to -1 before any message, so a message that
    // runs its own event loop cannot bring another poll, and done does not close the search twice.
    m_searchTimer.stop();
    QUISTAL_CloseSearch(m_job.search);
    m_job.search = -1;
    if (state < 0) {
        SetStatus(kSearchFailed);
        m_showMessage(kSearchFailed);
        EndAfter(0, false);
        return;
    }
    SetStatus(kSearchEnded, 100);
    EndAfter(300, true);
}

void CDlgNetSearchInfo::PollDownload() {
    const int progress = QUISTAL_GetDownloadProgress(m_download);
    // Tested before the negative values, since any other negative result means that the download
    // is complete.
    if (progress == QUISTAL_DOWNLOAD_BROKEN) {
        Fail(kDownloadFailed);
        return;
    }
    if (progress < 0) {
        m_idlePolls = 0;
        if (!m_job.buffering)
            SetStatus(kDownloaded);
        m_progress->setValue(100);
        m_downloadTimer.stop();
        // The download is closed before the conversion opens the same file.
        QUISTAL_CloseDownload(m_download);
        m_download = -1;
        if (!m_job.convert) {
            EndAfter(100, true);
            return;
        }
        // The conversion needs the media library; the stream player may not
        // have bound it yet.
        if (!IsMediaLibraryLoaded()) {
            SetMediaLibraryPath(TuvikVLCMediaPlayer::VLCMediaPlayer::DefaultLibraryPath());
            LoadMediaLibrary();
        }
        m_conversion = QUISTAL_StartConvert(QFile::encodeName(m_tempFile).constData(),
                                            QFile::encodeName(m_job.localPath).constData());
        if (m_conversion < 1) {
            Fail(kConvertFailed);
            return;
        }
        SetStatus(kConverting);
        m_conversionTimer.start(kConversionPollMs);
        return;
    }
    if (progress > 0) {
        m_idlePolls = 0;
        m_progress->setValue(progress);
        if (!m_job.buffering)
            m_status->setText(LangFormat::Format(GetLangString(kDownloadPercent), {progress}));
        return;
    }
    // Only polls in a row that report 0 count, as progress above 0 resets the count; at 500 ms a
    // poll, the wait lasts kMaxIdlePolls half seconds.
    if (++m_idlePolls >= kMaxIdlePolls)
        Fail(kDownloadFailed);
}

void CDlgNetSearchInfo::PollConversion() {
    const int progress = QUISTAL_GetConvertProgress(m_conversion);
    if (progress == QUISTAL_CONVERT_FAILED) {
        Fail(kConvertFailed);
        return;
    }
    // As with the download, a negative value other than the failure code means finished. There is
    // no idle limit here: 0 is simply shown as 0 percent.
    if (progress < 0) {
        SetStatus(kConverted, 100);
        m_conversionTimer.stop();
        QUISTAL_CloseConvert(m_conversion);
        m_conversion = -1;
        EndAfter(100, true);
        return;
    }
    m_progress->setValue(progress);
    m_status->setText(LangFormat::Format(GetLangString(kConvertPercent), {progress}));
}

void CDlgNetSearchInfo::SetStatus(unsigned textId, int percent) {
    m_status->setText(GetLangString(textId));
    if (percent >= 0)
        m_progress->setValue(percent);
}

void CDlgNetSearchInfo::EndAfter(int ms, bool succeeded) {
    m_succeeded = succeeded;
    m_ending = true;
    // The short delay lets the last status be seen. With this as the context object, the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(ms, this, [this] { done(m_succeeded ? QDialog::Accepted : QDialog::Rejected); });
}

// A failed transfer leaves no part of the file behind.
void CDlgNetSearchInfo::Fail(unsigned textId) {
    m_downloadTimer.stop();
    m_conversionTimer.stop();
    // Closed before the file is removed, so that the transfer or conversion is ended before its
    // target goes. This also deletes the temporary file.
    CloseHandles();
    if (!m_job.localPath.isEmpty())
        QFile::remove(m_job.localPath);
    m_showMessage(textId);
    EndAfter(0, false);
}

void CDlgNetSearchInfo::done(int result) {
    m_searchTimer.stop();
    m_downloadTimer.stop();
    m_conversionTimer.stop();
    CloseHandles();
    // m_ending tells a cancel from an end the job reached itself: Fail has already removed its
    // file, and a cancel in the delay after a success must keep the finished one.
    if (!m_succeeded && m_job.mode != kSearch && !m_job.localPath.isEmpty() && !m_ending)
        QFile::remove(m_job.localPath); // cancelled: no part of the file stays
    QDialog::done(result);
}

void CDlgNetSearchInfo::CloseHandles() {
    // 0 is a usable search handle, whereas downloads and conversions count as open only from 1.
    // The mode is checked because the other jobs do not use the search field.
    if (m_job.search >= 0 && m_job.mode == kSearch) {
        QUISTAL_CloseSearch(m_job.search);
        m_job.search = -1;
    }
    if (m_download > 0)
        QUISTAL_CloseDownload(m_download);
    m_download = -1;
    if (m_conversion > 0)
        QUISTAL_CloseConvert(m_conversion);
    m_conversion = -1;
    // Removed last, because the download writes this file and the conversion reads it.
    if (!m_tempFile.isEmpty())
        QFile::remove(m_tempFile);
    m_tempFile.clear();
}

QString CDlgNetSearchInfo::MakeDownloadTempFile() {
    for (int n = 0; n < kMaxTempFiles; ++n) {
        const QString path = CProgramFolder::File(QStringLiteral("DownTmp_%1").arg(n));
        // O_EXCL makes the call fail when the name exists, so testing and reserving it are one
        // step and two downloads cannot get the same file. If DownTmp_0 is taken, DownTmp_1 is
        // tried. The empty file stays as the reservation, open to its owner only.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
    }
    // Reached when all 1000 names are taken or the folder cannot be written; Start treats the
    // empty path as having no destination.
    return QString();
}
