#pragma once

#include <QString>

// One alarm to mail, posted by a channel to the e-mail thread (WM_MAIL_SEND,
// 1340), which owns and frees it: the text is the mail's subject and body
// ("camera full name, alarm text"), the attachment a picture path or empty.
struct ALARM_MAIL_ITEM {
    QString text = QStringLiteral("");
    QString attachment = QStringLiteral("");
};
