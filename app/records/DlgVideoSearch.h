#pragma once

#include "storage/FileListIndex.h"
#include "storage/RecordSearchCond.h"
#include "storage/RecordSearchForm.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class CDlgNetSearchInfo;
class CRecGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTreeWidget;

// "查询历史视频文件" (dialog 168): finds recordings and snapshots on the
// local disks or on a server (of the device tree, or by address) and lets
// the operator download, convert and play them. The results live in a
// paged result index; remote work runs in the progress window. GUI thread.
class CDlgVideoSearch : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 168;
    static constexpr int kPageSize = 20;
    enum Control : int {
        kServerName = 1057,
        kSelectServer = 1074,
        kChannel = 1056,
        kFileType = 1077,
        kTrigger = 1248,
        kLocal = 1059,
        kFrontEnd = 1060,
        kServer = 1061,
        kByTime = 1073,
        kStartDate = 1058,
        kStartTime = 1144,
        kEndDate = 1143,
        kEndTime = 1145,
        kAddress = 1062,
        kPort = 1072,
        kUser = 1075,
        kPassword = 1076,
        kSelectServerName = 1173,
        kSearch = 1063,
        kDownloadByTimeButton = 1078,
        kPlayByTimeButton = 1079,
        kList = 1064,
        kFirst = 1066,
        kPrevious = 1067,
        kNext = 1068,
        kLast = 1069,
        kPageEdit = 1070,
        kGoto = 1071,
        kPageText = 1065,
    };

    // What the dialog reaches outside itself; tests replace the parts that
    // would wait for a person or start programs.
    struct Services {
        const CRecGroup* tree = nullptr;
        std::function<void(const RECORD_SEARCH_COND&, const RecordSearchCallback&)> localSearch;
        // A file to save to (empty: cancelled), a folder to download into.
        std::function<QString(const QString& proposed, const QString& filter)> askSaveFile;
        std::function<QString()> askFolder;
        // Starts a program with its arguments (no shell); opens a file with
        // the desktop's opener.
        std::function<bool(const QString& program, const QStringList& args)> startProgram;
        std::function<void(const QString& path)> openFile;
        std::function<void(unsigned textId)> showMessage;
        // Runs a progress window (a test may watch it).
        std::function<void(CDlgNetSearchInfo& window)> runProgress;
        int fileServerSpeed = 0; // FILESERVERSPEED (KB/s)
        int fileType = 0;        // FILETYPE
        QString mp4Player;       // MP4PLAYER
        QString asfPlayer;       // ASFPLAYER
    };
    // The program's services: the process tree and disks, file dialogs,
    // players from the system parameters.
    static Services ProgramServices(QWidget* parent);

    CDlgVideoSearch(Services services, QWidget* parent = nullptr);
    ~CDlgVideoSearch() override;

    // The services in use; a test replaces parts of them.
    Services& ServicesInUse() { return m_services; }
    RecordSearchForm Form() const;
    const CFileListIndex& Index() const { return m_index; }
    QTreeWidget& List() const { return *m_list; }

    void OnSourceChanged();
    void OnFileTypeChanged();
    void OnSearch();
    void OnDownload();
    void OnDownloadConvertAsf();
    void OnPlay();
    void OnListDblClk();
    void OnDownloadByTime();
    void OnPlayByTime();
    void OnColumnClick(int column);
    void ShowPage(int page);
    void OnGotoPage();

private:
    struct ServerLogin {
        QString name;
        QByteArray address, user, password;
        uint16_t port = 0;
        int deviceParam = 0;
    };
    bool FindServer(const QString& name, ServerLogin& login, bool resolve) const;
    bool LoginOf(const RecordSearchForm& form, ServerLogin& login) const;
    void Problem(const RecordSearchForm::Problem& problem) const;
    void SearchLocal(const RecordSearchForm& form);
    void SearchRemote(const RecordSearchForm& form);
    void UpdatePageControls();
    std::vector<int> SelectedRows() const;
    void Download(bool convert);
    bool DownloadRecord(const FILE_SEARCH_RECORD& record, const QString& destination, bool convert,
                        bool buffering);
    void Play(const FILE_SEARCH_RECORD& record, bool asfDirect);
    void PlayAsfCopy(const FILE_SEARCH_RECORD& record);
    void StartMp4Player(const QStringList& args);
    void StartAsfPlayer(const QString& path);
    QString PasswordFile(const QByteArray& password) const;
    void ReadLastLogin();
    void WriteLastLogin() const;
    void ShowMenu(const QPoint& at);

    Services m_services;
    CFileListIndex m_index; // in the program folder
    int m_sortColumn = 0;
    bool m_ascending = true;
    QLineEdit* m_serverName = nullptr;
    QComboBox* m_channel = nullptr;
    QComboBox* m_fileType = nullptr;
    QComboBox* m_trigger = nullptr;
    QButtonGroup* m_source = nullptr;
    QCheckBox* m_byTime = nullptr;
    QDateEdit* m_startDate = nullptr;
    QTimeEdit* m_startTime = nullptr;
    QDateEdit* m_endDate = nullptr;
    QTimeEdit* m_endTime = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_selectServerName = nullptr;
    QPushButton* m_downloadByTime = nullptr;
    QPushButton* m_playByTime = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_pageButtons[4] = {};
    QLineEdit* m_pageEdit = nullptr;
    QPushButton* m_goto = nullptr;
    QLabel* m_pageText = nullptr;
};
