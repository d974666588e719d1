#include "WallFixture.h"

#include "common/MessageEvent.h"
#include "common/TextCodec.h"
#include "model/TermCamera.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimSite.h"
#include "tvwall/DecorederView.h"
#include "tvwall/DlgDecorderBk.h"
#include "tvwall/DlgDecorderViewWnd.h"
#include "tvwall/DlgDecorderChild.h"
#include "tvwall/DlgDecordWnd.h"
#include "tvwall/DlgDecoderVKey.h"
#include "tvwall/DlgTVwall.h"
#include "tvwall/WallBitmapButton.h"
#include "video/ChannelMessages.h"
#include "video/TvWallAlarmLinkMsg.h"

#include "support/DecoderSite.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// The live wall on the simulated site: WallA's output placed on the canvas
// of a shown panel, the tree of WallTree as the process tree.
class WallCanvasTest : public WallTest {
protected:
    WallCanvasTest() {
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kDecoderSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        g_pDecoderGroup = &m_group;
    }
    ~WallCanvasTest() override {
        m_panel.reset();
        g_pDecoderGroup = nullptr;
        CSimSite::Instance().Unload();
    }

    CTermDecoder& AddDecoder(const char* address, QRect place) {
        std::unique_ptr<CTermDecoder> decoder = ReadSiteDecoder(address);
        decoder->m_strName = QStringLiteral("WallA");
        CTermDecVOut& output = *decoder->m_listOutputs[0];
        output.m_bPlaced = 1;
        output.m_nX = place.x();
        output.m_nY = place.y();
        output.m_nWidth = place.width();
        output.m_nHeight = place.height();
        return *m_group.AddDecoder(std::move(decoder));
    }
    void ShowPanel() {
        m_panel = std::make_unique<CDlgDecorderBk>(nullptr);
        m_panel->resize(900, 600);
        m_panel->show();
        m_panel->ArrangeControls();
    }
    CDlgDecordWnd& Window(size_t index = 0) const { return *m_panel->Canvas().Windows().at(index); }
    static QPoint Centre(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }
    static std::shared_ptr<CSimDecoder> Sim(const char* name) {
        return CSimSite::Instance().Decoder(QString::fromLatin1(name));
    }
    int ChannelOfPane(int pane) const { return Window().m_pOutput->GetPaneChannel(pane)->m_nIndex; }

    WallTree m_tree;
    WallSysLog m_log{m_folder};
    CDeCoderGroup m_group;
    std::unique_ptr<CDlgDecorderBk> m_panel;
};

// Rule: the live wall connects each placed decoder through its window and
// shows the state on every pane in use; a camera dropped on a pane is
// decoded by that pane's channel (the old one stopped first), and the panel
// follows the selected pane; a drop beside every window is not taken.
TEST_F(WallCanvasTest, DroppedCameraIsDecodedOnThePane)
{
    CTermDecoder& decoder = AddDecoder("10.1.0.50", QRect(10, 10, 400, 300));
    ShowPanel();
    ASSERT_EQ(m_panel->Canvas().Windows().size(), 1u);
    EXPECT_EQ(Window().Title(), QStringLiteral("WallA:") + decoder.m_listOutputs[0]->m_strName);
    ASSERT_TRUE(WaitFor([&] { return decoder.m_nState == CTermDecoder::kConnected; }, 5000));
    EXPECT_EQ(Window().Pane(0).StatusText(), QStringLiteral("WallA->已连接"));
    EXPECT_FALSE(m_panel->ToolButton(CDlgDecorderBk::kPlay).isEnabled());

    CDlgTVwall& canvas = m_panel->Canvas();
    const QPoint onPane1 = Centre(Window().Pane(1));
    EXPECT_TRUE(canvas.DropCamera(onPane1.x(), onPane1.y(), m_tree.Camera(0)));
    const int channel = ChannelOfPane(1);
    EXPECT_TRUE(Sim("WallA")->IsDecoding(channel));
    EXPECT_EQ(Sim("WallA")->ShownCamera(channel), QStringLiteral("Gate->Door"));
    EXPECT_EQ(Window().Pane(1).StatusText(), m_tree.Camera(0)->GetFullName() + QStringLiteral("连接成功"));
    EXPECT_TRUE(m_panel->LabelText().endsWith(QStringLiteral("->通道%1").arg(channel + 1)));
    EXPECT_FALSE(m_panel->ToolButton(CDlgDecorderBk::kPlay).isEnabled());
    EXPECT_TRUE(m_panel->ToolButton(CDlgDecorderBk::kStop).isEnabled());

    EXPECT_TRUE(canvas.DropCamera(onPane1.x(), onPane1.y(), m_tree.Camera(1)));
    EXPECT_EQ(Sim("WallA")->ShownCamera(channel), QStringLiteral("Gate->Yard"));
    EXPECT_EQ(decoder.Channel(channel)->m_nCameraChannel, 1);

    m_panel->OnCommand(CDlgDecorderBk::kStop);
    EXPECT_FALSE(Sim("WallA")->IsDecoding(channel));
    EXPECT_TRUE(m_panel->ToolButton(CDlgDecorderBk::kPlay).isEnabled());

    const QPoint beside = canvas.Viewport()->mapToGlobal(QPoint(600, 500));
    EXPECT_FALSE(canvas.DropCamera(beside.x(), beside.y(), m_tree.Camera(0)));
}

// Rule: listening switched on for one pane of an output switches it off
// for the others, and does nothing for a channel without camera; a double
// click maximises only a decoding pane and always restores; deleting a
// server stops every wall channel of it.
TEST_F(WallCanvasTest, AudioMaximiseAndServerStop)
{
    CTermDecoder& decoder = AddDecoder("10.1.0.50", QRect(10, 10, 400, 300));
    ShowPanel();
    ASSERT_TRUE(WaitFor([&] { return decoder.m_nState == CTermDecoder::kConnected; }, 5000));
    CDlgTVwall& canvas = m_panel->Canvas();
    for (int pane : {0, 1}) {
        const QPoint at = Centre(Window().Pane(pane));
        canvas.DropCamera(at.x(), at.y(), m_tree.Camera(pane));
    }
    const int first = ChannelOfPane(0);
    const int second = ChannelOfPane(1);
    Window().Pane(0).Select();
    m_panel->OnCommand(CDlgDecorderBk::kSound);
    EXPECT_TRUE(Sim("WallA")->Listening(first, 0));
    Window().Pane(1).Select();
    m_panel->OnCommand(32907);
    EXPECT_TRUE(Sim("WallA")->Listening(second, 0));
    EXPECT_FALSE(Sim("WallA")->Listening(first, 0));
    Window().Pane(2).Select();
    m_panel->OnCommand(CDlgDecorderBk::kSound);
    EXPECT_FALSE(Sim("WallA")->Listening(ChannelOfPane(2), 0));
    EXPECT_TRUE(Sim("WallA")->Listening(second, 0));

    Window().ToggleMaximise(); // pane 2 does not decode
    EXPECT_FALSE(Window().m_bMaximised);
    Window().Pane(1).Select();
    Window().ToggleMaximise();
    EXPECT_TRUE(Window().m_bMaximised);
    EXPECT_EQ(Sim("WallA")->SingleChannel(0), second);
    Window().ToggleMaximise();
    EXPECT_FALSE(Window().m_bMaximised);
    EXPECT_EQ(Sim("WallA")->SingleChannel(0), -1);

    canvas.StopServerChannels(QStringLiteral("Gate"));
    EXPECT_FALSE(Sim("WallA")->IsDecoding(first));
    EXPECT_FALSE(Sim("WallA")->IsDecoding(second));
}

// Rule: an alarm-link record for the output switches the rule's pane to
// the alarming camera within the timer and enlarges it; a record for an
// unknown output changes nothing.
TEST_F(WallCanvasTest, AlarmLinkSwitchesAndEnlargesThePane)
{
    CTermDecoder& decoder = AddDecoder("10.1.0.50", QRect(10, 10, 400, 300));
    ShowPanel();
    ASSERT_TRUE(WaitFor([&] { return decoder.m_nState == CTermDecoder::kConnected; }, 5000));
    const int channel = ChannelOfPane(2);
    TVWALL_ALARM_LINK_MSG record;
    record.nOutput = 0;
    record.nPane = 2;
    record.nServerId = 7;
    record.nChannel = 1;
    record.nRuleMask = 2;
    record.bEnlarge = 1;
    TextCodec::EncodeFixed(decoder.m_strMac, record.szMac, int(sizeof record.szMac));
    TVWALL_ALARM_LINK_MSG stranger = record;
    stranger.nOutput = 5;
    PostMessage(m_panel.get(), WM_TVWALL_ALARM_LINK, 0, 0, std::make_unique<TVWALL_ALARM_LINK_MSG>(stranger));
    PostMessage(m_panel.get(), WM_TVWALL_ALARM_LINK, 0, 0, std::make_unique<TVWALL_ALARM_LINK_MSG>(record));
    ASSERT_TRUE(WaitFor([&] { return Sim("WallA")->ShownCamera(channel) == QStringLiteral("Gate->Yard"); }, 3000));
    EXPECT_EQ(Sim("WallA")->SingleChannel(0), channel);
    EXPECT_TRUE(Window().m_bMaximised);
    EXPECT_EQ(Window().m_nSelectedPane, 2);
    EXPECT_TRUE(Window().Pane(2).isVisible());
    EXPECT_FALSE(Window().Pane(0).isVisible());
    EXPECT_EQ(decoder.Channel(channel)->m_nServerId, 7);
    for (int other = 0; other < 4; ++other) {
        if (other != channel) {
            EXPECT_FALSE(Sim("WallA")->IsDecoding(other)) << other;
        }
    }
}

// Rule: a decoder that refuses the connection shows "连接失败" on its panes
// and is tried again 5 seconds later.
TEST_F(WallCanvasTest, FailedConnectionIsRetried)
{
    CTermDecoder& decoder = AddDecoder("10.1.0.50", QRect(10, 10, 400, 300));
    Sim("WallA")->SetUnreachable(true);
    ShowPanel();
    ASSERT_TRUE(WaitFor([&] { return Window().Pane(0).StatusText() == QStringLiteral("WallA->连接失败"); }, 5000));
    EXPECT_EQ(decoder.m_nHandle, -1);
    Sim("WallA")->SetUnreachable(false);
    EXPECT_TRUE(WaitFor([&] { return decoder.m_nState == CTermDecoder::kConnected; }, 8000));
    EXPECT_EQ(Window().Pane(0).StatusText(), QStringLiteral("WallA->已连接"));
}

// Rule: the connection's news reach the system log once per change of
// state, not once per retry.
TEST_F(WallCanvasTest, ConnectionNewsAreLoggedOncePerChange)
{
    CTermDecoder& decoder = AddDecoder("10.1.0.50", QRect(10, 10, 400, 300));
    ShowPanel();
    ASSERT_TRUE(WaitFor([&] { return decoder.m_nState == CTermDecoder::kConnected; }, 5000));
    for (const intptr_t news : {2, 2, 1})
        SendMessage(&Window(), 0x541, news);
    const QByteArray log = m_log.Bytes();
    EXPECT_EQ(log.count(TextCodec::Encode(QStringLiteral("解码器链接失败!"))), 1);
    EXPECT_EQ(log.count(TextCodec::Encode(QStringLiteral("解码器链接成功!"))), 2);
}

// Rule: the keypad's keys reach the decoder of the selected pane; without
// a selected pane nothing is sent.
TEST_F(WallCanvasTest, KeypadSendsToTheSelectedDecoder)
{
    CTermDecoder& decoder = AddDecoder("10.1.0.50", QRect(10, 10, 400, 300));
    ShowPanel();
    ASSERT_TRUE(WaitFor([&] { return decoder.m_nState == CTermDecoder::kConnected; }, 5000));
    CSimSite::Instance().CallLog().Clear();
    m_panel->Keypad().OnKeyClicked(1361);
    EXPECT_TRUE(CSimSite::Instance().CallLog().Calls(QStringLiteral("MarrowelSendKey")).empty());
    Window().Pane(0).Select();
    m_panel->Keypad().OnKeyClicked(1361);
    m_panel->Keypad().OnKeyButtonDown(1231);
    m_panel->Keypad().OnKeyButtonUp(1231);
    const auto calls = CSimSite::Instance().CallLog().Calls(QStringLiteral("MarrowelSendKey"));
    ASSERT_EQ(calls.size(), 3u);
}

// Rule: in settings mode an output dropped over another window is refused
// with 722; a free drop places it, a save stores the rectangles and scroll
// state in the model, and discarding takes back what was dropped since.
TEST_F(WallCanvasTest, SettingsDropSaveAndDiscard)
{
    std::unique_ptr<CTermDecoder> owned = ReadSiteDecoder("10.1.0.51");
    CTermDecoder& decoder = *m_group.AddDecoder(std::move(owned));
    ASSERT_EQ(decoder.m_listOutputs.size(), 2u);
    CTermDecVOut& first = *decoder.m_listOutputs[0];
    CTermDecVOut& second = *decoder.m_listOutputs[1];
    first.m_bPlaced = 1;
    first.m_nWidth = first.m_nHeight = 200;
    CDlgTVwall canvas(CDlgTVwall::kSettings);
    canvas.resize(900, 700);
    canvas.show();
    ASSERT_EQ(canvas.Windows().size(), 1u);
    EXPECT_EQ(decoder.m_nHandle, -1); // nothing connects in settings mode

    second.m_nWidth = second.m_nHeight = 200;
    canvas.DropOutput(canvas.Viewport()->mapToGlobal(QPoint(150, 150)), &second);
    EXPECT_EQ(m_notices, (std::vector<unsigned>{722}));
    EXPECT_FALSE(second.m_bPlaced);
    canvas.DropOutput(canvas.Viewport()->mapToGlobal(QPoint(400, 300)), &second);
    ASSERT_TRUE(second.m_bPlaced);
    EXPECT_EQ(QPoint(second.m_nX, second.m_nY), QPoint(300, 200));
    ASSERT_EQ(canvas.Windows().size(), 2u);

    canvas.SetScrollExtent(300);
    EXPECT_EQ(canvas.HorizontalBar().maximum(), 3000 - 300 + 1);
    EXPECT_EQ(canvas.HorizontalBar().pageStep(), 300);
    canvas.VerticalBar().setValue(m_group.m_nVScroll + 20);
    EXPECT_EQ(canvas.Windows()[1]->y(), 180);
    canvas.DiscardNewWindows();
    EXPECT_FALSE(second.m_bPlaced);
    EXPECT_EQ(canvas.Windows().size(), 1u);
    canvas.SaveLayout();
    EXPECT_EQ(m_group.m_nVScroll, 70);
    EXPECT_EQ(m_group.m_nWallExtent, 300);
    EXPECT_EQ(first.m_nY, -20);
}

// Rule: in settings mode a window dragged onto another jumps back to the
// last free place it passed when released; dragged to a free place it stays.
TEST_F(WallCanvasTest, SettingsMoveJumpsBackFromAnOverlap)
{
    std::unique_ptr<CTermDecoder> owned = ReadSiteDecoder("10.1.0.51");
    CTermDecoder& decoder = *m_group.AddDecoder(std::move(owned));
    for (int i : {0, 1}) {
        CTermDecVOut& output = *decoder.m_listOutputs[size_t(i)];
        output.m_bPlaced = 1;
        output.m_nX = i * 300;
        output.m_nY = 0;
        output.m_nWidth = output.m_nHeight = 200;
    }
    CDlgTVwall canvas(CDlgTVwall::kSettings);
    canvas.resize(900, 700);
    canvas.show();
    CDlgDecordWnd& moved = *canvas.Windows().at(1);
    const auto drag = [&](const QPoint& to) {
        const QPoint from(100, 100);
        const auto send = [&](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, moved.mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&moved, &event);
        };
        const QPoint start = moved.mapToGlobal(from);
        const QPoint delta = to - moved.pos();
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + delta / 2, Qt::LeftButton);
        send(QEvent::MouseMove, start + delta, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + delta, Qt::NoButton);
    };
    drag(QPoint(500, 0));
    EXPECT_EQ(moved.pos(), QPoint(500, 0));
    drag(QPoint(100, 50)); // over the first window, passing (300, 25) on the way
    EXPECT_EQ(moved.pos(), QPoint(300, 25));
    canvas.SaveLayout();
    EXPECT_EQ(decoder.m_listOutputs[1]->m_nX, 300);
}

// Rule: the preview pane opens the tree camera's stream, reopens it at once
// when it is lost, closes it on stop; its video window floats and docks.
TEST_F(WallCanvasTest, PreviewPaneOpensReopensAndFloats)
{
    CDecorederView pane(nullptr);
    pane.resize(320, 270);
    pane.show();
    pane.ArrangeControls();
    pane.m_syncTreeSelection = [&] { pane.m_pCamera = m_tree.Camera(1); };
    pane.OnButton(CDecorederView::kPreview);
    const int opened = pane.StreamHandle();
    ASSERT_NE(opened, -1);
    EXPECT_TRUE(WaitFor([&] { return pane.Linked(); }, 3000));
    SendMessage(&pane, 1324, 1, 3);
    EXPECT_NE(pane.StreamHandle(), -1);
    EXPECT_NE(pane.StreamHandle(), opened);
    EXPECT_FALSE(pane.Linked());
    pane.OnButton(CDecorederView::kStop);
    EXPECT_EQ(pane.StreamHandle(), -1);

    pane.OnButton(CDecorederView::kVideoWindow);
    EXPECT_TRUE(pane.VideoWindow().Floating());
    EXPECT_TRUE(pane.VideoWindow().isWindow());
    pane.VideoWindow().reject(); // the close box docks it again
    EXPECT_FALSE(pane.VideoWindow().Floating());
    EXPECT_FALSE(pane.VideoWindow().isWindow());
}

} // namespace
