#include "WallFixture.h"

#include "model/TermCamera.h"
#include "tvwall/AlarmLinkForm.h"

namespace {

using AlarmLinkFormTest = WallTest;

const ALARM_LINK_NODE* Child(const ALARM_LINK_NODE& node, const QString& text)
{
    for (const auto& child : node.children) {
        if (child->text == text)
            return child.get();
    }
    return nullptr;
}

// The camera item under root > G > Gate, or null.
const ALARM_LINK_NODE* CameraItem(const ALARM_LINK_NODE& root, const char* camera)
{
    const ALARM_LINK_NODE* group = Child(root, QStringLiteral("G"));
    const ALARM_LINK_NODE* server = group ? Child(*group, QStringLiteral("Gate")) : nullptr;
    return server ? Child(*server, QString::fromLatin1(camera)) : nullptr;
}

DECODER_ALARM_LINK Edited()
{
    DECODER_ALARM_LINK rule;
    rule.nOutput = 1;
    rule.nPane = 2;
    rule.strMac = QStringLiteral("00-1A-2B-3C-4D-5E");
    return rule;
}

// Rule: a ticked camera moves with all its kinds and inputs to the right
// and leaves the left; OK stores its mask as the OR of what moved, and the
// rule replaces the pane's old one at the end of the group's rules.
TEST_F(AlarmLinkFormTest, AddStoresTheMovedKinds)
{
    WallTree tree;
    CDeCoderGroup group;
    auto other = std::make_unique<DECODER_ALARM_LINK>(Edited());
    other->nPane = 0;
    group.m_vecAlarmLinks.push_back(std::make_unique<DECODER_ALARM_LINK>(Edited()));
    group.m_vecAlarmLinks.push_back(std::move(other));
    const DECODER_ALARM_LINK edited = Edited();

    ALARM_LINK_FORM form;
    form.Load(tree.Tree(), group, edited);
    EXPECT_EQ(form.existing, group.m_vecAlarmLinks[0].get());
    const ALARM_LINK_NODE* door = CameraItem(form.left, "Door");
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->children.size(), 4u); // three kinds and the inputs' folder
    EXPECT_EQ(door->children[3]->children.size(), 16u);
    EXPECT_EQ(CameraItem(form.right, "Door"), nullptr);

    ALARM_LINK_FORM::SetCheck(const_cast<ALARM_LINK_NODE&>(*door), true);
    form.AddTicked();
    EXPECT_EQ(CameraItem(form.left, "Door"), nullptr);
    ASSERT_NE(CameraItem(form.left, "Yard"), nullptr);
    const ALARM_LINK_NODE* moved = CameraItem(form.right, "Door");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->children.size(), 4u);
    EXPECT_FALSE(moved->checked);

    form.enlarge = 1;
    form.Apply(group, edited);
    ASSERT_EQ(group.m_vecAlarmLinks.size(), 2u);
    const DECODER_ALARM_LINK& stored = *group.m_vecAlarmLinks[1];
    EXPECT_EQ(stored.nPane, 2);
    EXPECT_EQ(stored.bEnlarge, 1);
    ASSERT_EQ(stored.cameras.size(), 1u);
    EXPECT_EQ(stored.cameras[0]->nServerId, 7);
    EXPECT_EQ(stored.cameras[0]->nChannel, 0);
    EXPECT_EQ(stored.cameras[0]->nAlarmMask, ALARM_LINK_FORM::kAllBits);
}

// Rule: reopened, the rule's cameras stand on the right with their linked
// kinds, the left offers only what is not linked; removing one kind moves
// it back and the stored mask loses its bit.
TEST_F(AlarmLinkFormTest, ReopenShowsTheRuleAndRemoveTakesAKindBack)
{
    WallTree tree;
    CDeCoderGroup group;
    auto rule = std::make_unique<DECODER_ALARM_LINK>(Edited());
    rule->bEnlarge = 1;
    rule->cameras.push_back(std::make_unique<DECODER_ALARM_LINK_CAMERA>(DECODER_ALARM_LINK_CAMERA{7, 1, 0x2 | 0x8}));
    group.m_vecAlarmLinks.push_back(std::move(rule));
    const DECODER_ALARM_LINK edited = Edited();

    ALARM_LINK_FORM form;
    form.Load(tree.Tree(), group, edited);
    EXPECT_EQ(form.enlarge, 1);
    const ALARM_LINK_NODE* linked = CameraItem(form.right, "Yard");
    ASSERT_NE(linked, nullptr);
    ASSERT_EQ(linked->children.size(), 2u); // motion and the folder with input 1
    EXPECT_EQ(linked->children[0]->value, 2);
    EXPECT_EQ(linked->children[1]->children.size(), 1u);
    const ALARM_LINK_NODE* offered = CameraItem(form.left, "Yard");
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->children.size(), 3u); // cover, loss and the folder
    EXPECT_EQ(offered->children[2]->children.size(), 15u);
    EXPECT_EQ(CameraItem(form.right, "Door"), nullptr);

    ALARM_LINK_FORM::SetCheck(const_cast<ALARM_LINK_NODE&>(*linked->children[0]), true);
    form.RemoveTicked();
    ASSERT_EQ(CameraItem(form.right, "Yard")->children.size(), 1u);
    EXPECT_EQ(CameraItem(form.left, "Yard")->children.size(), 4u);
    form.Apply(group, edited);
    ASSERT_EQ(group.m_vecAlarmLinks.size(), 1u);
    EXPECT_EQ(group.m_vecAlarmLinks[0]->cameras[0]->nAlarmMask, 0x8);
}

// Rule: a click sets the item and its descendants; unticking an item
// unticks its ticked ancestors, ticking leaves them as they are.
TEST_F(AlarmLinkFormTest, TickingFollowsTheTree)
{
    ALARM_LINK_NODE root;
    ALARM_LINK_NODE* camera = root.Add(ALARM_LINK_NODE::kCamera, QStringLiteral("c"), 1);
    ALARM_LINK_NODE* kind = camera->Add(ALARM_LINK_NODE::kKind, QStringLiteral("k"), 2);
    ALARM_LINK_NODE* folder = camera->Add(ALARM_LINK_NODE::kKind, QStringLiteral("f"), 1, true);
    ALARM_LINK_NODE* input = folder->Add(ALARM_LINK_NODE::kInput, QStringLiteral("i"), 8);
    ALARM_LINK_FORM::SetCheck(*camera, true);
    EXPECT_TRUE(kind->checked && folder->checked && input->checked);
    ALARM_LINK_FORM::SetCheck(*input, false);
    EXPECT_FALSE(folder->checked || camera->checked);
    EXPECT_TRUE(kind->checked);
    ALARM_LINK_FORM::SetCheck(*input, true);
    EXPECT_FALSE(folder->checked);
}

} // namespace
