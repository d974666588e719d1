#pragma once

#include "model/SmsPhoneUser.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class CRecGroup;
class CSmspduUser;
class CTermCamera;

// The SMS switches of a camera as the alarm page shows them.
struct CAMERA_SMS_CHECKS {
    bool enabled = false;
    bool loss = false;
    bool motion = false;
    bool cover = false;
    bool input = false;
};

// The per-camera SMS alarm page without its window: what a camera shows,
// the message template, and the two applies over the ticked cameras (or the
// current camera when none is ticked). Camera fields change under the tree
// lock, which the alarm road takes to read them.
namespace CameraSmsForm {

enum : int {
    kDeviceTree = 1570, kNameList = 1572, kRecipientList = 1573, kEnableCheck = 1042, kLossCheck = 1116,
    kMotionCheck = 1043, kInputCheck = 1555, kCoverCheck = 1046, kTextEdit = 1087, kLossType = 1117,
    kMotionType = 1068, kCoverType = 1084, kInputType = 1301, kReceiverToken = 1565, kServerToken = 1566,
    kChannelToken = 1568, kKindToken = 1567, kTimeToken = 1569, kApplyButton = 1, kAddButton = 1575,
    kRemoveButton = 1576, kMakeTemplateButton = 1557, kApplyTextButton = 1577,
};
enum : unsigned { kOccurredText = 852, kNoCameraText = 853, kAppliedText = 854, kNoKindText = 855,
                  kAlarmText = 856, kAtTimeText = 857, kSaveFailedText = 635 };

// Alarm kinds as bits.
enum : int { kLossBit = 1, kMotionBit = 2, kCoverBit = 4, kInputBit = 8 };
// Template tokens as bits.
enum : int { kReceiverBit = 1, kServerBit = 2, kChannelBit = 4, kKindBit = 8, kTimeBit = 16 };

struct SHOWN {
    CAMERA_SMS_CHECKS checks;
    std::vector<SMS_PHONE_USER> recipients; // in the book's order
    std::vector<SMS_PHONE_USER> names;      // the book's other entries
};
SHOWN Show(const CTermCamera& camera, const CSmspduUser& book);

// "#1:", "#2", "#3", text 857 with "#5", text 852, "#4", text 856, each
// part present when its token is ticked (852 and 856 always).
QString MakeTemplate(int tokenBits);
// The camera's text for one kind bit.
QString StoredText(const CTermCamera& camera, int kindBit);

// The cameras an apply acts on: the ticked ones, else the current one.
std::vector<CTermCamera*> Targets(const std::vector<CTermCamera*>& ticked, CTermCamera* current);
// Sets the text of each kind in kindBits; the error text when no camera or
// no kind is given (nothing changed).
std::optional<unsigned> ApplyText(const std::vector<CTermCamera*>& targets, const QString& text, int kindBits);
// Sets the switches and replaces the recipients; text 853 without a camera.
std::optional<unsigned> ApplyAlarm(const std::vector<CTermCamera*>& targets, const CAMERA_SMS_CHECKS& checks,
                                   const std::vector<int32_t>& recipients);
// The largest phone-book id any camera of the tree names (0 for none), so
// that a new receiver never inherits a deleted one's alarms.
int32_t LargestNamedId(const CRecGroup* tree);

} // namespace CameraSmsForm
