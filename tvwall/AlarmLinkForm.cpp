#include "tvwall/AlarmLinkForm.h"

#include "common/Lang.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "tvwall/DeCoderGroup.h"

#include <algorithm>
#include <functional>

namespace {

constexpr unsigned kCoverText = 487;  // "视频遮挡"
constexpr unsigned kMotionText = 263; // "视频移动报警"
constexpr unsigned kLossText = 265;   // "视频丢失"
constexpr unsigned kFolderText = 239; // "选择报警探头"
constexpr int kInputs = 16;
constexpr int kFirstInputBit = 3;

struct KIND {
    int bit;
    unsigned text;
};
constexpr KIND kKinds[] = {{1, kCoverText}, {2, kMotionText}, {4, kLossText}};

intptr_t Value(const void* object)
{
    return reinterpret_cast<intptr_t>(object);
}

int InputBit(int input)
{
    return 1 << (input + kFirstInputBit);
}

// The masks of the existing rule's cameras, by (server id, channel).
const DECODER_ALARM_LINK_CAMERA* EntryOf(const DECODER_ALARM_LINK* rule, int serverId, int channel)
{
    if (!rule)
        return nullptr;
    for (const auto& camera : rule->cameras) {
        if (camera->nServerId == serverId && camera->nChannel == channel)
            return camera.get();
    }
    return nullptr;
}

bool ServerLinked(const DECODER_ALARM_LINK* rule, int serverId)
{
    return rule && std::any_of(rule->cameras.begin(), rule->cameras.end(),
                               [&](const auto& camera) { return camera->nServerId == serverId; });
}

// The camera's kinds, folder and inputs whose bits pass the filter.
void AddCameraItems(ALARM_LINK_NODE& cameraNode, const CTermCamera& camera, const std::function<bool(int)>& wanted)
{
    for (const KIND& kind : kKinds) {
        if (wanted(kind.bit))
            cameraNode.Add(ALARM_LINK_NODE::kKind, GetLangString(kind.text), kind.bit);
    }
    ALARM_LINK_NODE* folder = nullptr;
    for (int input = 0; input < kInputs; ++input) {
        if (!wanted(InputBit(input)))
            continue;
        if (!folder)
            folder = cameraNode.Add(ALARM_LINK_NODE::kKind, GetLangString(kFolderText), Value(&camera), true);
        folder->Add(ALARM_LINK_NODE::kInput, camera.m_pServer->m_strInputName[input], InputBit(input));
    }
}

void FillServer(ALARM_LINK_NODE& left, ALARM_LINK_NODE* right, const CTermServer& server,
                const DECODER_ALARM_LINK* rule)
{
    const bool linked = ServerLinked(rule, server.m_nId);
    ALARM_LINK_NODE* leftServer = left.Add(ALARM_LINK_NODE::kServer, server.m_strName, Value(&server));
    ALARM_LINK_NODE* rightServer = right ? right->Add(ALARM_LINK_NODE::kServer, server.m_strName, Value(&server)) : nullptr;
    for (const auto& camera : server.m_listCameras) {
        if (camera->m_bDisabled)
            continue;
        const DECODER_ALARM_LINK_CAMERA* entry = EntryOf(rule, server.m_nId, camera->m_nChannel);
        const int mask = entry ? entry->nAlarmMask : 0;
        if (!linked || (mask & ALARM_LINK_FORM::kAllBits) != ALARM_LINK_FORM::kAllBits) {
            ALARM_LINK_NODE* item = leftServer->Add(ALARM_LINK_NODE::kCamera, camera->m_strName, Value(camera.get()));
            AddCameraItems(*item, *camera, [mask](int bit) { return !(mask & bit); });
        }
        if (rightServer && mask) {
            ALARM_LINK_NODE* item = rightServer->Add(ALARM_LINK_NODE::kCamera, camera->m_strName, Value(camera.get()));
            AddCameraItems(*item, *camera, [mask](int bit) { return (mask & bit) != 0; });
        }
    }
}

void FillGroup(ALARM_LINK_NODE& left, ALARM_LINK_NODE& right, const CTermData& group, const DECODER_ALARM_LINK* rule)
{
    ALARM_LINK_NODE* leftGroup = left.Add(ALARM_LINK_NODE::kGroup, group.m_strName, Value(&group));
    ALARM_LINK_NODE* rightGroup = right.Add(ALARM_LINK_NODE::kGroup, group.m_strName, Value(&group));
    for (const auto& sub : group.m_listGroups)
        FillGroup(*leftGroup, *rightGroup, *sub, rule);
    for (const auto& server : group.m_listServers)
        FillServer(*leftGroup, ServerLinked(rule, server->m_nId) ? rightGroup : nullptr, *server, rule);
}

ALARM_LINK_NODE* FindChild(ALARM_LINK_NODE& parent, intptr_t value, bool folder)
{
    for (const auto& child : parent.children) {
        if (child->value == value && child->folder == folder)
            return child.get();
    }
    return nullptr;
}

// The target's item matching the source's ancestor chain, made where missing
// (groups are only looked up).
ALARM_LINK_NODE* Counterpart(const ALARM_LINK_NODE& source, ALARM_LINK_NODE& target)
{
    if (source.level == ALARM_LINK_NODE::kRoot)
        return &target;
    ALARM_LINK_NODE* parent = Counterpart(*source.parent, target);
    if (!parent)
        return nullptr;
    if (ALARM_LINK_NODE* found = FindChild(*parent, source.value, source.folder))
        return found;
    if (source.level == ALARM_LINK_NODE::kGroup)
        return nullptr;
    return parent->Add(source.level, source.text, source.value, source.folder);
}

// Ticked items in the visiting order (the item, its following siblings,
// then their children).
void CollectTicked(ALARM_LINK_NODE& node, std::vector<ALARM_LINK_NODE*>& ticked)
{
    for (const auto& child : node.children) {
        if (child->checked)
            ticked.push_back(child.get());
    }
    for (const auto& child : node.children)
        CollectTicked(*child, ticked);
}

// Copies every ticked item with its subtree's ticked items to the other tree.
void CopyTicked(ALARM_LINK_NODE& from, ALARM_LINK_NODE& to)
{
    std::vector<ALARM_LINK_NODE*> ticked;
    CollectTicked(from, ticked);
    for (ALARM_LINK_NODE* node : ticked)
        Counterpart(*node, to);
}

// Ticked items at the level or deeper go (with their subtrees); other
// ticked items are unticked.
void DeleteTicked(ALARM_LINK_NODE& node, int deleteLevel)
{
    auto& children = node.children;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](const auto& child) { return child->checked && child->level >= deleteLevel; }),
                   children.end());
    node.checked = false;
    for (const auto& child : children)
        DeleteTicked(*child, deleteLevel);
}

void Untick(ALARM_LINK_NODE& node)
{
    node.checked = false;
    for (const auto& child : node.children)
        Untick(*child);
}

void CollectCameras(const ALARM_LINK_NODE& node, DECODER_ALARM_LINK& rule)
{
    if (node.level == ALARM_LINK_NODE::kCamera) {
        const auto* camera = reinterpret_cast<const CTermCamera*>(node.value);
        auto entry = std::make_unique<DECODER_ALARM_LINK_CAMERA>();
        entry->nServerId = camera->m_pServer ? camera->m_pServer->m_nId : 0;
        entry->nChannel = camera->m_nChannel;
        std::function<void(const ALARM_LINK_NODE&)> orBits = [&](const ALARM_LINK_NODE& item) {
            for (const auto& child : item.children) {
                if (!child->folder)
                    entry->nAlarmMask |= int(child->value);
                orBits(*child);
            }
        };
        orBits(node);
        rule.cameras.push_back(std::move(entry));
        return;
    }
    for (const auto& child : node.children)
        CollectCameras(*child, rule);
}

bool SameTarget(const DECODER_ALARM_LINK& a, const DECODER_ALARM_LINK& b)
{
    return a.strMac == b.strMac && a.nOutput == b.nOutput && a.nPane == b.nPane;
}

} // namespace

ALARM_LINK_NODE* ALARM_LINK_NODE::Add(int itemLevel, const QString& itemText, intptr_t itemValue, bool isFolder)
{
    auto node = std::make_unique<ALARM_LINK_NODE>();
    node->level = itemLevel;
    node->text = itemText;
    node->value = itemValue;
    node->folder = isFolder;
    node->parent = this;
    return children.emplace_back(std::move(node)).get();
}

void ALARM_LINK_FORM::Load(const CRecGroup& tree, const CDeCoderGroup& group, const DECODER_ALARM_LINK& edited)
{
    existing = nullptr;
    for (const auto& rule : group.m_vecAlarmLinks) {
        if (SameTarget(*rule, edited)) {
            existing = rule.get();
            break;
        }
    }
    enlarge = existing ? existing->bEnlarge : 0;
    left = ALARM_LINK_NODE();
    right = ALARM_LINK_NODE();
    left.text = right.text = tree.m_strName;
    for (const auto& top : tree.m_listGroups)
        FillGroup(left, right, *top, existing);
}

void ALARM_LINK_FORM::SetCheck(ALARM_LINK_NODE& node, bool checked)
{
    std::function<void(ALARM_LINK_NODE&)> down = [&](ALARM_LINK_NODE& item) {
        item.checked = checked;
        for (const auto& child : item.children)
            down(*child);
    };
    down(node);
    for (ALARM_LINK_NODE* up = node.parent; up; up = up->parent) {
        if (up->checked)
            up->checked = checked;
    }
}

void ALARM_LINK_FORM::AddTicked()
{
    CopyTicked(left, right);
    DeleteTicked(left, ALARM_LINK_NODE::kCamera);
    Untick(right);
}

void ALARM_LINK_FORM::RemoveTicked()
{
    CopyTicked(right, left);
    DeleteTicked(right, ALARM_LINK_NODE::kServer);
    Untick(left);
}

std::unique_ptr<DECODER_ALARM_LINK> ALARM_LINK_FORM::BuildRule(const DECODER_ALARM_LINK& edited) const
{
    auto rule = std::make_unique<DECODER_ALARM_LINK>();
    rule->nOutput = edited.nOutput;
    rule->nPane = edited.nPane;
    rule->strMac = edited.strMac;
    rule->bEnlarge = enlarge;
    CollectCameras(right, *rule);
    return rule;
}

void ALARM_LINK_FORM::Apply(CDeCoderGroup& group, const DECODER_ALARM_LINK& edited) const
{
    auto& rules = group.m_vecAlarmLinks;
    const auto found = std::find_if(rules.begin(), rules.end(), [&](const auto& rule) { return SameTarget(*rule, edited); });
    std::unique_ptr<DECODER_ALARM_LINK> built = BuildRule(edited);
    if (found != rules.end())
        rules.erase(found);
    rules.push_back(std::move(built));
}
