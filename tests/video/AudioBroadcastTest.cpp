#include "ChannelFixture.h"

#include "video/AudioBroadcaster.h"
#include "video/AudioBroadcastForm.h"
#include "video/AudioInput.h"
#include "video/DlgAudioBroadcast.h"

#include "common/Lang.h"
#include "model/VexoAudioBroadcast.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "support/FakeAudioDevice.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

CSimServer& Sim(const char* name) {
    return *CSimSite::Instance().Server(QString::fromLatin1(name));
}

QList<QList<int>> ModeSwitches() {
    QList<QList<int>> switches;
    for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientSetOption")))
        switches << call.values;
    return switches;
}

// broadcast.cfg as it must be: magic, version, group count, then per group
// its name (length byte, code-page bytes), server count and ids.
QByteArray BroadcastFile(const std::vector<std::pair<QByteArray, std::vector<int>>>& groups) {
    QByteArray bytes;
    auto add32 = [&bytes](uint32_t value) {
        char le[4];
        qToLittleEndian(value, le);
        bytes.append(le, 4);
    };
    add32(0x78F0B589);
    add32(1);
    add32(uint32_t(groups.size()));
    for (const auto& [name, ids] : groups) {
        bytes.append(char(name.size())).append(name);
        add32(uint32_t(ids.size()));
        for (int id : ids)
            add32(uint32_t(id));
    }
    return bytes;
}

// The device tree of the channel site with a broadcast model; servers are
// Gate (id 1) and Bay1-Bay4 (ids 2-5).
class AudioBroadcastTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        g_pAudioBroadcast = &m_model;
        CSimSite::Instance().CallLog().Clear();
    }
    void TearDown() override {
        m_dialog.reset();
        RAVEL_ClientStopAllBroadcasts();
        g_pAudioBroadcast = nullptr;
        ChannelTest::TearDown();
    }
    CTermServer* Server(int id) { return m_tree.FindServerById(id); }
    AUDIOBROADCAST_GROUP* AddGroup(const QString& name, std::initializer_list<int> ids) {
        auto group = std::make_unique<AUDIOBROADCAST_GROUP>();
        group->m_strName = name;
        for (int id : ids)
            group->AddServer(Server(id));
        EXPECT_TRUE(m_model.AddGroup(group.get()));
        return group.release();
    }
    // The dialog on the fake microphone, shown; messages are collected.
    CDlgAudioBroadcast& Dialog() {
        m_dialog = std::make_unique<CDlgAudioBroadcast>(nullptr, std::make_unique<FakeAudioDevice>(m_mic), 50);
        m_dialog->m_showMessage = [this](const QString& text) { m_messages << text; };
        m_dialog->ShowBroadcast();
        return *m_dialog;
    }
    QStringList Statuses() const {
        QStringList statuses;
        for (int i = 0; i < m_dialog->ServerList()->topLevelItemCount(); ++i)
            statuses << m_dialog->ServerList()->topLevelItem(i)->text(3);
        return statuses;
    }
    void Click(int control) { m_dialog->Button(control)->click(); }
    // Records n blocks on the fake microphone.
    void Speak(int blocks) {
        for (int i = 0; i < blocks; ++i)
            ASSERT_TRUE(m_mic->Push(CountingPcm(i * 1600, 1600)));
    }

    CVexoAudioBroadcast m_model;
    std::shared_ptr<FakeAudioDevice::State> m_mic = std::make_shared<FakeAudioDevice::State>();
    std::unique_ptr<CDlgAudioBroadcast> m_dialog;
    QStringList m_messages;
    const QString m_connected = GetLangString(369);
    const QString m_notConnected = GetLangString(370);
};

// The microphone reaches every server of the started group, block by block
// at the capture's size, and no other server.
TEST_F(AudioBroadcastTest, CapturedBlocksReachTheServersOfTheStartedGroup) {
    AddGroup(QStringLiteral("Hall"), {2, 3});
    AddGroup(QStringLiteral("Yard"), {4});
    CDlgAudioBroadcast& dialog = Dialog();
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_TRUE(dialog.AudioInput().IsRunning());
    Speak(2); // no links yet: dropped
    Click(AudioBroadcastForm::kStartMic);
    EXPECT_EQ(Statuses(), QStringList({m_connected, m_connected}));
    EXPECT_EQ(ModeSwitches(), QList<QList<int>>({{10, 1}, {6, 1}}));

    Speak(5);
    ASSERT_TRUE(m_mic->Push(CountingPcm(0, 900))); // short of a block: kept
    for (const char* name : {"Bay1", "Bay2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Sim(name).BroadcastBlocks(), 5);
        EXPECT_EQ(Sim(name).BroadcastBytes(), 5 * 1600);
    }
    EXPECT_EQ(Sim("Bay3").BroadcastBlocks(), 0);
    EXPECT_EQ(Sim("Gate").BroadcastBlocks(), 0);
}

// Stopping during capture closes every link at once; the blocks recorded
// afterwards go nowhere and the group is no longer active.
TEST_F(AudioBroadcastTest, StopDuringCaptureClosesEveryLink) {
    AUDIOBROADCAST_GROUP* hall = AddGroup(QStringLiteral("Hall"), {2, 3});
    CDlgAudioBroadcast& dialog = Dialog();
    Click(AudioBroadcastForm::kStartMic);
    std::atomic<bool> run{true};
    std::thread speaker([&] {
        while (run)
            m_mic->Push(QByteArray(1600, 7));
    });
    ASSERT_TRUE(WaitFor([] { return Sim("Bay2").BroadcastBlocks() > 3; }));
    Click(AudioBroadcastForm::kStop);
    const int64_t atStop = Sim("Bay1").BroadcastBlocks();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    run = false;
    speaker.join();

    EXPECT_EQ(Sim("Bay1").BroadcastBlocks(), atStop);
    EXPECT_EQ(dialog.Broadcaster().LinkCount(), 0);
    EXPECT_FALSE(hall->m_bActive);
    EXPECT_EQ(Statuses(), QStringList({m_notConnected, m_notConnected}));
    EXPECT_TRUE(dialog.Button(AudioBroadcastForm::kStartMic)->isEnabled());
    EXPECT_FALSE(dialog.Button(AudioBroadcastForm::kStop)->isEnabled());
    EXPECT_EQ(ModeSwitches().mid(2), QList<QList<int>>({{2, 1}, {6, 1}}));
    EXPECT_TRUE(dialog.AudioInput().IsRunning()); // the capture runs until the window closes
}

// A server that drops is shown unlinked and skipped; the reconnect pass
// links it again once it answers, and a pass with every server linked
// opens nothing.
TEST_F(AudioBroadcastTest, ADroppedServerIsRelinkedByTheReconnectPass) {
    AddGroup(QStringLiteral("Hall"), {2, 3});
    CDlgAudioBroadcast& dialog = Dialog();
    Click(AudioBroadcastForm::kStartMic);
    Sim("Bay1").DropLink();
    ASSERT_TRUE(WaitFor([&] { return Statuses() == QStringList({m_notConnected, m_connected}); }));
    EXPECT_EQ(dialog.Broadcaster().LinkCount(), 1);
    Speak(3);
    EXPECT_EQ(Sim("Bay1").BroadcastBlocks(), 0);
    EXPECT_EQ(Sim("Bay2").BroadcastBlocks(), 3);

    Sim("Bay1").RestoreLink();
    ASSERT_TRUE(WaitFor([&] { return Statuses() == QStringList({m_connected, m_connected}); }));
    Speak(2);
    EXPECT_EQ(Sim("Bay1").BroadcastBlocks(), 2);

    const int opened = int(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientStartBroadcast")).size());
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // several passes of 50 ms
    EXPECT_EQ(int(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientStartBroadcast")).size()), opened);
}

// Groups and servers added and removed through the dialog; broadcast.cfg
// holds exactly the model after each change.
TEST_F(AudioBroadcastTest, GroupsAndServersAreEditedAndSaved) {
    CDlgAudioBroadcast& dialog = Dialog();
    std::optional<QString> name;
    std::vector<CTermServer*> picked;
    dialog.m_askGroupName = [&] { return name; };
    dialog.m_pickServers = [&] { return picked; };

    name = QStringLiteral("一楼");
    Click(AudioBroadcastForm::kAddGroup);
    Click(AudioBroadcastForm::kAddGroup); // the name is taken: ignored
    name = QStringLiteral("B");
    Click(AudioBroadcastForm::kAddGroup);
    name.reset();
    Click(AudioBroadcastForm::kAddGroup); // cancelled
    ASSERT_EQ(dialog.GroupList()->count(), 2);
    EXPECT_EQ(dialog.CurrentGroup()->m_strName, QStringLiteral("B"));
    EXPECT_EQ(m_folder.Read("broadcast.cfg"), BroadcastFile({{"\xD2\xBB\xC2\xA5", {}}, {"B", {}}}));

    picked = {Server(3), Server(5)};
    Click(AudioBroadcastForm::kAddServer);
    picked = {Server(5), Server(2)};
    Click(AudioBroadcastForm::kAddServer);
    EXPECT_EQ(m_messages, QStringList({QStringLiteral("Bay4 ") + GetLangString(374) + QStringLiteral("\n")}));
    EXPECT_EQ(dialog.ServerList()->topLevelItemCount(), 3);
    EXPECT_EQ(m_folder.Read("broadcast.cfg"), BroadcastFile({{"\xD2\xBB\xC2\xA5", {}}, {"B", {3, 5, 2}}}));

    m_messages.clear();
    Click(AudioBroadcastForm::kDeleteServer); // nothing selected
    EXPECT_EQ(m_messages, QStringList({GetLangString(372)}));
    dialog.ServerList()->topLevelItem(0)->setSelected(true);
    dialog.ServerList()->topLevelItem(2)->setSelected(true);
    Click(AudioBroadcastForm::kDeleteServer);
    EXPECT_EQ(m_folder.Read("broadcast.cfg"), BroadcastFile({{"\xD2\xBB\xC2\xA5", {}}, {"B", {5}}}));

    dialog.GroupList()->setCurrentRow(0);
    Click(AudioBroadcastForm::kDeleteGroup);
    EXPECT_EQ(m_folder.Read("broadcast.cfg"), BroadcastFile({{"B", {5}}}));
    EXPECT_EQ(dialog.CurrentGroup()->m_strName, QStringLiteral("B"));
    Click(AudioBroadcastForm::kDeleteGroup);
    EXPECT_EQ(m_folder.Read("broadcast.cfg"), BroadcastFile({}));
    EXPECT_EQ(dialog.CurrentGroup(), nullptr);
    m_messages.clear();
    Click(AudioBroadcastForm::kDeleteGroup);
    EXPECT_EQ(m_messages, QStringList({GetLangString(526)}));
}

// During a broadcast a server added to the active group is linked at once,
// one added to another group is not; removing one closes its link;
// deleting the active group stops the broadcast first.
TEST_F(AudioBroadcastTest, ChangesDuringABroadcast) {
    AddGroup(QStringLiteral("Hall"), {2});
    AddGroup(QStringLiteral("Yard"), {});
    CDlgAudioBroadcast& dialog = Dialog();
    std::vector<CTermServer*> picked;
    dialog.m_pickServers = [&] { return picked; };
    Click(AudioBroadcastForm::kStartMic);

    picked = {Server(3)};
    Click(AudioBroadcastForm::kAddServer);
    EXPECT_EQ(Statuses(), QStringList({m_connected, m_connected}));
    EXPECT_EQ(dialog.Broadcaster().LinkCount(), 2);

    dialog.GroupList()->setCurrentRow(1); // another group: no broadcast button
    for (int button : {AudioBroadcastForm::kStartMic, AudioBroadcastForm::kStop, AudioBroadcastForm::kStartMp3})
        EXPECT_FALSE(dialog.Button(button)->isEnabled()) << button;
    picked = {Server(4)};
    Click(AudioBroadcastForm::kAddServer);
    EXPECT_EQ(Statuses(), QStringList({m_notConnected}));
    EXPECT_EQ(dialog.Broadcaster().LinkCount(), 2);
    dialog.OnStartMicBroadcast(); // a second group while one is active: nothing
    EXPECT_FALSE(m_model.m_arrGroups[1]->m_bActive);
    EXPECT_EQ(dialog.Broadcaster().LinkCount(), 2);

    dialog.GroupList()->setCurrentRow(0);
    EXPECT_TRUE(dialog.Button(AudioBroadcastForm::kStop)->isEnabled());
    dialog.ServerList()->topLevelItem(0)->setSelected(true);
    Click(AudioBroadcastForm::kDeleteServer);
    EXPECT_EQ(dialog.Broadcaster().LinkCount(), 1);
    Speak(1);
    EXPECT_EQ(Sim("Bay1").BroadcastBlocks(), 0);
    EXPECT_EQ(Sim("Bay2").BroadcastBlocks(), 1);

    Click(AudioBroadcastForm::kDeleteGroup);
    EXPECT_FALSE(dialog.Broadcaster().IsBroadcasting());
    EXPECT_EQ(dialog.Broadcaster().LinkCount(), 0);
    EXPECT_EQ(m_model.m_arrGroups.size(), 1u);
}

// The server list holds at most 200 servers: at the limit the picker does
// not open and the operator is told there are too many.
TEST_F(AudioBroadcastTest, AddingServersStopsAtTwoHundred) {
    struct Case {
        int rows;
        bool picks;
    };
    for (const Case& c : {Case{199, true}, Case{200, false}, Case{201, false}}) {
        SCOPED_TRACE(c.rows);
        std::vector<std::unique_ptr<CTermServer>> servers;
        auto group = std::make_unique<AUDIOBROADCAST_GROUP>();
        group->m_strName = QStringLiteral("Many");
        for (int i = 0; i < c.rows; ++i) {
            servers.push_back(std::make_unique<CTermServer>());
            servers.back()->m_nId = 100 + i;
            group->AddServer(servers.back().get());
        }
        m_model.m_arrGroups.clear();
        ASSERT_TRUE(m_model.AddGroup(group.release()));
        m_messages.clear();
        CDlgAudioBroadcast& dialog = Dialog();
        ASSERT_EQ(dialog.ServerList()->topLevelItemCount(), c.rows);
        int pickerRuns = 0;
        dialog.m_pickServers = [&] { ++pickerRuns; return std::vector<CTermServer*>(); };
        Click(AudioBroadcastForm::kAddServer);
        EXPECT_EQ(pickerRuns, c.picks ? 1 : 0);
        EXPECT_EQ(m_messages, c.picks ? QStringList() : QStringList({*AudioBroadcastForm::AddServerRefusal(c.rows)}));
        m_dialog.reset();
        m_model.m_arrGroups.clear();
    }
}

// Without an input device the dialog says so and stays hidden; nothing is
// linked.
TEST_F(AudioBroadcastTest, WithoutMicrophoneTheDialogOnlySaysSo) {
    AddGroup(QStringLiteral("Hall"), {2});
    m_mic->present = false;
    CDlgAudioBroadcast& dialog = Dialog();
    EXPECT_EQ(m_messages, QStringList({GetLangString(373)}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.AudioInput().IsOpen());
    EXPECT_TRUE(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientStartBroadcast")).isEmpty());
}

// Closing the window ends the broadcast and the capture: the stop messages
// of the returning blocks close it; showing it again starts it anew.
TEST_F(AudioBroadcastTest, ClosingEndsBroadcastAndCapture) {
    AddGroup(QStringLiteral("Hall"), {2});
    CDlgAudioBroadcast& dialog = Dialog();
    Click(AudioBroadcastForm::kStartMic);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Broadcaster().LinkCount(), 0);
    EXPECT_FALSE(dialog.AudioInput().IsRunning());
    Speak(2);
    EXPECT_TRUE(WaitFor([&] { return !dialog.AudioInput().IsOpen(); }));
    EXPECT_EQ(Sim("Bay1").BroadcastBlocks(), 0);

    dialog.ShowBroadcast();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.AudioInput().IsRunning());
    EXPECT_EQ(m_mic->opens, 2);
}

// A server known by name at the domain server is linked at the address
// the domain server gives; one it does not know stays without link.
TEST_F(AudioBroadcastTest, DomainServersAreResolvedBeforeTheyAreLinked) {
    QByteArray site(kChannelSite);
    site.replace("[Site]\r\n", "[Site]\r\nDdnsAddress=10.9.0.1\r\nDdnsPort=7000\r\n");
    site += "[Server9]\r\nName=Dyn\r\nAddress=10.2.9.9\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\n"
            "Channels=1\r\nDomain=1\r\n";
    m_folder.Write(QStringLiteral("site.ini"), site);
    CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));

    struct Case {
        const char* name;
        bool linked;
    };
    for (const Case& c : {Case{"Dyn", true}, Case{"Ghost", false}}) {
        SCOPED_TRACE(c.name);
        CTermServer server;
        server.m_strName = QString::fromLatin1(c.name);
        server.m_bDomain = 1;
        server.m_strAddress = QStringLiteral("10.9.0.1");
        server.m_wPort = 7000;
        server.m_strUser = QStringLiteral("admin");
        server.m_strPassword = QStringLiteral("pw");
        CAudioBroadcaster broadcaster(nullptr);
        EXPECT_EQ(broadcaster.ConnectServer(&server), c.linked);
        broadcaster.Send(CountingPcm(0, 1600).constData(), 1600);
        EXPECT_EQ(Sim("Dyn").BroadcastBlocks(), 1);
    }
}

// A language change (message 1341) translates the buttons, the caption
// and the titles of the server columns.
TEST_F(AudioBroadcastTest, ALanguageChangeTranslatesButtonsAndColumns) {
    CDlgAudioBroadcast& dialog = Dialog();
    m_folder.Write("English.ini", "[STRINGTABLE]\r\n1012340=Audio broadcast\r\n1012341166=Start microphone\r\n"
                                  "100000364=Server\r\n100000365=Address\r\n100000366=Port\r\n100000367=State\r\n");
    SetLangFile(m_folder.File("English.ini"));
    CMessageEvent reload(CDlgAudioBroadcast::kReloadLanguage, 0, 0);
    QCoreApplication::sendEvent(&dialog, &reload);
    SetLangFile(QString());
    EXPECT_EQ(dialog.windowTitle(), "Audio broadcast");
    EXPECT_EQ(dialog.Button(AudioBroadcastForm::kStartMic)->text(), "Start microphone");
    QStringList titles;
    for (int column = 0; column < 4; ++column)
        titles << dialog.ServerList()->headerItem()->text(column);
    EXPECT_EQ(titles, QStringList({"Server", "Address", "Port", "State"}));
}

// Which broadcast buttons a group selection leaves enabled.
TEST(AudioBroadcastFormTest, ButtonsAfterSelection) {
    using Form = AudioBroadcastForm;
    struct Case {
        const char* rule;
        Form before;
        bool anyActive, shownIsActive;
        int mode;
        Form after;
    };
    const Form allOff{false, false, false};
    for (const Case& c : {
             Case{"another group while one is broadcast: all off", Form::Broadcasting(), true, false, 1, allOff},
             Case{"back on the broadcast group: stop on", allOff, true, true, 1, Form{false, true, false}},
             Case{"idle after a broadcast: start on", Form{false, false, true}, false, false, 1, Form{true, false, true}},
             Case{"idle, never started: unchanged", Form{false, false, true}, false, false, 0, Form{false, false, true}},
         }) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(c.before.AfterSelection(c.anyActive, c.shownIsActive, c.mode), c.after);
    }
}

} // namespace
