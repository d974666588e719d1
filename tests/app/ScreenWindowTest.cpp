#include "WindowFixture.h"
#include "WindowQueries.h"

#include "app/LocalSockets.h"
#include "app/MainWindowCommands.h"
#include "app/QuietExitListener.h"
#include "app/ToolButtonIds.h"
#include "app/ZandrelDlg.h"
#include "controls/MyFourButton.h"
#include "model/RecGroup.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPageGroup.h"
#include "support/EventWait.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kGiveUpMs = 30000;
constexpr int kTimedOut = 99;

// "server/channel" of a camera, "" for none.
QString NameOf(const CTermCamera* camera) {
    return camera ? QStringLiteral("%1/%2").arg(camera->m_pServer->m_strName).arg(camera->m_nChannel) : QString();
}

// The main window on the demo site; each Run is one start of the program
// in the same program folder.
class ScreenWindow : public WindowFixture {
protected:
    void SetUp() override {
        QFile site(kResources + QStringLiteral("/demo-site.ini"));
        ASSERT_TRUE(site.open(QIODevice::ReadOnly));
        PrepareFolder(site.readAll());
    }

    // Runs the main window until then() has run once the window is up.
    int Run(const std::function<void(CZandrelDlg&)>& then) {
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog, then] {
            then(dialog);
            QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }
};

// The preview and patrol pages as the models hold them, and what the
// video area shows: layout, active cell and cameras of the current page.
struct ScreenState {
    QStringList pages;
    QStringList loops;
    int shownLayout = -1;
    int shownActive = -1;
    QStringList shown;

    static ScreenState Of(const CBackVideo& area) {
        ScreenState state;
        for (const auto& page : g_pPageGroup->m_listPages) {
            QStringList cameras;
            for (int window = 0; window < page->m_nLayout; ++window)
                cameras << NameOf(page->m_pCameras[window]);
            state.pages << QStringLiteral("%1@%2: %3").arg(page->m_nLayout).arg(page->m_nActiveCell).arg(cameras.join(' '));
        }
        for (const auto& page : g_pLoopGroup->m_listPages) {
            QStringList cameras;
            for (int entry = 0; entry < page->m_nCount; ++entry)
                cameras << NameOf(page->m_pCameras[entry]);
            state.loops << QStringLiteral("%1/%2s: %3").arg(page->m_nLayout).arg(page->m_nDwell).arg(cameras.join(' '));
        }
        state.shownLayout = area.GetPageLayout();
        state.shownActive = area.GetActiveCellIndex();
        for (int cell = 0; cell < state.shownLayout; ++cell)
            state.shown << NameOf(area.CellCamera(cell));
        return state;
    }
    bool operator==(const ScreenState&) const = default;
};

void PrintTo(const ScreenState& state, std::ostream* out) {
    *out << "pages [" << state.pages.join(" | ").toStdString() << "] loops ["
         << state.loops.join(" | ").toStdString() << "] shown " << state.shownLayout << "@" << state.shownActive
         << " [" << state.shown.join(' ').toStdString() << "]";
}

// Rule: the preview pages (cameras, layouts, the active cell) and the
// patrol pages that one run leaves are what the next run shows, and the
// next run writes the same files back.
TEST_F(ScreenWindow, PagesPatrolPagesLayoutAndActiveCellSurviveARestart) {
    ScreenState saved;
    Run([&](CZandrelDlg& dialog) {
        CBackVideo& area = *dialog.VideoArea();
        dialog.Commands()->OnToolButton(ToolButton::kMode9, ToolButton::kReleased, 0);
        area.SetActiveCell(4);
        CTermServer* server = g_pRecGroup->GetFirstServer();
        CTermCamera* moved = server->GetLastCamera();
        int page = 1, window = 2;
        g_pPageGroup->AddPage(4);
        g_pPageGroup->MoveCamera(moved, page, window, true);
        CVexoLoopPage* patrol = g_pLoopGroup->AddPage(4, 10);
        for (int channel = 0; channel < 3; ++channel)
            g_pLoopGroup->AddCamera(*patrol, server->FindCamera(channel));
        g_pLoopGroup->AddPage(1, 20)->AddCamera(moved);
        g_pLoopGroup->Save();
        area.ShowPage(0);
        saved = ScreenState::Of(area);
    });
    const QByteArray pageFile = folder.Read("pageview_new.cfg");
    const QByteArray loopFile = folder.Read("loopview.cfg");
    ASSERT_EQ(saved.pages.size(), 2);
    ASSERT_EQ(saved.loops.size(), 2);
    EXPECT_EQ(saved.shownLayout, 9);
    EXPECT_EQ(saved.shownActive, 4);

    ScreenState restarted;
    Run([&](CZandrelDlg& dialog) { restarted = ScreenState::Of(*dialog.VideoArea()); });
    EXPECT_EQ(restarted, saved);
    EXPECT_EQ(folder.Read("pageview_new.cfg"), pageFile);
    EXPECT_EQ(folder.Read("loopview.cfg"), loopFile);
}

} // namespace
