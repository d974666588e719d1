#include "MainWindowFixture.h"
#include "model/IVideoChannel.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"

namespace {
class IdleChannel : public IVideoChannel {
public:
    void OpenChannel(bool, bool) override {}
    void ClearAlarm() override {}
    void SetLocalRecord(bool, int, bool) override {}
    void EnableAudio(bool) override {}
    int LinkState() const override { return 3; }
};

// Group "A": server s1 (channels 0, 1, 2) and sub-group "A1" with server s2
// (channels 0, 1); group "B": only sub-group "B1" with server s3 (channel 0);
// group "C": server s4 without cameras. Every camera has a channel except
// s2's channel 0.
class SiteTree {
public:
    SiteTree()
    {
        CTermData* a = AddGroup(tree.m_listGroups, "A");
        s1 = AddServer(*a, 3);
        s2 = AddServer(*AddGroup(a->m_listGroups, "A1"), 2);
        CTermData* b = AddGroup(tree.m_listGroups, "B");
        s3 = AddServer(*AddGroup(b->m_listGroups, "B1"), 1);
        s4 = AddServer(*AddGroup(tree.m_listGroups, "C"), 0);
        groupB = b;
        s2->m_listCameras[0]->m_pChannel.reset();
        for (const auto& group : tree.m_listGroups)
            tree.LinkParents(group.get());
    }

    CTermCamera* Camera(const CTermServer* server, int channel) const
    {
        return server->m_listCameras[static_cast<size_t>(channel)].get();
    }

    CRecGroup tree;
    CTermServer* s1;
    CTermServer* s2;
    CTermServer* s3;
    CTermServer* s4;
    const CTermData* groupB;

private:
    static CTermData* AddGroup(std::vector<std::unique_ptr<CTermData>>& list, const char* name)
    {
        list.push_back(std::make_unique<CTermData>());
        list.back()->m_strName = QString::fromLatin1(name);
        return list.back().get();
    }
    static CTermServer* AddServer(CTermData& group, int cameras)
    {
        group.m_listServers.push_back(std::make_unique<CTermServer>());
        CTermServer* server = group.m_listServers.back().get();
        for (int channel = 0; channel < cameras; ++channel) {
            server->m_listCameras.push_back(std::make_unique<CTermCamera>());
            server->m_listCameras.back()->m_nChannel = channel;
            server->m_listCameras.back()->m_pChannel = std::make_unique<IdleChannel>();
        }
        return server;
    }
};
} // namespace

class CalibrationCameraTest : public MainWindowFixture {
protected:
    CalibrationCameraTest() { window.tree = &site.tree; }

    // The camera the wizard ran for after the button, or null.
    CTermCamera* WizardAfter(int button, const TREE_SELECTION& selection)
    {
        window.wizardCamera = nullptr;
        window.selection = selection;
        tools.OnToolButton(button, 2, 0);
        log.Take();
        return window.wizardCamera;
    }

    SiteTree site;
};

// 402 works on the selected camera, the last camera of a selected server,
// or of the first server of a selected group (sub-groups included); without
// a selection, or when that finds nothing, on the last camera of the tree's
// first server.
TEST_F(CalibrationCameraTest, WizardTakesTheCameraOfTheSelection)
{
    using S = TREE_SELECTION;
    const struct {
        const char* rule;
        TREE_SELECTION selection;
        CTermCamera* expected;
    } cases[] = {
        {"no selection", S{}, site.Camera(site.s1, 2)},
        {"a camera", S{S::kCamera, nullptr, nullptr, site.Camera(site.s2, 1)}, site.Camera(site.s2, 1)},
        {"a server", S{S::kServer, nullptr, site.s2, nullptr}, site.Camera(site.s2, 1)},
        {"a group: its own servers first", S{S::kGroup, site.tree.m_listGroups[0].get(), nullptr, nullptr},
         site.Camera(site.s1, 2)},
        {"a group with servers only below", S{S::kGroup, site.groupB, nullptr, nullptr}, site.Camera(site.s3, 0)},
        {"a server without cameras", S{S::kServer, nullptr, site.s4, nullptr}, site.Camera(site.s1, 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WizardAfter(402, c.selection), c.expected) << c.rule;
}

// A camera without a channel, or no tree, gives no wizard.
TEST_F(CalibrationCameraTest, WizardNeedsACameraWithAChannel)
{
    const TREE_SELECTION noChannel{TREE_SELECTION::kCamera, nullptr, nullptr, site.Camera(site.s2, 0)};
    EXPECT_EQ(WizardAfter(402, noChannel), nullptr);
    window.tree = nullptr;
    EXPECT_EQ(WizardAfter(402, TREE_SELECTION{}), nullptr);
}

// 418 moves to the thermal camera of channel 0, else of channel 1, of the
// chosen camera's server, even when another camera was selected.
TEST_F(CalibrationCameraTest, ThermalWizardMovesToTheServersThermalChannel)
{
    CTermCamera* c0 = site.Camera(site.s1, 0);
    CTermCamera* c1 = site.Camera(site.s1, 1);
    CTermCamera* c2 = site.Camera(site.s1, 2);
    const TREE_SELECTION pickC2{TREE_SELECTION::kCamera, nullptr, nullptr, c2};
    const struct {
        const char* rule;
        std::set<const CTermCamera*> thermal;
        TREE_SELECTION selection;
        CTermCamera* expected;
    } cases[] = {
        {"channel 0 is thermal", {c0, c1}, pickC2, c0},
        {"only channel 1 is thermal", {c1}, pickC2, c1},
        {"the chosen camera is thermal itself", {c0, c2}, pickC2, c2},
        {"no thermal camera: the chosen one", {}, pickC2, c2},
    };
    for (const auto& c : cases) {
        window.thermal = c.thermal;
        EXPECT_EQ(WizardAfter(418, c.selection), c.expected) << c.rule;
    }
}
