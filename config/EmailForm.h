#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>

class CSysParam;

// The e-mail page without its window: the alarm mail account and the test
// mail sent with the values as typed. Subject and addresses may not hold a
// line break (it would start a header of its own). The password goes to
// the server only while "server needs password" is ticked, and only over
// TLS unless plain login to a server on this machine is allowed (as for the
// alarm mails).
struct EmailForm {
    enum : int {
        kEnableGroup = 1277, kServerEdit = 1087, kPortEdit = 1276, kUserEdit = 1075, kNeedPasswordCheck = 1042,
        kPasswordEdit = 1076, kToEdit = 1279, kCcEdit = 1291, kSubjectEdit = 1283, kIntervalEdit = 1284,
        kTestButton = 1321,
    };
    enum : unsigned { kSentText = 521, kBadSettingsText = 522, kTestBodyText = 523, kBadAddressText = 528,
                      kConnectFailedText = 474 };
    static constexpr int kMaxAccount = 39;

    static EmailForm Load(const CSysParam& params);

    std::optional<FIELD_ERROR> Check() const;
    std::optional<FIELD_ERROR> ApplyTo(CSysParam& params) const;

    struct TEST_RESULT {
        bool sent = false;
        QString text;
        // The server text was refused before any connection (text 528):
        // the page empties its server edit.
        bool badServer = false;
    };
    // Sends the test mail; title is the main window's title for the body.
    TEST_RESULT SendTestMail(const QString& title, int timeoutMs = 30000) const;

    bool enabled = false;
    bool plainLoginOnSameMachine = false; // not on the page: DefaultParam.ini's MAILPLAINLOCAL
    QString strServer;
    QString strPort;
    QString strUser;
    bool needPassword = true;
    QString strPassword;
    QString strTo;
    QString strCc;
    QString strSubject;
    QString strInterval;
};
