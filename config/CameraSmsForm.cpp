/*
 * Works out what the SMS page shows for one camera and writes the page's choices to many. Show and
 * StoredText read a camera, Targets decides which cameras an apply reaches, and ApplyText and
 * ApplyAlarm write to all of them under one hold of the tree lock. Both applies return a text
 * number when they refuse and nullopt on success.
 */
#include "config/CameraSmsForm.h"

#include "alarms/SmspduUser.h"
#include "common/Lang.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"

#include <algorithm>
#include <mutex>

namespace {

// The text field of each kind bit.
QString CTermCamera::*TextField(int kindBit) {
    switch (kindBit) {
    case CameraSmsForm::kLossBit: return &CTermCamera::m_strLossSms;
    case CameraSmsForm::kMotionBit: return &CTermCamera::m_strMotionSms;
    case CameraSmsForm::kCoverBit: return &CTermCamera::m_strCoverSms;
    case CameraSmsForm::kInputBit: return &CTermCamera::m_strInputSms;
    default: return nullptr;
    }
}
constexpr int kKindBits[] = {CameraSmsForm::kLossBit, CameraSmsForm::kMotionBit, CameraSmsForm::kCoverBit,
                             CameraSmsForm::kInputBit};
} // namespace

CameraSmsForm::SHOWN CameraSmsForm::Show(const CTermCamera& camera, const CSmspduUser& book) {
    SHOWN shown;
    shown.checks = {camera.m_bSms != 0, camera.m_bLossSms != 0, camera.m_bMotionSms != 0, camera.m_bCoverSms != 0,
                    camera.m_bInputSms != 0};
    // Recipients are matched by id while the loop runs over the book, so an id that the book lacks
    // appears in neither list.
    const std::vector<int32_t>& named = camera.m_vecSmsUsers;
    for (const SMS_PHONE_USER& user : book.Users()) {
        const bool recipient = std::find(named.begin(), named.end(), user.id) != named.end();
        (recipient ? shown.recipients : shown.names).push_back(user);
    }
    return shown;
}

// Token bits are a separate set from the alarm kind bits although the values overlap: 8 is
// kKindBit here but kInputBit in ApplyText. Bits 6 (server and channel) give "#2#3", text 852,
// then text 856.
QString CameraSmsForm::MakeTemplate(int tokenBits) {
    QString text;
    if (tokenBits & kReceiverBit)
        text += QStringLiteral("#1:");
    if (tokenBits & kServerBit)
        text += QStringLiteral("#2");
    if (tokenBits & kChannelBit)
        text += QStringLiteral("#3");
    if (tokenBits & kTimeBit)
        text += FormatLangString(kAtTimeText, QStringLiteral("#5"));
    text += GetLangString(kOccurredText);
    if (tokenBits & kKindBit)
        text += QStringLiteral("#4");
    return text + GetLangString(kAlarmText);
}

QString CameraSmsForm::StoredText(const CTermCamera& camera, int kindBit) {
    QString CTermCamera::*field = TextField(kindBit);
    return field ? camera.*field : QString();
}

std::vector<CTermCamera*> CameraSmsForm::Targets(const std::vector<CTermCamera*>& ticked, CTermCamera* current) {
    // Ticked cameras replace the current one rather than join it. With none ticked and no current
    // camera the result is empty, which both applies refuse.
    if (!ticked.empty())
        return ticked;
    return current ? std::vector<CTermCamera*>{current} : std::vector<CTermCamera*>{};
}

std::optional<unsigned> CameraSmsForm::ApplyText(const std::vector<CTermCamera*>& targets, const QString& text,
                                                 int kindBits) {
    if (targets.empty())
        return kNoCameraText;
    // Bits outside the four kinds do not count: 16 alone is refused, while 5 sets the loss and
    // cover texts.
    if (!(kindBits & (kLossBit | kMotionBit | kCoverBit | kInputBit)))
        return kNoKindText;
    std::lock_guard lock(CRecGroup::TreeLock());
    for (CTermCamera* camera : targets) {
        // Going through kKindBits means TextField gets known bits only, so it cannot return null
        // here.
        for (int bit : kKindBits) {
            if (kindBits & bit)
                camera->*TextField(bit) = text;
        }
    }
    return std::nullopt;
}

std::optional<unsigned> CameraSmsForm::ApplyAlarm(const std::vector<CTermCamera*>& targets,
                                                  const CAMERA_SMS_CHECKS& checks,
                                                  const std::vector<int32_t>& recipients) {
    if (targets.empty())
        return kNoCameraText;
    std::lock_guard lock(CRecGroup::TreeLock());
    for (CTermCamera* camera : targets) {
        // The list is replaced, not merged, so an id left out of recipients is dropped from every
        // target.
        camera->m_vecSmsUsers = recipients;
        camera->m_bLossSms = checks.loss;
        camera->m_bMotionSms = checks.motion;
        camera->m_bCoverSms = checks.cover;
        camera->m_bInputSms = checks.input;
        camera->m_bSms = checks.enabled;
    }
    return std::nullopt;
}

int32_t CameraSmsForm::LargestNamedId(const CRecGroup* tree) {
    int32_t largest = 0;
    if (!tree)
        return largest;
    std::lock_guard lock(CRecGroup::TreeLock());
    tree->WalkCameras(CTermData::WalkOrder::ServersFirst, [&largest](CTermCamera& camera) {
        for (int32_t id : camera.m_vecSmsUsers)
            largest = std::max(largest, id);
        return false;
    });
    return largest;
}
