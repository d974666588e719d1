#include "TvWallSwitch.h"
#include "WindowFixture.h"

#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/mainwindow/SidePanels.h"
#include "app/mainwindow/TvWallHost.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "app/startup/ZandrelApp.h"
#include "app/tree/DeviceTreeView.h"
#include "config/DeviceManageDlg.h"
#include "controls/LangMessageBox.h"
#include "controls/MyTreeCtrl.h"
#include "emap_ptz/DlgPTZCtrl.h"
#include "emap_ptz/PtzPanelRules.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimServer.h"
#include "support/EventWait.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DecorederView.h"
#include "tvwall/DlgDecoderCntTip.h"
#include "tvwall/DlgDecorderBk.h"
#include "tvwall/DlgDecorderChild.h"
#include "tvwall/DlgDecordWnd.h"
#include "tvwall/DlgTVwall.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"
#include "video/VideoChannel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int kGiveUpMs = 90000;
constexpr int kTimedOut = 99;
constexpr int kMotionBits = 2;

const QByteArray kSite = "[Site]\r\nLinkTime=0\r\nConnectTime=300\r\n"
                         "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\n"
                         "ChannelNames=Door|Yard\r\n"
                         "[Decoder1]\r\nName=WallA\r\nAddress=10.0.0.50\r\nPort=3000\r\nUser=admin\r\nPassword=dec\r\n"
                         "Mac=00-1A-2B-3C-4D-5E\r\nChannels=4\r\nOutputs=1\r\n";

// The real main window with the TV-wall switch on and the simulated
// decoder WallA added and placed as the settings dialog does it.
class TvWallWindow : public WindowFixture {
protected:
    void SetUp() override {
        PrepareFolder(kSite);
    }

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

    // WallA read from the device, its first output placed, its pane 2 linked
    // to the gate's first camera on motion; the live wall then takes it.
    static CTermDecoder* AddWallA(CDlgDecorderBk& panel) {
        auto owned = std::make_unique<CTermDecoder>();
        owned->m_strName = QStringLiteral("WallA");
        owned->m_strAddress = QStringLiteral("10.0.0.50");
        owned->m_strUser = QStringLiteral("admin");
        owned->m_strPassword = QStringLiteral("dec");
        CDlgDecoderCntTip tip;
        tip.SetDecoder(owned.get());
        if (tip.DoModal() != IDOK)
            return nullptr;
        CTermDecoder* decoder = g_pDecoderGroup->AddDecoder(std::move(owned));
        CTermDecVOut& output = *decoder->m_listOutputs[0];
        output.m_bPlaced = 1;
        output.m_nX = 10;
        output.m_nY = 10;
        output.m_nWidth = 360;
        output.m_nHeight = 280;
        auto rule = std::make_unique<DECODER_ALARM_LINK>();
        rule->nOutput = output.m_nOutput;
        rule->nPane = 2;
        rule->strMac = decoder->m_strMac;
        rule->bEnlarge = 1;
        rule->cameras.push_back(std::make_unique<DECODER_ALARM_LINK_CAMERA>(
            DECODER_ALARM_LINK_CAMERA{g_pRecGroup->GetFirstServer()->m_nId, 0, kMotionBits}));
        g_pDecoderGroup->m_vecAlarmLinks.push_back(std::move(rule));
        panel.Canvas().CreateOutputWindows();
        panel.ApplyScrollSettings();
        return decoder;
    }

    // A left-button drag of the tree's item to a global point, as the
    // operator does it.
    static void DragTreeItem(QTreeWidget& tree, QTreeWidgetItem* item, const QPoint& global) {
        tree.scrollToItem(item);
        QWidget* viewport = tree.viewport();
        const QPoint from = tree.visualItemRect(item).center();
        const auto send = [viewport](QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons) {
            QMouseEvent event(type, local, viewport->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(30, 0), Qt::LeftButton);
        send(QEvent::MouseMove, viewport->mapFromGlobal(global), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, viewport->mapFromGlobal(global), Qt::NoButton);
    }

    // WallA connected and shown, the gate's Yard dropped on pane 1 of its
    // output (which the drop selects) and decoded there; the decoder
    // channel, -1 when that failed.
    static int DecodeYardOnTheWall(CZandrelDlg& dialog) {
        CDlgDecorderBk* panel = dialog.TvWall().Panel();
        CTermDecoder* decoder = panel ? AddWallA(*panel) : nullptr;
        if (!decoder)
            return -1;
        dialog.Commands()->OnCommand(CTvWallHost::kEnterCommand);
        if (!WaitFor([&] { return decoder->m_nState == CTermDecoder::kConnected; }, 10000))
            return -1;
        CDlgDecordWnd& window = *panel->Canvas().Windows().at(0);
        DragTreeItem(*dialog.DeviceTree(), dialog.DeviceTreeView().FindCameraItem(Camera(1)), Centre(window.Pane(1)));
        const CTermDecChan* channel = window.m_pOutput->GetPaneChannel(1);
        if (!channel || !WaitFor([&] { return WallA()->IsDecoding(channel->m_nIndex); }, 5000))
            return -1;
        return channel->m_nIndex;
    }

    static QPoint Centre(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }
    static CTermCamera* Camera(int channel) { return g_pRecGroup->GetFirstServer()->FindCamera(channel); }
    static std::shared_ptr<CSimDecoder> WallA() { return CSimSite::Instance().Decoder(QStringLiteral("WallA")); }
    // Pictures for people to look at, when QV_SHOTS names a folder.
    static void SaveShots(QWidget& window, QWidget& panel, QWidget& pane) {
        const QString folder = qEnvironmentVariable("QV_SHOTS");
        if (folder.isEmpty())
            return;
        WaitFor([] { return false; }, 1500); // a few frames of the preview
        window.grab().save(folder + QStringLiteral("/main-window.png"));
        panel.grab().save(folder + QStringLiteral("/wall-panel.png"));
        pane.grab().save(folder + QStringLiteral("/preview-pane.png"));
        WallA()->DrawOutput(0, QSize(640, 480)).save(folder + QStringLiteral("/decoder-output.png"));
    }

    TvWallSwitchOn m_tvWall;
};

// Rule: with the TV-wall switch on, the main window's menu 32898 shows the
// live wall; a tree camera dragged onto a wall pane is decoded by that
// pane's decoder channel, one dragged onto the preview pane is previewed,
// and a motion alarm linked to the wall switches the rule's pane to the
// alarming camera and enlarges it. A reload of the device tree closes the
// preview; the exit sends the decoder no stop.
TEST_F(TvWallWindow, TreeDropDecodesAndAlarmSwitchesTheWall) {
    QString dropped, alarmed;
    int single = -2, alarmChannel = -1, droppedChannel = -1;
    bool previewOpened = false, previewReleased = false;
    qsizetype stopsBeforeExit = -1;
    const auto stops = [] { return CSimSite::Instance().CallLog().Calls(QStringLiteral("MarrowelStopDecode")).size(); };
    const int result = Run([&](CZandrelDlg& dialog) {
        CDlgDecorderBk* panel = dialog.TvWall().Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->isVisible());
        CTermDecoder* decoder = AddWallA(*panel);
        ASSERT_NE(decoder, nullptr);
        dialog.Commands()->OnCommand(CTvWallHost::kEnterCommand);
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(WaitFor([&] { return decoder->m_nState == CTermDecoder::kConnected; }, 10000));
        CDlgDecordWnd& window = *panel->Canvas().Windows().at(0);

        QTreeWidget& tree = *dialog.DeviceTree();
        DragTreeItem(tree, dialog.DeviceTreeView().FindCameraItem(Camera(1)), Centre(window.Pane(1)));
        droppedChannel = window.m_pOutput->GetPaneChannel(1)->m_nIndex;
        WaitFor([&] { return WallA()->IsDecoding(droppedChannel); }, 5000);
        dropped = WallA()->ShownCamera(droppedChannel);

        CDecorederView& pane = *dialog.TvWall().Pane();
        DragTreeItem(tree, dialog.DeviceTreeView().FindCameraItem(Camera(0)), Centre(pane));
        previewOpened = pane.m_pCamera == Camera(0) && pane.StreamHandle() != -1;
        WaitFor([&] { return pane.Linked(); }, 5000);

        alarmChannel = window.m_pOutput->GetPaneChannel(2)->m_nIndex;
        CSimSite::Instance().Server(QStringLiteral("Gate"))->InjectEvent(RAVEL_EVENT_MOTION, 1 << 0);
        WaitFor([&] { return !WallA()->ShownCamera(alarmChannel).isEmpty() && WallA()->SingleChannel(0) >= 0; },
                10000);
        alarmed = WallA()->ShownCamera(alarmChannel);
        single = WallA()->SingleChannel(0);
        SaveShots(dialog, *panel, pane);
        stopsBeforeExit = stops();
        dialog.ReloadDeviceModel();
        previewReleased = pane.m_pCamera == nullptr && pane.StreamHandle() == -1;
    });
    EXPECT_NE(result, kTimedOut);
    EXPECT_EQ(dropped, QStringLiteral("Gate->Yard"));
    EXPECT_TRUE(previewOpened);
    EXPECT_TRUE(previewReleased); // a reloaded tree leaves the pane no old camera
    EXPECT_EQ(alarmed, QStringLiteral("Gate->Door"));
    EXPECT_EQ(single, alarmChannel);
    // The wall keeps running after the program ends: no stop at the exit.
    EXPECT_EQ(stops(), stopsBeforeExit);
    EXPECT_TRUE(WallA()->IsDecoding(alarmChannel));
}

// Rule: decoder.cfg keeps the wall over a restart: the output's place and
// what its pane decoded, which the decoder is asked for again once the
// wall is connected.
TEST_F(TvWallWindow, RestartKeepsTheWallAndWhatItDecoded) {
    int channel = -1;
    QRect placed;
    ASSERT_NE(Run([&](CZandrelDlg& dialog) {
                  CDlgDecorderBk* panel = dialog.TvWall().Panel();
                  CTermDecoder* decoder = AddWallA(*panel);
                  ASSERT_NE(decoder, nullptr);
                  dialog.Commands()->OnCommand(CTvWallHost::kEnterCommand);
                  ASSERT_TRUE(WaitFor([&] { return decoder->m_nState == CTermDecoder::kConnected; }, 10000));
                  CDlgDecordWnd& window = *panel->Canvas().Windows().at(0);
                  DragTreeItem(*dialog.DeviceTree(), dialog.DeviceTreeView().FindCameraItem(Camera(1)),
                               Centre(window.Pane(1)));
                  channel = window.m_pOutput->GetPaneChannel(1)->m_nIndex;
                  placed = window.geometry();
              }),
              kTimedOut);
    ASSERT_GE(channel, 0);
    WallA()->StopDecode(channel); // the decoder restarted meanwhile

    QRect restored;
    bool decodes = false;
    Run([&](CZandrelDlg& dialog) {
        CDlgDecorderBk* panel = dialog.TvWall().Panel();
        ASSERT_EQ(panel->Canvas().Windows().size(), 1u);
        restored = panel->Canvas().Windows()[0]->geometry();
        decodes = WaitFor([&] { return WallA()->IsDecoding(channel); }, 10000);
    });
    EXPECT_EQ(restored, placed);
    EXPECT_TRUE(decodes);
    EXPECT_EQ(WallA()->ShownCamera(channel), QStringLiteral("Gate->Yard"));
}

// Rule: deleting a server in device management stops the wall's decoding
// of its cameras at once.
TEST_F(TvWallWindow, DeletedServerStopsItsDecodingOnTheWall) {
    int channel = -1;
    bool deleted = false, decodingAfter = true;
    const int result = Run([&](CZandrelDlg& dialog) {
        channel = DecodeYardOnTheWall(dialog);
        ASSERT_GE(channel, 0);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* manage = qobject_cast<CDeviceManageDlg*>(QApplication::activeModalWidget());
            if (!manage)
                return;
            poll.stop();
            const auto& rows = manage->Form().Rows();
            for (size_t row = 0; row < rows.size(); ++row) {
                if (rows[row].strName == QStringLiteral("Gate")) {
                    manage->OnRowDelete(int(row));
                    deleted = true;
                    break;
                }
            }
            decodingAfter = WallA()->IsDecoding(channel);
            manage->accept();
        });
        poll.start(30);
        dialog.OnToolButton(ToolButton::kDeviceManage, ToolButton::kReleased, 0);
    });
    EXPECT_NE(result, kTimedOut);
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(decodingAfter);
    EXPECT_FALSE(WallA()->IsDecoding(channel));
}

// Rule: with the wall shown and the main screen holding the selection, the
// PTZ panel drives the wall's selected pane: a direction key reaches the
// pane's decoder channel, and the auto key sets that pane's flag (not the
// cell camera's) and sends the scan start.
TEST_F(TvWallWindow, PtzPanelDrivesTheSelectedPane) {
    int channel = -1, paneFlag = -1;
    bool ticked = false, cellAuto = true;
    QList<SimCall> sent;
    const int result = Run([&](CZandrelDlg& dialog) {
        channel = DecodeYardOnTheWall(dialog);
        ASSERT_GE(channel, 0);
        CDlgPTZCtrl& ptz = dialog.SidePanels()->Ptz();
        ASSERT_TRUE(ptz.Commands().Shown().IsValid()) << "the main screen's selected cell shows a camera";
        CSimSite::Instance().CallLog().Clear();
        ptz.OnKeyEvent(PtzPanelRules::kLeft, PtzPanelRules::kPress);
        ptz.OnKeyEvent(PtzPanelRules::kAuto, PtzPanelRules::kRelease);
        sent = CSimSite::Instance().CallLog().Calls(QStringLiteral("MarrowelPtzControl"));
        paneFlag = dialog.TvWall().Panel()->Canvas().GetSelectedPtzFlag();
        ticked = ptz.Commands().bAutoTicked;
        const PTZ_CAMERA_ID cell = ptz.Commands().Shown();
        const CTermCamera* cellCamera = g_pRecGroup->FindCamera(cell.nServerId, cell.nChannel);
        const auto* cellChannel = cellCamera ? static_cast<const CVideoChannel*>(cellCamera->m_pChannel.get()) : nullptr;
        cellAuto = cellChannel && cellChannel->PtzAuto();
    });
    EXPECT_NE(result, kTimedOut);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].channel, channel);
    EXPECT_EQ(sent[0].values.value(0), 0);  // left, start
    EXPECT_EQ(sent[1].values.value(0), 12); // auto scan on
    EXPECT_EQ(paneFlag, 1);
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(cellAuto);
}

} // namespace
