#pragma once

#include "platform/quistal/Quistal.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>

class QLabel;
class QProgressBar;

// "网络检索" (dialog 190): runs one remote operation of the record search
// through the player SDK and polls it until it ends: a search, a download
// (optionally converted to ASF afterwards) or a download by time. Closing
// the window cancels the operation; no SDK handle outlives it and the
// temporary download of a conversion is removed. GUI thread.
class CDlgNetSearchInfo : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 190;
    enum Mode { kSearch = 1, kDownload = 2, kDownloadByTime = 3 };
    enum : int { kStatus = 1051, kProgress = 1020, kCancel = 2 };
    // Polls without progress after which a download counts as failed.
    static constexpr int kMaxIdlePolls = 101;

    struct Job {
        Mode mode = kSearch;
        QByteArray user, password, address, server;
        uint16_t port = 0;
        int channel = 0;
        QString remotePath;
        QString localPath;
        QUISTAL_TIME start{};
        QUISTAL_TIME end{};
        bool buffering = false; // the download serves an immediate playback
        bool convert = false;   // convert the download to ASF
        int rate = 0;           // bytes a second, 0 unlimited
        int search = -1;        // the search handle of the search mode
    };

    CDlgNetSearchInfo(Job job, QWidget* parent = nullptr);
    ~CDlgNetSearchInfo() override;

    // Starts the operation and runs the window until it ends.
    int exec() override;
    // The operation ended as it should (false also when cancelled).
    bool Succeeded() const { return m_succeeded; }
    QString StatusText() const;

    // Shows a language text in a message box (replaced by tests).
    std::function<void(unsigned textId)> m_showMessage;

protected:
    void done(int result) override;

private:
    bool Start();
    void PollSearch();
    void PollDownload();
    void PollConversion();
    void SetStatus(unsigned textId, int percent = -1);
    void EndAfter(int ms, bool succeeded);
    void Fail(unsigned textId);
    void CloseHandles();
    QString MakeDownloadTempFile();

    Job m_job;
    int m_download = -1;
    int m_conversion = -1;
    int m_idlePolls = 0;
    bool m_succeeded = false;
    bool m_ending = false;
    QString m_tempFile;
    QTimer m_searchTimer;
    QTimer m_downloadTimer;
    QTimer m_conversionTimer;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
};
