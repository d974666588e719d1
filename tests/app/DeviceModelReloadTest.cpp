#include "AppFakes.h"

#include "app/tree/DeviceModelReload.h"
#include "app/tree/DeviceTreeView.h"
#include "common/CurrentUser.h"
#include "common/StaticInit.h"
#include "model/ModelSerialClasses.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/VexoPage.h"
#include "support/TempProgramFolder.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecoder.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The live model: group G, server Dvr (id 0) with cameras a and b, shown on
// the main page (a) and the assistant page (b). Device management wrote a
// file in which Dvr lost b and gained c.
class DeviceModelReloadTest : public ::testing::Test {
protected:
    DeviceModelReloadTest() {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        g_pSysParam = &m_param;
        m_param.AUTOSAVELINK = 0;
        CTermServer* dvr = m_tree.AddServer(m_tree.AddGroup(nullptr, QStringLiteral("G")), QStringLiteral("Dvr"));
        m_tree.AddCamera(dvr, QStringLiteral("a"));
        m_tree.AddCamera(dvr, QStringLiteral("b"));
        m_view.Fill(m_tree.Tree());
        m_main.pages.m_listPages.front()->SetCamera(0, m_tree.Camera(QStringLiteral("a")));
        m_assist.pages.m_listPages.front()->SetCamera(0, m_tree.Camera(QStringLiteral("b")));
        WriteEditedFile();
        m_log.clear();
    }
    ~DeviceModelReloadTest() override { g_pSysParam = nullptr; }

    void WriteEditedFile() {
        CRecGroup edited;
        edited.m_strName = QStringLiteral("Site");
        CTermData* group = edited.AddGroup(nullptr, QStringLiteral("G"));
        auto dvr = std::make_unique<CTermServer>();
        dvr->m_strName = QStringLiteral("Dvr");
        dvr->m_nChannels = 3;
        for (int channel : {0, 2}) {
            auto camera = std::make_unique<CTermCamera>();
            camera->m_strName = channel == 0 ? QStringLiteral("a") : QStringLiteral("c");
            camera->m_nChannel = channel;
            dvr->m_listCameras.push_back(std::move(camera));
        }
        group->m_listServers.push_back(std::move(dvr));
        edited.m_nNextServerId = 1;
        ASSERT_TRUE(edited.Save());
    }
    size_t At(const std::string& entry) const {
        return static_cast<size_t>(std::find(m_log.begin(), m_log.end(), entry) - m_log.begin());
    }

    TempProgramFolder m_folder;
    CSysParam m_param;
    CallLog m_log;
    AppTree m_tree;
    QTreeWidget m_widget;
    FakeFactory m_factory{&m_log};
    CDeviceTreeView m_view{m_widget, m_factory};
    FakeScreen m_main{"main", true, &m_log};
    FakeScreen m_assist{"a1", false, &m_log};
    FakeReloadHost m_host{&m_log};
    std::mutex m_flowMutex;
    CDeviceModelReload m_reload{m_host, m_view, {&m_main, &m_assist}, m_flowMutex};
};

// Every screen's cells let go before any stream of the old model closes,
// and those close before the old model goes; then the new model is shown.
TEST_F(DeviceModelReloadTest, CellsLetGoBeforeTheOldModelClosesAndGoes) {
    m_reload.Run(m_tree.Slot());

    EXPECT_LT(At("host:broadcast closed"), At("main:cells released"));
    EXPECT_LT(At("main:cells released"), At("a:close"));
    EXPECT_LT(At("a1:cells released"), At("b:close"));
    EXPECT_LT(At("b:close"), m_log.size());
    EXPECT_EQ(g_pRecGroup, &m_tree.Tree());
    EXPECT_NE(m_tree.Camera(QStringLiteral("c")), nullptr); // the file's model
    EXPECT_EQ(m_tree.Camera(QStringLiteral("b")), nullptr);
    EXPECT_EQ(m_widget.topLevelItemCount(), 1);
    EXPECT_TRUE(m_widget.topLevelItem(0)->isExpanded());
    EXPECT_EQ(m_widget.topLevelItem(0)->child(0)->childCount(), 2); // a and c
}

// The pages follow the new model: a camera that left it disappears from
// every screen; each screen shows its first page, the main screen holds
// the selection.
TEST_F(DeviceModelReloadTest, PagesAreBoundToTheNewModel) {
    m_reload.Run(m_tree.Slot());

    EXPECT_EQ(m_main.PageNames(0, 1), std::vector<QString>{QStringLiteral("a")});
    EXPECT_EQ(m_main.pages.m_listPages.front()->m_pCameras[0], m_tree.Camera(QStringLiteral("a")));
    EXPECT_EQ(m_assist.PageCount(), 1);
    EXPECT_EQ(m_assist.PageNames(0, 1), std::vector<QString>{QString()});
    const CallLog tail(m_log.begin() + static_cast<long>(At("main:pages rebuilt shown")), m_log.end());
    const CallLog expected = {"main:pages rebuilt shown", "host:emap reloaded", "main:reset", "main:page 0",
                              "main:holds", "a1:pages rebuilt shown", "a1:reset", "a1:page 0",
                              "a1:marks cleared"};
    EXPECT_EQ(tail, expected);
}

// Decoding channels hold cameras of the new model only: a kept camera is
// bound again, one that left the model is let go.
TEST_F(DeviceModelReloadTest, DecoderChannelsAreBoundToTheNewModel) {
    CDeCoderGroup decoders;
    auto decoder = std::make_unique<CTermDecoder>();
    for (const char* name : {"a", "b"}) {
        auto channel = std::make_unique<CTermDecChan>();
        const CTermCamera* camera = m_tree.Camera(QString::fromLatin1(name));
        channel->m_nServerId = camera->m_pServer->m_nId;
        channel->m_nCameraChannel = camera->m_nChannel;
        channel->ResolveCamera(true);
        decoder->m_listChannels.push_back(std::move(channel));
    }
    decoders.m_listDecoders.push_back(std::move(decoder));
    g_pDecoderGroup = &decoders;
    m_reload.Run(m_tree.Slot());
    g_pDecoderGroup = nullptr;

    const auto& channels = decoders.m_listDecoders.front()->m_listChannels;
    EXPECT_EQ(channels[0]->m_pCamera, m_tree.Camera(QStringLiteral("a")));
    EXPECT_EQ(channels[1]->m_pCamera, nullptr);
}

} // namespace
