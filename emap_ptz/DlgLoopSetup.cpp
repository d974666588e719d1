/*
 * Lets the user arrange cameras on timed pages, screen by screen. A command first runs ReadFields
 * to copy the dwell text and the split into m_state, then a LoopSetup function works on m_state
 * and m_context, and Render redraws lists and fields from the result. Row selections go into
 * m_state as they happen, and Render blocks list signals so that rebuilding does not overwrite
 * them. Enter and closing the window pass a field check first. SaveAll runs once, from done() or
 * else from the destructor.
 */
#include "emap_ptz/DlgLoopSetup.h"

#include "common/IniFile.h"
#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "common/ProgramFolder.h"
#include "controls/LocalMessagebox.h"
#include "controls/ReportCtrl.h"
#include "controls/DialogControls.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/VexoLoopGroup.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {
constexpr unsigned kNumberText = 200;
constexpr unsigned kModeText = 225;
constexpr unsigned kCameraText = 226;
constexpr unsigned kDwellText = 477;
constexpr unsigned kAutoPageQuestion = 223;
constexpr unsigned kDeletePageQuestion = 224;
constexpr unsigned kSelectPageText = 233;
constexpr unsigned kFirstScreenText = 877;
constexpr int kStandardSplits = 6;
constexpr int kViewModeDefault = 16;

// The position in this table is the split number used in m_splits, kSplitRadios and
// m_state.nSplit, so their orders must agree.
const char* const kSplitTexts[LoopSetupState::kSplits] = {"单画面", "4画面",  "6画面",  "8画面",  "9画面",
                                                          "16画面", "25画面", "36画面", "49画面", "64画面"};
const char* const kVisibleKeys[kStandardSplits] = {"Mode1", "Mode4", "Mode6", "Mode8", "Mode9", "Mode16"};

CIniFile DefaultParams() { return CIniFile(CProgramFolder::File(QStringLiteral("DefaultParam.ini"))); }

// Takes just the splits from 6 to 9, since the index is the distance from kStandardSplits: split 8
// reads flags[2], the 49-cell flag. A smaller number would read before the array. Without system
// parameters no large split is allowed.
bool LargeSplitAllowed(int split)
{
    if (!g_pSysParam)
        return false;
    const uint8_t flags[] = {g_pSysParam->LAYOUT25, g_pSysParam->LAYOUT36, g_pSysParam->LAYOUT49,
                             g_pSysParam->LAYOUT64};
    return flags[split - kStandardSplits] != 0;
}

QString FullName(const CTermCamera* camera) { return camera ? camera->GetFullNameColon() : QString(); }

int RowOf(const QTreeWidget* list, QTreeWidgetItem* item) { return item ? list->indexOfTopLevelItem(item) : -1; }

void SelectRow(CReportCtrl* list, int row)
{
    if (row >= 0 && row < list->GetItemCount())
        list->setCurrentItem(list->topLevelItem(row));
}
} // namespace

CDlgLoopSetup::CDlgLoopSetup(LoopSetupContext context, QWidget* parent)
    : CMessageReceiver<CBkDialog>(kDialog, parent), m_context(std::move(context)),
      m_state(LoopSetupState::Initial(
          DefaultParams().GetInt(QStringLiteral("VIEWMODE"), QStringLiteral("Mode"), kViewModeDefault)))
{
    setWindowTitle(QStringLiteral("轮巡监视设置"));
    m_ask = [this](const QString& text) {
        return LocalMessageBox(text, windowTitle(), MB_YESNO, this);
    };
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), MB_OK, this); };
    BuildControls();
    TranslateDialog(kDialog, this);
    FillScreens();
    LoopSetup::Open(m_state, m_context);
    Render();
    // Hiding a radio button does not uncheck it, so a hidden split that Render has checked still
    // counts in ReadFields.
    HideSplits();
}

void CDlgLoopSetup::BuildControls()
{
    resize(760, 480);
    BuildSplitRadios();
    BuildLists();
    BuildButtons();
    ConnectCommands();
}

void CDlgLoopSetup::BuildSplitRadios()
{
    using DialogControls::Add;
    Add<QGroupBox>(this, kSplitGroup, QRect(272, 8, 290, 150), QStringLiteral("显示分割模式"));
    for (int split = 0; split < LoopSetupState::kSplits; ++split) {
        // Fills two columns of five: split 7 lands in column 1, row 2, at x 426 and y 78.
        const QRect at(286 + (split / 5) * 140, 30 + (split % 5) * 24, 120, 22);
        m_splits[split] = Add<QRadioButton>(this, kSplitRadios[split], at, QString::fromUtf8(kSplitTexts[split]));
    }
    Add<QLabel>(this, 1519, QRect(272, 170, 70, 24), QStringLiteral("停留时间:"));
    m_dwell = Add<QLineEdit>(this, LoopSetupState::kDwellEdit, QRect(342, 170, 70, 24));
    // Lets through digits or an empty text; whether the value will do is left to CheckFields.
    m_dwell->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_dwell));
    Add<QLabel>(this, 1520, QRect(418, 170, 40, 24), QStringLiteral("(秒)"));
    m_screen = Add<QComboBox>(this, kScreenCombo, QRect(272, 200, 140, 24));
}

void CDlgLoopSetup::BuildLists()
{
    using DialogControls::Add;
    Add<QLabel>(this, 1334, QRect(12, 8, 250, 20), QStringLiteral("显示页列表"));
    m_pages = Add<CReportCtrl>(this, kPageList, QRect(12, 28, 250, 196));
    m_pages->InsertColumn(0, GetLangString(kNumberText), CReportCtrl::LVCFMT_LEFT, 60);
    m_pages->InsertColumn(1, GetLangString(kModeText), CReportCtrl::LVCFMT_LEFT, 89);
    m_pages->InsertColumn(2, GetLangString(kDwellText), CReportCtrl::LVCFMT_LEFT, 89);
    Add<QLabel>(this, 1518, QRect(12, 236, 300, 20), QStringLiteral("显示通道列表"));
    m_channels = Add<CReportCtrl>(this, kChannelList, QRect(12, 256, 300, 212));
    m_channels->InsertColumn(0, GetLangString(kNumberText), CReportCtrl::LVCFMT_LEFT, 60);
    m_channels->InsertColumn(1, GetLangString(kCameraText), CReportCtrl::LVCFMT_LEFT, 178);
    for (CReportCtrl* list : {m_pages, m_channels}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->header()->setSectionsClickable(false);
    }
    Add<QLabel>(this, 1335, QRect(442, 236, 306, 20), QStringLiteral("服务器通道列表"));
    m_cameras = Add<QListWidget>(this, kCameraList, QRect(442, 256, 306, 212));
}

void CDlgLoopSetup::BuildButtons()
{
    using DialogControls::Add;
    m_addCamera = Add<QPushButton>(this, kAddCamera, QRect(322, 318, 110, 28), QStringLiteral("<-添加通道"));
    Add<QPushButton>(this, kRemoveCamera, QRect(322, 358, 110, 28), QStringLiteral("删除通道->"));
    Add<QPushButton>(this, kAddPage, QRect(580, 16, 110, 28), QStringLiteral("添加页"));
    Add<QPushButton>(this, kDeletePage, QRect(580, 52, 110, 28), QStringLiteral("删除页"));
    Add<QPushButton>(this, kAutoPage, QRect(580, 88, 110, 28), QStringLiteral("自动配置"));
    Add<QPushButton>(this, kChangeDwell, QRect(580, 124, 110, 28), QStringLiteral("更改停留时间"));
    // An auto-default button would take the Enter key for itself. With this off, Enter reaches
    // keyPressEvent and closes the dialog through accept().
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

void CDlgLoopSetup::ConnectCommands()
{
    const auto button = [this](int control) { return DialogControls::Find<QPushButton>(this, control); };
    // Wraps a command so that it sees what the user has just typed or chosen, and so that the
    // controls show its outcome even when it was refused.
    const auto command = [this](const std::function<void()>& run) {
        return [this, run] {
            ReadFields();
            run();
            Render();
        };
    };
    const auto addCamera = command([this] { LoopSetup::AddCamera(m_state, m_context); });
    connect(m_addCamera, &QPushButton::clicked, this, addCamera);
    const auto removeCamera = command([this] { LoopSetup::RemoveCamera(m_state, m_context); });
    connect(button(kRemoveCamera), &QPushButton::clicked, this, removeCamera);
    connect(button(kAddPage), &QPushButton::clicked, this,
            command([this] { ShowError(LoopSetup::AddPage(m_state, m_context)); }));
    connect(button(kDeletePage), &QPushButton::clicked, this, command([this] { OnDeletePage(); }));
    connect(button(kAutoPage), &QPushButton::clicked, this, command([this] { OnAutoPage(); }));
    connect(button(kChangeDwell), &QPushButton::clicked, this,
            command([this] { ShowError(LoopSetup::ChangeDwell(m_state, m_context)); }));
    connect(m_cameras, &QListWidget::itemDoubleClicked, this, addCamera);
    connect(m_channels, &QTreeWidget::itemDoubleClicked, this, removeCamera);
    // The selected rows are kept in the state at once, because the commands work from these
    // numbers and never look at the lists.
    connect(m_cameras, &QListWidget::currentRowChanged, this, [this](int row) { m_state.nCameraRow = row; });
    connect(m_channels, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { m_state.nChannelRow = RowOf(m_channels, item); });
    connect(m_pages, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { m_state.nPageRow = RowOf(m_pages, item); });
    // A click shows the page, whereas moving the current row with the keyboard changes just
    // nPageRow. Render destroys and rebuilds the rows, so the item must not be used after it.
    connect(m_pages, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        ReadFields();
        LoopSetup::ShowPage(m_state, m_context, RowOf(m_pages, item));
        Render();
    });
    connect(m_screen, &QComboBox::currentIndexChanged, this, [this](int screen) {
        ReadFields();
        LoopSetup::ChangeScreen(m_state, m_context, screen);
        Render();
    });
}

void CDlgLoopSetup::FillScreens()
{
    // Clearing and filling the box changes its index. Unblocked, that would run ChangeScreen
    // before the constructor has called LoopSetup::Open.
    const QSignalBlocker blocker(m_screen);
    m_screen->clear();
    const int choices = LoopSetup::ScreenChoices(m_context);
    // The texts are numbered in sequence: screen 0 takes text 877 and screen 1 takes 878.
    for (int screen = 0; screen < choices; ++screen)
        m_screen->addItem(GetLangString(kFirstScreenText + unsigned(screen)));
    m_screen->setEnabled(choices > 1);
}

void CDlgLoopSetup::HideSplits()
{
    const CIniFile ini = DefaultParams();
    for (int split = 0; split < kStandardSplits; ++split) {
        // A key absent from the file counts as 1, so a standard split disappears only when it is
        // set to 0.
        if (ini.GetInt(QStringLiteral("BUTTONVISIBLE"), QString::fromLatin1(kVisibleKeys[split]), 1) == 0)
            m_splits[split]->hide();
    }
    for (int split = kStandardSplits; split < LoopSetupState::kSplits; ++split) {
        if (!LargeSplitAllowed(split))
            m_splits[split]->hide();
    }
}

void CDlgLoopSetup::ReadFields()
{
    m_state.strDwell = m_dwell->text();
    // With no radio button checked, the state keeps the split it had.
    for (int split = 0; split < LoopSetupState::kSplits; ++split) {
        if (m_splits[split]->isChecked())
            m_state.nSplit = split;
    }
}

void CDlgLoopSetup::Render()
{
    RenderPages();
    RenderChannels();
    RenderCameras();
    m_dwell->setText(m_state.strDwell);
    if (m_state.nSplit >= 0 && m_state.nSplit < LoopSetupState::kSplits)
        m_splits[m_state.nSplit]->setChecked(true);
    // Setting the index would otherwise signal a screen change, and its handler would call Render
    // again.
    const QSignalBlocker blocker(m_screen);
    m_screen->setCurrentIndex(m_state.nScreen);
}

void CDlgLoopSetup::RenderPages()
{
    // Clearing the list would signal that no item is current and set nPageRow to -1, losing the
    // row that SelectRow restores below. The channel and camera lists are blocked for the same
    // reason.
    const QSignalBlocker blocker(m_pages);
    m_pages->clear();
    int position = 0;
    for (const auto& page : LoopSetup::Group(m_state, m_context).m_listPages) {
        const int row = m_pages->InsertItem(position, QString::number(position + 1));
        m_pages->SetItemText(row, 1, LoopSetup::CellsText(page->m_nLayout));
        m_pages->SetItemText(row, 2, QString::number(page->m_nDwell));
        ++position;
    }
    SelectRow(m_pages, m_state.nPageRow);
}

void CDlgLoopSetup::RenderChannels()
{
    const QSignalBlocker blocker(m_channels);
    m_channels->clear();
    if (!m_state.pPage)
        return;
    for (int slot = 0; slot < m_state.pPage->m_nCount; ++slot) {
        const int row = m_channels->InsertItem(slot, QString::number(slot + 1));
        // A slot without a camera keeps its numbered row with an empty name, so row and slot
        // numbers stay equal.
        m_channels->SetItemText(row, 1, FullName(m_state.pPage->m_pCameras[slot]));
    }
    SelectRow(m_channels, m_state.nChannelRow);
}

void CDlgLoopSetup::RenderCameras()
{
    const QSignalBlocker blocker(m_cameras);
    m_cameras->clear();
    for (const CTermCamera* camera : m_state.cameras)
        m_cameras->addItem(FullName(camera));
    m_cameras->setCurrentRow(m_state.nCameraRow);
    m_addCamera->setEnabled(!m_state.cameras.empty());
}

// Returns true when there was an error, so callers can stop on it. The focus goes to the dwell
// field whichever check failed.
bool CDlgLoopSetup::ShowError(const std::optional<FIELD_ERROR>& error)
{
    if (!error)
        return false;
    m_showMessage(error->strMessage);
    m_dwell->setFocus();
    return true;
}

void CDlgLoopSetup::OnDeletePage()
{
    // The step is decided before anything is deleted, so the question appears only for
    // DeleteStep::Ask, and an answer other than Yes changes nothing.
    switch (LoopSetup::DeletePageStep(m_state, m_context)) {
    case LoopSetup::DeleteStep::Ask:
        if (m_ask(GetLangString(kDeletePageQuestion)) == IDYES)
            LoopSetup::DeletePage(m_state, m_context);
        break;
    case LoopSetup::DeleteStep::SelectPage: m_showMessage(GetLangString(kSelectPageText)); break;
    case LoopSetup::DeleteStep::Nothing: break;
    }
}

void CDlgLoopSetup::OnAutoPage()
{
    // Bad fields are reported before the question, so the user never confirms a layout that cannot
    // be made.
    if (ShowError(LoopSetup::CheckFields(m_state)))
        return;
    QString layout = LoopSetup::CellsText(LoopSetup::CellsOfSplit(m_state.nSplit));
    layout.remove(QLatin1Char(' '));
    if (m_ask(FormatLangString(kAutoPageQuestion, layout)) == IDYES)
        LoopSetup::AutoPage(m_state, m_context);
}

void CDlgLoopSetup::accept()
{
    ReadFields();
    if (!ShowError(LoopSetup::CheckFields(m_state)))
        CMessageReceiver<CBkDialog>::accept();
}

void CDlgLoopSetup::closeEvent(QCloseEvent* event)
{
    // Closing the window is held to the same check as accept(). An ignored event keeps the dialog
    // open, with the focus in the field to correct.
    ReadFields();
    if (ShowError(LoopSetup::CheckFields(m_state))) {
        event->ignore();
        return;
    }
    CMessageReceiver<CBkDialog>::closeEvent(event);
}

// Covers a dialog destroyed without passing through done().
CDlgLoopSetup::~CDlgLoopSetup() { SaveOnce(); }

void CDlgLoopSetup::SaveOnce()
{
    if (m_saved)
        return;
    // Set before saving, so a call that comes in during SaveAll cannot save again.
    m_saved = true;
    LoopSetup::SaveAll(m_context);
}

void CDlgLoopSetup::keyPressEvent(QKeyEvent* event)
{
    // Both Enter keys act as confirmation, and the event goes no further, so the base class does
    // not handle it as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    CMessageReceiver<CBkDialog>::keyPressEvent(event);
}

bool CDlgLoopSetup::OnMessage(CMessageEvent& message)
{
    if (message.Message() != kReloadLanguage)
        return false;
    TranslateDialog(kDialog, this);
    return true;
}

void CDlgLoopSetup::done(int result)
{
    // Saved before the base class ends the dialog, so code waiting for the result finds the pages
    // stored. The result is not looked at: a rejected dialog saves its changes too.
    SaveOnce();
    CMessageReceiver<CBkDialog>::done(result);
}
