#pragma once

#include <QString>

// One alarm to mail, posted by a channel to the e-mail sender (WM_MAIL_SEND,
// 1340), which owns and frees it.
struct ALARM_MAIL_ITEM {
    QString strText;       // "camera full name, alarm text": the mail's body
    QString strAttachment; // snapshot path, empty when none
};
