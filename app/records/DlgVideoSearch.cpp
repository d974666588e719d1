/*
 * Runs the window that searches recordings, lists the hits page by page, and downloads or plays
 * them. A search reads the controls into a RecordSearchForm, checks it, and fills m_index from
 * either the local disks or the player SDK; ShowPage then reads one page of the index into the
 * list. A selected list item leads back through its stored row number to a record in m_index,
 * which downloads and players work from. The index also keeps the login of a remote search, so
 * these later steps reach the server that was searched even if the form has changed since.
 * Downloads and playback by time bypass the index and use the form and the server tree. Disk
 * search, file dialogs, messages and program starts go through m_services, so they can be
 * replaced.
 */
#include "app/records/DlgVideoSearch.h"

#include "app/records/DlgNetSearchInfo.h"
#include "common/CurrentUser.h"
#include "controls/LangWidgets.h"
#include "common/LangFormat.h"
#include "controls/LangMessageBox.h"
#include "common/PathMapper.h"
#include "common/ProgramFolder.h"
#include "common/TextCodec.h"
#include "config/DlgSelServer.h"
#include "config/DlgSelectServerName.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermServer.h"
#include "platform/quistal/Quistal.h"
#include "platform/quistal/QuistalTime.h"
#include "platform/ravelink/Ravelink.h"
#include "storage/DiskAdmin.h"
#include "storage/PlayUserParam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QTimeEdit>
#include <QTreeWidget>
#include <cstring>
#include <mutex>

using DialogControls::Add;

namespace {

// Column 0 of every list item carries its row number within the shown page under this role;
// SelectedRows reads it back.
constexpr int kRowRole = Qt::UserRole;
// The camera SDK's modes around a name-server question.
constexpr int kDomainMode = 10;
constexpr int kNormalMode = 6;
// The channel box holds one general entry at index 0 followed by 1 to 16, so its index equals the
// channel number.
constexpr int kMaxChannels = 16;
// The position in this table is what Form() reports as the trigger, so reordering the texts
// changes the meaning of a choice.
constexpr unsigned kTriggerTexts[] = {575, 576, 577, 578, 579, 580, 610, 611, 624};
constexpr unsigned kColumnTexts[] = {312, 313, 314, 315, 316, 317};
// One width for each entry of kColumnTexts, in the same order; both tables have to keep the same
// length.
constexpr int kColumnWidths[] = {60, 278, 60, 114, 146, 146};
// Menu 192.
constexpr int kMenuDownload = 32831;
// The numbers are stored as action data only; ShowMenu tells the choice by comparing action
// pointers.
constexpr int kMenuConvert = 32834;
constexpr int kMenuPlay = 32832;

QString LastLoginFile() {
    return CProgramFolder::File(QStringLiteral("PlayUsrParam.ini"));
}

// Takes the fields as wall-clock time in this machine's time zone and returns seconds since the
// epoch, the form in which local search results are stored too.
int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
}

// A result of a remote search; the user value is the result index.
void RemoteSearchResult(_NETFILE_SEARCHITEM* item, void* user) {
    // Zeroed first, so that bytes no field below sets do not reach the index as leftovers from the
    // stack.
    FILE_SEARCH_RECORD record{};
    std::memcpy(record.server, item->server, sizeof(record.server));
    // The name can fill the whole field without a terminator, so the last byte is forced to zero
    // before the record is read as text.
    record.server[sizeof(record.server) - 1] = 0;
    record.channel = item->channel;
    record.start = LocalTime(item->startYear, item->startMonth, item->startDay, item->startHour,
                             item->startMinute, item->startSecond);
    record.end = LocalTime(item->endYear, item->endMonth, item->endDay, item->endHour, item->endMinute,
                           item->endSecond);
    record.size = int64_t(item->size);
    // The length is that of the source field, so record.path has to be at least as large as
    // item->path.
    std::memcpy(record.path, item->path, sizeof(item->path));
    record.path[sizeof(record.path) - 1] = 0;
    // The pointer is the m_index that SearchRemote passes when it starts the search, so the index
    // has to be created before the first result arrives and must stay open until the search has
    // ended.
    static_cast<CFileListIndex*>(user)->AddRecord(record);
}

// A program path as stored (Windows form); a missing ".exe" program is
// looked for without its extension, case-insensitively; empty when absent.
QString ProgramPath(const QString& stored) {
    if (stored.isEmpty())
        return QString();
    const QString local = CPathMapper::ToLocal(stored);
    if (QFileInfo(local).isFile())
        return local;
    // The second attempt is meant for ".exe" paths alone; any other path that is not an existing
    // file ends here.
    if (!local.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return QString();
    // Cuts the four characters of ".exe" and searches the same folder: "tools/Player.exe" becomes
    // "Player", which a file named "player" also satisfies.
    const QFileInfo bare(local.left(local.size() - 4));
    const QString found = CPathMapper::ResolveCaseInsensitive(bare.absolutePath(), bare.fileName());
    return QFileInfo(found).isFile() ? found : QString();
}

} // namespace

// Supplies the working set of services: the program's tree, disk search, real dialogs and detached
// processes. The settings are read once, here, so a window keeps the speed, file type and players
// it was opened with. Without g_pSysParam those four keep the defaults of Services. The two file
// dialogs capture the parent as a plain pointer, so it has to live as long as they can be called.
CDlgVideoSearch::Services CDlgVideoSearch::ProgramServices(QWidget* parent) {
    Services services;
    services.tree = g_pRecGroup;
    services.localSearch = [](const RECORD_SEARCH_COND& cond, const RecordSearchCallback& callback) {
        CDiskAdmin::Instance().SearchFiles(cond, callback);
    };
    services.askSaveFile = [parent](const QString& proposed, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QString(), proposed, filter);
    };
    services.askFolder = [parent] {
        return QFileDialog::getExistingDirectory(parent, GetLangString(462), QDir::homePath());
    };
    // The player runs detached with the program folder as its working directory, so it survives
    // the closing of this window.
    services.startProgram = [](const QString& program, const QStringList& args) {
        return QProcess::startDetached(program, args, CProgramFolder::Path());
    };
    services.openFile = [](const QString& path) {
        QProcess::startDetached(QStringLiteral("xdg-open"), {path});
    };
    services.showMessage = [](unsigned textId) { LangMessageBox(textId); };
    services.runProgress = [](CDlgNetSearchInfo& window) { window.exec(); };
    if (const CSysParam* param = g_pSysParam) {
        services.fileServerSpeed = param->FILESERVERSPEED;
        services.fileType = param->FILETYPE;
        services.mp4Player = param->MP4PLAYER;
        services.asfPlayer = param->ASFPLAYER;
    }
    return services;
}

// Creates the controls at fixed positions, connects them, and only then sets the starting state.
// The closing steps depend on this order: translation needs the finished controls, the page size
// has to be known before a page is shown, and OnSourceChanged fills the file type list that the
// constructor itself leaves empty.
CDlgVideoSearch::CDlgVideoSearch(Services services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)), m_index(CProgramFolder::Path()) {
    setWindowTitle(QStringLiteral("查询历史视频文件"));
    Add<QLabel>(this, 0, QRect(12, 14, 80, 22), GetLangString(313));
    m_serverName = Add<QLineEdit>(this, kServerName, QRect(95, 12, 170, 24));
    m_serverName->setMaxLength(40);
    auto* select = Add<QPushButton>(this, kSelectServer, QRect(270, 12, 60, 24), QStringLiteral("选择"));
    m_channel = Add<QComboBox>(this, kChannel, QRect(340, 12, 100, 24));
    m_channel->addItem(GetLangString(516));
    for (int n = 1; n <= kMaxChannels; ++n)
        m_channel->addItem(QString::number(n));
    m_fileType = Add<QComboBox>(this, kFileType, QRect(450, 12, 110, 24));
    m_trigger = Add<QComboBox>(this, kTrigger, QRect(570, 12, 110, 24));
    for (unsigned text : kTriggerTexts)
        m_trigger->addItem(GetLangString(text));

    m_source = new QButtonGroup(this);
    const QString sourceTexts[] = {QStringLiteral("本地查询"), QStringLiteral("前端服务器查询"),
                                   QStringLiteral("服务器查询")};
    // These are the dialog's control ids. The button group uses the loop index instead, and that
    // index is what Form() returns as the source, so both arrays have to follow the order of the
    // RecordSearchForm source values.
    const int sourceIds[] = {kLocal, kFrontEnd, kServer};
    for (int i = 0; i < 3; ++i) {
        auto* radio = Add<QRadioButton>(this, sourceIds[i], QRect(12 + i * 130, 44, 125, 22), sourceTexts[i]);
        m_source->addButton(radio, i);
    }
    m_source->button(RecordSearchForm::kServer)->hide();
    m_source->button(RecordSearchForm::kLocal)->setChecked(true);
    // Without this right the front-end source cannot be chosen and the window stays on the local
    // search.
    m_source->button(RecordSearchForm::kFrontEnd)->setEnabled(g_CurUser.rights[10] != 0);

    m_byTime = Add<QCheckBox>(this, kByTime, QRect(12, 74, 100, 22), QStringLiteral("指定时间段"));
    // The default range covers the whole current day, from 00:00:00 to 23:59:59.
    const QDate today = QDate::currentDate();
    m_startDate = Add<QDateEdit>(this, kStartDate, QRect(115, 72, 110, 24), today);
    m_startTime = Add<QTimeEdit>(this, kStartTime, QRect(230, 72, 90, 24), QTime(0, 0, 0));
    m_endDate = Add<QDateEdit>(this, kEndDate, QRect(340, 72, 110, 24), today);
    m_endTime = Add<QTimeEdit>(this, kEndTime, QRect(455, 72, 90, 24), QTime(23, 59, 59));
    for (QDateEdit* date : {m_startDate, m_endDate})
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    for (QTimeEdit* time : {m_startTime, m_endTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    m_address = Add<QLineEdit>(this, kAddress, QRect(12, 104, 120, 24));
    // This port lasts only until ReadLastLogin at the end of the constructor replaces it with the
    // stored one.
    m_port = Add<QLineEdit>(this, kPort, QRect(136, 104, 60, 24), QStringLiteral("3000"));
    m_user = Add<QLineEdit>(this, kUser, QRect(200, 104, 100, 24));
    m_password = Add<QLineEdit>(this, kPassword, QRect(304, 104, 100, 24));
    m_password->setEchoMode(QLineEdit::Password);
    m_address->setMaxLength(40);
    m_user->setMaxLength(24);
    m_password->setMaxLength(24);
    m_selectServerName =
        Add<QPushButton>(this, kSelectServerName, QRect(408, 104, 60, 24), QStringLiteral("选择"));
    m_selectServerName->setEnabled(false);
    // The list below takes up the same area, so these fields stay out of sight. They still hold
    // values: ReadLastLogin fills them, Form() reads them and WriteLastLogin stores them. The
    // casts give the initializer list a single element type.
    for (QWidget* hidden :
         {static_cast<QWidget*>(m_address), static_cast<QWidget*>(m_port), static_cast<QWidget*>(m_user),
          static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_selectServerName)})
        hidden->hide();

    auto* search = Add<QPushButton>(this, kSearch, QRect(560, 72, 120, 26), QStringLiteral("查询"));
    m_downloadByTime =
        Add<QPushButton>(this, kDownloadByTimeButton, QRect(690, 12, 110, 26), QStringLiteral("按时间下载"));
    m_playByTime =
        Add<QPushButton>(this, kPlayByTimeButton, QRect(690, 44, 110, 26), QStringLiteral("按时间播放"));

    m_list = Add<QTreeWidget>(this, kList, QRect(12, 106, 790, 420));
    m_list->setRootIsDecorated(false);
    // Several rows may be selected for a download; playback takes the topmost of them.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QStringList headers;
    for (unsigned text : kColumnTexts)
        headers << GetLangString(text);
    m_list->setHeaderLabels(headers);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        m_list->setColumnWidth(column, kColumnWidths[column]);
    m_list->header()->setSectionsClickable(true);

    const QString pageTexts[] = {QStringLiteral("<<"), QStringLiteral("<"), QStringLiteral(">"),
                                 QStringLiteral(">>")};
    // The control ids run on from kFirst in the order first, previous, next, last. The connections
    // below and UpdatePageControls address the buttons by the same positions.
    for (int i = 0; i < 4; ++i)
        m_pageButtons[i] = Add<QPushButton>(this, kFirst + i, QRect(12 + i * 50, 534, 45, 26), pageTexts[i]);
    m_pageEdit = Add<QLineEdit>(this, kPageEdit, QRect(220, 534, 50, 26));
    m_goto = Add<QPushButton>(this, kGoto, QRect(275, 534, 60, 26), QStringLiteral("跳至"));
    m_pageText = Add<QLabel>(this, kPageText, QRect(350, 534, 450, 26));
    resize(814, 570);

    connect(select, &QPushButton::clicked, this, [this] {
        CDlgSelServer picker(m_services.tree, this);
        if (picker.exec() == QDialog::Accepted)
            m_serverName->setText(picker.ResultName());
    });
    connect(m_selectServerName, &QPushButton::clicked, this, [this] {
        CDlgSelectServerName book(this);
        if (book.exec() != QDialog::Accepted)
            return;
        const SERVER_ADDR_INFO& entry = book.Chosen();
        m_address->setText(entry.Address());
        m_user->setText(entry.User());
        m_password->setText(entry.Password());
        m_port->setText(QString::number(entry.nPort));
    });
    // idClicked reports user clicks only, so the setChecked call above does not reach
    // OnSourceChanged and the constructor calls it explicitly.
    connect(m_source, &QButtonGroup::idClicked, this, [this] { OnSourceChanged(); });
    // activated is emitted for user choices only. Refilling the list in OnSourceChanged therefore
    // does not run OnFileTypeChanged, and OnSourceChanged has to enable the trigger list itself.
    connect(m_fileType, &QComboBox::activated, this, [this] { OnFileTypeChanged(); });
    connect(m_byTime, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* picker : {static_cast<QWidget*>(m_startDate), static_cast<QWidget*>(m_startTime),
                                static_cast<QWidget*>(m_endDate), static_cast<QWidget*>(m_endTime)})
            picker->setEnabled(on);
    });
    connect(search, &QPushButton::clicked, this, &CDlgVideoSearch::OnSearch);
    connect(m_downloadByTime, &QPushButton::clicked, this, &CDlgVideoSearch::OnDownloadByTime);
    connect(m_playByTime, &QPushButton::clicked, this, &CDlgVideoSearch::OnPlayByTime);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnListDblClk(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CDlgVideoSearch::ShowMenu);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CDlgVideoSearch::OnColumnClick);
    // ShowPage counts pages from 0, so the last of 5 pages is requested as 4.
    connect(m_pageButtons[0], &QPushButton::clicked, this, [this] { ShowPage(0); });
    connect(m_pageButtons[1], &QPushButton::clicked, this, [this] { ShowPage(m_index.CurrentPage() - 1); });
    connect(m_pageButtons[2], &QPushButton::clicked, this, [this] { ShowPage(m_index.CurrentPage() + 1); });
    connect(m_pageButtons[3], &QPushButton::clicked, this, [this] { ShowPage(m_index.GetPageCount() - 1); });
    connect(m_goto, &QPushButton::clicked, this, &CDlgVideoSearch::OnGotoPage);

    TranslateDialog(kDialog, this);
    m_index.SetPageSize(kPageSize);
    OnSourceChanged();
    ReadLastLogin();
    m_byTime->setChecked(true);
    UpdatePageControls();
}

CDlgVideoSearch::~CDlgVideoSearch() = default;

// Takes a snapshot of the controls, so later changes to a control do not alter a form already
// read. List boxes are reported by index, not by text.
RecordSearchForm CDlgVideoSearch::Form() const {
    RecordSearchForm form;
    form.server = m_serverName->text();
    form.channel = m_channel->currentIndex();
    form.fileType = m_fileType->currentIndex();
    form.trigger = m_trigger->currentIndex();
    form.source = m_source->checkedId();
    form.byTime = m_byTime->isChecked();
    form.start = QDateTime(m_startDate->date(), m_startTime->time(), Qt::LocalTime);
    form.end = QDateTime(m_endDate->date(), m_endTime->time(), Qt::LocalTime);
    form.address = m_address->text();
    // Text that is not a number gives port 0.
    form.port = m_port->text().toInt();
    form.user = m_user->text();
    form.password = m_password->text();
    return form;
}

// Adapts the controls to the chosen source. The file types differ between sources, so the same
// index can mean another type; the list is therefore rebuilt and set back to its first entry. The
// form is read before that, which means its fileType still belongs to the previous list.
void CDlgVideoSearch::OnSourceChanged() {
    const RecordSearchForm form = Form();
    for (QWidget* field :
         {static_cast<QWidget*>(m_address), static_cast<QWidget*>(m_port), static_cast<QWidget*>(m_user),
          static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_selectServerName)})
        field->setEnabled(form.AddressEnabled());
    m_fileType->clear();
    for (unsigned text : RecordSearchForm::FileTypeTexts(form.source))
        m_fileType->addItem(GetLangString(text));
    m_fileType->setCurrentIndex(0);
    m_trigger->setEnabled(true);
    m_downloadByTime->setEnabled(form.ByTimeButtonsEnabled());
    m_playByTime->setEnabled(form.ByTimeButtonsEnabled());
}

void CDlgVideoSearch::OnFileTypeChanged() {
    const RecordSearchForm form = Form();
    // Resets the trigger before disabling it, so a search does not carry an earlier choice that
    // the user can no longer change.
    if (!form.TriggerEnabled())
        m_trigger->setCurrentIndex(0);
    m_trigger->setEnabled(form.TriggerEnabled());
}

// Shows the message first and then moves the focus to the control at fault, so the user returns to
// the field to correct. A control id that is not found leaves the focus alone.
void CDlgVideoSearch::Problem(const RecordSearchForm::Problem& problem) const {
    m_services.showMessage(problem.textId);
    if (QWidget* control = DialogControls::Find(this, problem.focus))
        control->setFocus();
}

// Looks a server up by name in the tree and copies its login out. With resolve set, a server
// marked as a domain is also looked up at the name server, and the answer replaces address and
// port. On failure the user has already been told, so callers just return.
bool CDlgVideoSearch::FindServer(const QString& name, ServerLogin& login, bool resolve) const {
    bool domain = false;
    {
        // The server object belongs to the tree and may be used only under this lock. All that is
        // needed later is copied within the block, so the name-server question runs without the
        // lock.
        std::lock_guard lock(CRecGroup::TreeLock());
        const CTermServer* server =
            m_services.tree ? m_services.tree->FindServerByName(name, nullptr) : nullptr;
        if (!server) {
            m_services.showMessage(171);
            return false;
        }
        login.name = server->m_strName;
        login.address = TextCodec::Encode(server->m_strAddress);
        login.port = server->m_wPort;
        login.user = TextCodec::Encode(server->m_strUser);
        login.password = TextCodec::Encode(server->m_strPassword);
        login.deviceParam = server->m_nDeviceParam;
        domain = server->m_bDomain != 0;
    }
    // The operations by time pass resolve as false and go on with the address and port stored in
    // the tree.
    if (!domain || !resolve)
        return true;
    char resolved[RAVEL_ADDRESS_SIZE] = {};
    int port = 0;
    RAVEL_ClientSetOption(kDomainMode, 1);
    const int result = RAVEL_ClientResolveDomain(login.address.constData(), login.port,
                                                 TextCodec::Encode(login.name).constData(), resolved, &port);
    // Goes back to the normal mode before the result is looked at, so a failed question does not
    // leave the SDK in domain mode.
    RAVEL_ClientSetOption(kNormalMode, 1);
    if (result != 0) {
        m_services.showMessage(290);
        return false;
    }
    // The length is bounded by the buffer, in case the answer fills it without a terminator.
    login.address = QByteArray(resolved, int(strnlen(resolved, sizeof(resolved))));
    login.port = uint16_t(port);
    return true;
}

// The front-end source takes its login from the tree, resolved if necessary; other sources take it
// from the address fields. The second way sets everything except deviceParam, which keeps the
// value the caller's login already had.
bool CDlgVideoSearch::LoginOf(const RecordSearchForm& form, ServerLogin& login) const {
    if (form.source == RecordSearchForm::kFrontEnd)
        return FindServer(form.server, login, true);
    login.name = form.server;
    login.address = TextCodec::Encode(form.address);
    login.port = uint16_t(form.port);
    login.user = TextCodec::Encode(form.user);
    login.password = TextCodec::Encode(form.password);
    return true;
}

void CDlgVideoSearch::OnSearch() {
    const RecordSearchForm form = Form();
    // The check comes before anything is deleted, so a faulty form leaves the previous results in
    // place.
    if (const auto problem = form.CheckSearch()) {
        Problem(*problem);
        return;
    }
    m_index.DeleteIndexFile();
    m_list->clear();
    if (form.source == RecordSearchForm::kLocal)
        SearchLocal(form);
    else
        SearchRemote(form);
    // Both searches can return before they reach ShowPage, and the page controls would then still
    // describe the deleted results.
    UpdatePageControls();
    WriteLastLogin();
}

// Marks the index as local with kind 1, which is the kind OnListDblClk later plays. The index is
// finished as soon as localSearch returns, so that service has to deliver every record through the
// callback before it returns.
void CDlgVideoSearch::SearchLocal(const RecordSearchForm& form) {
    if (!m_index.Create(false, 1))
        return;
    m_services.localSearch(form.LocalCondition(), [this](const RecordFound& found) {
        FILE_SEARCH_RECORD record{};
        TextCodec::EncodeFixed(found.serverName, record.server, sizeof(record.server));
        record.channel = found.channel;
        record.start = found.startTime;
        record.end = found.endTime;
        record.size = found.size;
        TextCodec::EncodeFixed(found.path, record.path, sizeof(record.path));
        m_index.AddRecord(record);
    });
    m_index.FinishWrite();
    ShowPage(0);
}

// Finds the login, opens the index, starts the SDK search and lets the progress window follow it
// to its end. The index has to be open first because RemoteSearchResult writes into it.
void CDlgVideoSearch::SearchRemote(const RecordSearchForm& form) {
    ServerLogin login;
    if (!LoginOf(form, login))
        return;
    const int kind = form.RemoteKind();
    // The login is stored with the index; DownloadRecord and Play read it from there instead of
    // from the form.
    if (!m_index.Create(true, kind, login.address, login.port, login.user, login.password))
        return;
    _NETFILE_REQUEST request = form.RemoteRequest(login.name, login.deviceParam == 1);
    const int search =
        QUISTAL_StartNetSearch(login.address.constData(), login.user.constData(), login.password.constData(),
                               &request, RemoteSearchResult, &m_index, login.port);
    // A negative handle means that the search did not start. The index is open by then and is
    // finished all the same.
    if (search < 0) {
        m_services.showMessage(172);
        m_index.FinishWrite();
        return;
    }
    CDlgNetSearchInfo::Job job;
    job.mode = CDlgNetSearchInfo::kSearch;
    // The progress window takes over the search handle, and no handle is closed here.
    job.search = search;
    CDlgNetSearchInfo progress(job, this);
    progress.m_showMessage = m_services.showMessage;
    m_services.runProgress(progress);
    // The outcome of the window is not asked for: whatever was found before a cancel is kept and
    // shown.
    m_index.FinishWrite();
    ShowPage(0);
}

// Shows one page, counted from 0. SetPage positions the index and ReadNext then delivers the rows
// in sequence, fewer than kPageSize on a short last page. If SetPage refuses the page, the list
// stays empty; the controls are brought up to date either way.
void CDlgVideoSearch::ShowPage(int page) {
    m_list->clear();
    if (m_index.SetPage(page)) {
        for (int row = 0; row < kPageSize; ++row) {
            FILE_SEARCH_RECORD record;
            if (!m_index.ReadNext(record))
                break;
            auto* item = new QTreeWidgetItem(m_list, RecordResults::RowTexts(record, page, kPageSize, row));
            item->setData(0, kRowRole, row);
        }
    }
    UpdatePageControls();
}

// Works out which page buttons make sense for the current position and page count, then writes the
// page number, the number of pages and the number of records into language text 173.
void CDlgVideoSearch::UpdatePageControls() {
    const int pages = m_index.GetPageCount();
    const RecordResults::PageControls controls = RecordResults::Pages(m_index.CurrentPage(), pages);
    m_pageButtons[0]->setEnabled(controls.first);
    m_pageButtons[1]->setEnabled(controls.previous);
    m_pageButtons[2]->setEnabled(controls.next);
    m_pageButtons[3]->setEnabled(controls.last);
    m_pageEdit->setEnabled(controls.gotoPage);
    m_goto->setEnabled(controls.gotoPage);
    m_pageEdit->setText(QString::number(controls.shownPage));
    m_pageText->setText(LangFormat::Format(GetLangString(173), {controls.shownPage, pages, m_index.Count()}));
}

void CDlgVideoSearch::OnGotoPage() {
    const int page = m_pageEdit->text().toInt();
    // The user counts pages from 1 and the index from 0, so an entered 3 shows page 2 of the
    // index. Text that is not a number becomes 0 and is ignored, like any other number out of
    // range.
    if (page >= 1 && page <= m_index.GetPageCount())
        ShowPage(page - 1);
}

void CDlgVideoSearch::OnColumnClick(int column) {
    if (column == 0)
        return;
    // A repeated click on the same header reverses the order; another header starts ascending.
    // After column 3, a click on column 4 sorts ascending and the next click on 4 descending.
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    m_index.SortByColumn(column, m_ascending);
    // Sorting rearranges the whole index, not just the visible page, so the view returns to the
    // beginning.
    ShowPage(0);
}

// Walks the list from top to bottom, so the rows come in display order and front() is the topmost
// selected one, whatever order they were clicked in. The numbers apply to the page now shown and
// lose their meaning once another page is loaded.
std::vector<int> CDlgVideoSearch::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            rows.push_back(m_list->topLevelItem(i)->data(0, kRowRole).toInt());
    return rows;
}

void CDlgVideoSearch::ShowMenu(const QPoint& at) {
    if (m_list->topLevelItemCount() == 0 || SelectedRows().empty())
        return;
    const RecordResults::MenuState state = RecordResults::Menu(m_index.IsRemote(), m_index.Kind());
    QMenu menu(this);
    QAction* download = menu.addAction(QStringLiteral("下载"));
    QAction* convert = menu.addAction(QStringLiteral("下载并转换成ASF"));
    QAction* play = menu.addAction(QStringLiteral("播放"));
    download->setData(kMenuDownload);
    convert->setData(kMenuConvert);
    play->setData(kMenuPlay);
    download->setEnabled(state.download);
    convert->setEnabled(state.convert);
    play->setEnabled(state.play);
    // The position arrives in coordinates of the list's viewport, not of the list widget. Closing
    // the menu without a choice returns null, which matches none of the actions.
    QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(at));
    if (chosen == download)
        OnDownload();
    else if (chosen == convert)
        OnDownloadConvertAsf();
    else if (chosen == play)
        OnPlay();
}

void CDlgVideoSearch::OnDownload() {
    Download(false);
}

void CDlgVideoSearch::OnDownloadConvertAsf() {
    Download(true);
}

// Downloads the selected rows of a remote result; local recordings are already on disk. One row
// lets the user choose the file name, several rows ask for a folder once and use the proposed
// names in it.
void CDlgVideoSearch::Download(bool convert) {
    if (!m_index.IsRemote())
        return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    const auto nameOf = [&](const FILE_SEARCH_RECORD& record) {
        const QString name = RecordResults::DownloadName(record, m_index.Kind(), true);
        // Only the last extension is replaced: "a.b.264" becomes "a.b.asf".
        return convert ? QFileInfo(name).completeBaseName() + QStringLiteral(".asf") : name;
    };
    if (rows.size() == 1) {
        FILE_SEARCH_RECORD record;
        if (!m_index.ReadRecord(rows.front(), record))
            return;
        const QString filter = convert               ? QStringLiteral("ASF Files (*.asf)")
                               : m_index.Kind() == 2 ? QStringLiteral("JPEG Files (*.jpg *.jpeg)")
                                                     : QString();
        const QString file = m_services.askSaveFile(nameOf(record), filter);
        if (!file.isEmpty())
            DownloadRecord(record, file, convert, false);
        return;
    }
    const QString folder = m_services.askFolder();
    if (folder.isEmpty())
        return;
    // The downloads run one after another, each with its own progress window. One that fails or is
    // cancelled does not stop those after it.
    for (int row : rows) {
        FILE_SEARCH_RECORD record;
        if (m_index.ReadRecord(row, record))
            DownloadRecord(record, QDir(folder).filePath(nameOf(record)), convert, false);
    }
}

// Builds the job from the record and the login kept in m_index, and blocks in the progress window
// until the download ends. It returns false for a cancelled download as well, which keeps
// PlayAsfCopy from starting the player.
bool CDlgVideoSearch::DownloadRecord(const FILE_SEARCH_RECORD& record, const QString& destination,
                                     bool convert, bool buffering) {
    CDlgNetSearchInfo::Job job;
    job.mode = CDlgNetSearchInfo::kDownload;
    job.address = m_index.Address();
    job.port = m_index.Port();
    job.user = m_index.User();
    job.password = m_index.Password();
    job.server = QByteArray(record.server, int(strnlen(record.server, sizeof(record.server))));
    job.remotePath = TextCodec::DecodeField(record.path, sizeof(record.path));
    job.localPath = destination;
    job.convert = convert;
    job.buffering = buffering;
    // The setting is multiplied by 1024 to give bytes a second: 64 becomes 65536. A setting of 0
    // stays 0, which the job treats as unlimited.
    job.rate = m_services.fileServerSpeed * 1024;
    CDlgNetSearchInfo progress(job, this);
    progress.m_showMessage = m_services.showMessage;
    m_services.runProgress(progress);
    return progress.Succeeded();
}

void CDlgVideoSearch::OnPlay() {
    const std::vector<int> rows = SelectedRows();
    FILE_SEARCH_RECORD record;
    if (rows.empty() || !m_index.ReadRecord(rows.front(), record))
        return;
    Play(record, false);
}

void CDlgVideoSearch::OnListDblClk() {
    const int kind = m_index.Kind();
    const std::vector<int> rows = SelectedRows();
    FILE_SEARCH_RECORD record;
    if (rows.empty() || !m_index.ReadRecord(rows.front(), record))
        return;
    // Kinds 1 and 5 go to Play, with ASF files passed straight to the player. Kind 4 of a remote
    // result plays from a downloaded copy. A double click on any other kind does nothing.
    if (kind == 1 || kind == 5)
        Play(record, true);
    else if (kind == 4 && m_index.IsRemote())
        PlayAsfCopy(record);
}

void CDlgVideoSearch::Play(const FILE_SEARCH_RECORD& record, bool asfDirect) {
    const QString path = TextCodec::DecodeField(record.path, sizeof(record.path));
    // This test has to come before the one on the extension, which would otherwise send such a
    // local file to the MP4 player.
    if (!m_index.IsRemote() && RecordResults::StartsWithFtyp(path)) {
        m_services.openFile(path);
        return;
    }
    const QString extension = RecordResults::Extension(path);
    if (extension == QLatin1String("mp4") || extension == QLatin1String("264")) {
        if (!m_index.IsRemote()) {
            StartMp4Player(RecordResults::LocalPlayArgs(path));
            return;
        }
        const QString passwordFile = PasswordFile(m_index.Password());
        if (passwordFile.isEmpty())
            return;
        // The argument names the password file after an "@" instead of holding the password
        // itself, because the arguments of a running process can be read by other users.
        StartMp4Player(RecordResults::RemotePlayArgs(
            path, m_index.Address(), m_index.Port(), m_index.User(), QLatin1Char('@') + passwordFile,
            TextCodec::DecodeField(record.server, sizeof(record.server))));
        return;
    }
    if (extension == QLatin1String("asf")) {
        // A remote ASF file is copied first unless the caller asks for direct playback; a local
        // one needs no copy.
        if (!m_index.IsRemote() || asfDirect)
            StartAsfPlayer(path);
        else
            PlayAsfCopy(record);
        return;
    }
    m_services.openFile(path);
}

// A remote ASF recording plays from its copy in "Temp Video", downloaded
// the first time.
void CDlgVideoSearch::PlayAsfCopy(const FILE_SEARCH_RECORD& record) {
    const QString name =
        RecordResults::RemoteBaseName(TextCodec::DecodeField(record.path, sizeof(record.path)));
    if (name.isEmpty())
        return;
    QDir folder(CProgramFolder::Path());
    folder.mkpath(QStringLiteral("Temp Video"));
    const QString copy = CProgramFolder::File(QStringLiteral("Temp Video/") + name);
    // An existing copy is played at once. Otherwise the download has to succeed before the player
    // starts, and it is marked as buffering because it serves a playback.
    if (QFileInfo(copy).isFile() || DownloadRecord(record, copy, false, true))
        StartAsfPlayer(copy);
}

// Prefers the configured player and falls back to the one in the program folder. If neither
// exists, nothing is started.
void CDlgVideoSearch::StartMp4Player(const QStringList& args) {
    QString player = ProgramPath(m_services.mp4Player);
    if (player.isEmpty())
        player = ProgramPath(CProgramFolder::File(QStringLiteral("brindleview")));
    if (!player.isEmpty())
        m_services.startProgram(player, args);
}

void CDlgVideoSearch::StartAsfPlayer(const QString& path) {
    const QString player = ProgramPath(m_services.asfPlayer);
    // There is no second player to try here; without a configured one the desktop's default
    // application opens the file.
    if (player.isEmpty())
        m_services.openFile(path);
    else
        m_services.startProgram(player, {path});
}

// The player reads the password from this file, readable by the user only,
// and deletes it.
QString CDlgVideoSearch::PasswordFile(const QByteArray& password) const {
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("zandrel-play-XXXXXX")));
    // The file has to outlive this object, since the player reads it after the function has
    // returned.
    file.setAutoRemove(false);
    // The permissions are narrowed before the password is written. The flush belongs to the test
    // because written data is buffered, so a full disk may show up only there.
    if (!file.open() || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(password) != password.size() || !file.flush()) {
        // Automatic removal is off, so a partly written file has to be deleted by hand. The empty
        // name tells the caller not to start the player.
        file.remove();
        return QString();
    }
    return file.fileName();
}

// Downloads a period from one channel of a server, independent of any search result. The server
// has to be in the tree for every source, because deviceParam comes from there and a value of 1
// rules this operation out.
void CDlgVideoSearch::OnDownloadByTime() {
    const RecordSearchForm form = Form();
    if (form.server.isEmpty()) {
        Problem({148, RecordSearchForm::kServerName});
        return;
    }
    ServerLogin login;
    if (!FindServer(form.server, login, false))
        return;
    if (login.deviceParam == 1) {
        m_services.showMessage(862);
        return;
    }
    if (const auto problem = form.CheckTimes()) {
        Problem(*problem);
        return;
    }
    // For the server source the address fields then replace the login from the tree; deviceParam
    // is left unchanged by this.
    if (form.source == RecordSearchForm::kServer && !LoginOf(form, login))
        return;
    const QString name =
        RecordResults::DefaultFileName(login.name, form.channel, form.start.toSecsSinceEpoch(), 0) +
        (m_services.fileType != 0 ? QStringLiteral(".264") : QStringLiteral(".mp4"));
    const QString file = m_services.askSaveFile(name, QString());
    if (file.isEmpty())
        return;
    // The rate is not set, so this download keeps the default of 0 and runs unlimited, unlike
    // DownloadRecord.
    CDlgNetSearchInfo::Job job;
    job.mode = CDlgNetSearchInfo::kDownloadByTime;
    job.address = login.address;
    job.port = login.port;
    job.user = login.user;
    job.password = login.password;
    job.server = TextCodec::Encode(login.name);
    // The channel box counts from 1 and the job from 0: channel 3 is sent as 2.
    job.channel = form.channel - 1;
    job.start = QuistalTimeOf(form.start);
    job.end = QuistalTimeOf(form.end);
    job.localPath = file;
    CDlgNetSearchInfo progress(job, this);
    progress.m_showMessage = m_services.showMessage;
    m_services.runProgress(progress);
}

void CDlgVideoSearch::OnPlayByTime() {
    const RecordSearchForm form = Form();
    if (const auto problem = form.CheckTimes()) {
        Problem(*problem);
        return;
    }
    ServerLogin login;
    // LoginOf copies the fields without checking them, so an empty server name has to be caught
    // here.
    if (form.source == RecordSearchForm::kServer && form.server.isEmpty()) {
        Problem({148, RecordSearchForm::kServerName});
        return;
    }
    // The front-end source calls FindServer directly because LoginOf would resolve a domain, while
    // the player is to receive the address as stored.
    if (form.source == RecordSearchForm::kFrontEnd ? !FindServer(form.server, login, false)
                                                   : !LoginOf(form, login))
        return;
    // Written after all checks have passed, so an early return leaves no password file behind.
    const QString passwordFile = PasswordFile(login.password);
    if (passwordFile.isEmpty())
        return;
    StartMp4Player({RecordResults::TimePlayArg(
        login.name, QString::fromLocal8Bit(login.address), login.port, QString::fromLocal8Bit(login.user),
        QLatin1Char('@') + passwordFile, form.channel - 1, form.start, form.end)});
}

void CDlgVideoSearch::ReadLastLogin() {
    const PlayUserParam param = PlayUserParam::Read(LastLoginFile());
    m_address->setText(param.address);
    m_user->setText(param.user);
    m_password->setText(param.password);
    m_port->setText(QString::number(param.port));
}

// Stores what the address fields hold, not the login that FindServer took from the tree. After a
// front-end search this writes back the values that ReadLastLogin put into the fields.
void CDlgVideoSearch::WriteLastLogin() const {
    PlayUserParam param;
    param.address = m_address->text();
    param.user = m_user->text();
    param.password = m_password->text();
    param.port = m_port->text().toInt();
    param.Write(LastLoginFile());
}
