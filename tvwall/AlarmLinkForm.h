#pragma once

#include "tvwall/DecoderAlarmLink.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CDeCoderGroup;
class CRecGroup;

// One item of the alarm-link editor's trees: its level (0 root, 1 group,
// 2 server, 3 camera, 4 alarm kind or the input folder, 5 input), text and
// value (the group, server or camera for levels 1-3, the camera for the
// folder, the alarm bit for kinds and inputs), and its check box.
struct ALARM_LINK_NODE {
    enum Level { kRoot = 0, kGroup = 1, kServer = 2, kCamera = 3, kKind = 4, kInput = 5 };

    int level = kRoot;
    QString text;
    intptr_t value = 0;
    bool folder = false; // the inputs' folder at level 4
    bool checked = false;
    ALARM_LINK_NODE* parent = nullptr;
    std::vector<std::unique_ptr<ALARM_LINK_NODE>> children;

    ALARM_LINK_NODE* Add(int level, const QString& text, intptr_t value, bool folder = false);
};

// The alarm-link editor's state: the cameras and kinds not linked (left)
// and linked (right) for one pane of one decoder output, and the rules for
// ticking, moving between the trees and storing the rule. No widgets.
struct ALARM_LINK_FORM {
    static constexpr int kAllBits = 0x7FFFF;
    static constexpr int kInputBits = 0x7FFF8;

    ALARM_LINK_NODE left;
    ALARM_LINK_NODE right;
    int enlarge = 0;
    // The rule of the group being edited, or null.
    const DECODER_ALARM_LINK* existing = nullptr;

    // Fills both trees from the device tree and the group's rule for the
    // edited output and pane (MAC text compared exactly).
    void Load(const CRecGroup& tree, const CDeCoderGroup& group, const DECODER_ALARM_LINK& edited);
    // A check box clicked: the item and its descendants take the state;
    // ticked ancestors take it too.
    static void SetCheck(ALARM_LINK_NODE& node, bool checked);
    // Add (left to right) and remove (right to left) the ticked items.
    void AddTicked();
    void RemoveTicked();
    // The rule the right tree describes: a camera per camera item, its mask
    // the OR of the kinds and inputs below it.
    std::unique_ptr<DECODER_ALARM_LINK> BuildRule(const DECODER_ALARM_LINK& edited) const;
    // OK: the group's existing rule goes, the built one is appended.
    void Apply(CDeCoderGroup& group, const DECODER_ALARM_LINK& edited) const;
};
