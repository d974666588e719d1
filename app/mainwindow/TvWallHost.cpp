/*
 * Builds the wall panel and the preview pane as hidden widgets of the main window and passes
 * layout, drops, tree selection and alarm queries on to them. Both are held by QPointer, so the
 * methods test for null and do nothing, or return an empty answer, before Create and after
 * Release. The pane calls back into this host when it wants the tree's camera, so the host must
 * outlive it.
 */
#include "app/mainwindow/TvWallHost.h"

#include "controls/LangMessageBox.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DecorederView.h"
#include "tvwall/DlgDecorderBk.h"
#include "tvwall/DlgDecorderMaxPos.h"
#include "tvwall/DlgDecoredSet.h"
#include "tvwall/DlgDecoderVKey.h"
#include "tvwall/DlgTVwall.h"
#include "tvwall/WallLinkRules.h"

#include <QWidget>

#include <algorithm>

namespace {
constexpr int kPaneShare = 4; // the pane takes a quarter of the area's width,
constexpr int kPaneMinWidth = 320; // but no less than this
} // namespace

CTvWallHost::CTvWallHost(PARTS parts) : m_parts(std::move(parts)) {}

CTvWallHost::~CTvWallHost()
{
    Release();
}

// A second call does nothing while the panel exists; after Release the wall can be created again.
void CTvWallHost::Create(bool tvWall)
{
    if (!tvWall || m_panel)
        return;
    CDlgTVwall::SetMainWindow(&m_parts.window);
    m_panel = new CDlgDecorderBk(&m_parts.window);
    m_panel->hide();
    m_pane = new CDecorederView(&m_parts.window);
    m_pane->m_syncTreeSelection = [this] { SyncTreeSelection(); };
    m_pane->m_toggleSideTab = m_parts.toggleSideTab;
    m_pane->hide();
}

// Windows of the wall point into the decoder model: they go first. The
// decoders stay connected to nothing, and no stop is sent: the wall keeps
// running after the program ends.
void CTvWallHost::Release()
{
    // Deleting through a QPointer clears it, so a repeated Release, or one after the window has
    // deleted its children, deletes null and does no harm.
    delete m_pane.data();
    delete m_panel.data();
}

void CTvWallHost::Enter(const QRect& area, int interfaceStyle)
{
    if (!m_panel || !m_pane)
        return;
    // A quarter of the width, at least 320, but never more than half: a width of 1600 gives 400,
    // 1000 gives 320 and 500 gives 250.
    const int paneWidth = std::min(area.width() / 2, std::max(area.width() / kPaneShare, kPaneMinWidth));
    // A 4:3 height plus a fixed 27 pixels: a pane 400 wide becomes 327 high.
    const int paneHeight = paneWidth * 3 / 4 + 27;
    m_panel->setGeometry(area.x(), area.y(), area.width() - paneWidth, area.height());
    // QRect::right() is one less than the real edge, hence the 1. With x 0 and width 1600 the pane
    // starts at 1599 + 1 - 400 = 1200, just where the panel ends.
    m_pane->setGeometry(area.right() + 1 - paneWidth, area.y(), paneWidth, paneHeight);
    m_panel->show();
    m_panel->raise();
    m_pane->m_nInterfaceStyle = interfaceStyle;
    m_pane->ShowPane(true);
    m_pane->raise();
    m_pane->ArrangeControls();
    m_panel->ArrangeControls();
}

void CTvWallHost::Leave()
{
    if (m_panel)
        m_panel->hide();
    if (m_pane)
        m_pane->ShowPane(false);
    if (m_panel)
        m_panel->Keypad().hide();
}

bool CTvWallHost::Shown() const
{
    return m_panel && m_panel->isVisible();
}

CDlgTVwall* CTvWallHost::ShownCanvas() const
{
    return Shown() ? &m_panel->Canvas() : nullptr;
}

void CTvWallHost::RunSettings()
{
    if (!g_pDecoderGroup)
        return;
    CDlgDecoredSet::SetCanvasFactory(&CDlgTVwall::CreateSettingsCanvas);
    CDlgDecoredSet dialog(*g_pDecoderGroup, &m_parts.window);
    // Runs while the dialog is still open, so a removed output leaves the live wall at once;
    // cancelling the dialog does not bring it back here.
    dialog.m_removeRunWindow = [this](CTermDecVOut& output) {
        if (m_panel)
            m_panel->Canvas().RemoveOutputWindow(&output);
    };
    dialog.m_showScrollPopup = [&dialog](const QPoint& global) {
        // The dialog hands out its canvas as a base type; a canvas of another class gets no popup.
        CDlgTVwall* canvas = dynamic_cast<CDlgTVwall*>(dialog.Canvas());
        if (!canvas)
            return;
        // The popup's callback holds the canvas by plain pointer, so the popup must not outlive
        // the dialog, which is given as its parent.
        auto* popup = new CDlgDecorderMaxPos(
            canvas->ScrollExtent(), [canvas](int extent) { canvas->SetScrollExtent(extent); }, &dialog);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->ShowAt(global);
    };
    if (dialog.DoModal() != IDOK || !m_panel)
        return;
    m_panel->Canvas().CreateOutputWindows();
    m_panel->ApplyScrollSettings();
}

bool CTvWallHost::DropCamera(CTermCamera* camera, const QPoint& global)
{
    if (!camera || !m_panel)
        return false;
    // The pane is tried before the wall and gets no camera from this call; its camera is the one
    // set by SyncTreeSelection.
    if (OverPane(global)) {
        m_pane->ReopenPreview();
        return true;
    }
    return Shown() && m_panel->Canvas().DropCamera(global.x(), global.y(), camera);
}

bool CTvWallHost::OverPane(const QPoint& global) const
{
    return m_pane && m_pane->isVisible() && m_pane->rect().contains(m_pane->mapFromGlobal(global));
}

void CTvWallHost::SyncTreeSelection()
{
    if (!m_pane)
        return;
    // With no camera selected in the tree, the pane keeps its former one.
    if (CTermCamera* camera = m_parts.selectedCamera())
        m_pane->m_pCamera = camera;
}

void CTvWallHost::LetGoOfTree()
{
    if (!m_pane)
        return;
    // The stream is closed while the camera pointer is still set. The pointer must then go, as it
    // would dangle once the tree is replaced.
    m_pane->CloseStream();
    m_pane->m_pCamera = nullptr;
}

int CTvWallHost::SelectedPtzFlag() const
{
    return m_panel ? m_panel->Canvas().GetSelectedPtzFlag() : 0;
}

void CTvWallHost::StopServerChannels(const QString& serverName)
{
    if (m_panel)
        m_panel->Canvas().StopServerChannels(serverName);
}

QObject* CTvWallHost::AlarmWindow() const
{
    return m_panel.data();
}

std::vector<TVWALL_LINK_RULE> CTvWallHost::AlarmRules() const
{
    // The rules are read from the decoder model, so both the panel and the model must exist.
    return m_panel && g_pDecoderGroup ? WallLinkRules(*g_pDecoderGroup) : std::vector<TVWALL_LINK_RULE>{};
}
