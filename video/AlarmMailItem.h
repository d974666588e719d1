#pragma once

#include <QString>

// An alarm e-mail for the e-mail thread (WM_MAIL_SEND): the text is subject
// and body, the attachment a picture path or empty.
struct ALARM_MAIL_ITEM {
    QString text = QStringLiteral("");
    QString attachment = QStringLiteral("");
};
