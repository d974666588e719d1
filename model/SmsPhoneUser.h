#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// One receiver of SMS alarms in the phone book; the texts are code-page
// bytes, NUL-terminated.
struct SMS_PHONE_USER {
    int32_t id;
    char name[24];
    char phone[40];
};
static_assert(sizeof(SMS_PHONE_USER) == 68);

namespace SmsPhoneUser {
// A receiver whose texts are cut to their fields on a character boundary.
SMS_PHONE_USER Make(int32_t id, const QByteArray& name, const QByteArray& phone);
// The name (SMS placeholder "#1") and the phone number as texts.
QString Name(const SMS_PHONE_USER& user);
QString Phone(const SMS_PHONE_USER& user);
} // namespace SmsPhoneUser
