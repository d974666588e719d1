/*
 * Moves the mail settings between CSysParam and a set of editable texts, and sends a test mail
 * from those texts. ApplyTo runs Check before its first write, so params is either written in full
 * or left as it was. SendTestMail neither calls Check nor touches CSysParam: it tests what it
 * needs itself, so that values can be tried before they are stored.
 */
#include "config/EmailForm.h"

#include "alarms/SmtpConnection.h"
#include "alarms/SmtpMessage.h"
#include "common/GlobalHelpers.h"
#include "common/Lang.h"
#include "model/SysParam.h"

namespace {
bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}
} // namespace

EmailForm EmailForm::Load(const CSysParam& params)
{
    EmailForm form;
    form.enabled = params.MAILENABLE != 0;
    form.plainLoginOnSameMachine = params.MAILPLAINLOCAL != 0;
    form.strServer = params.MAILSERVER;
    form.strPort = QString::number(params.MAILPORT);
    form.strUser = params.MAILUSER;
    form.needPassword = params.MAILAUTH != 0;
    form.strPassword = params.MAILPASSWORD;
    form.strTo = params.MAILTO;
    form.strCc = params.MAILCC;
    form.strSubject = params.MAILSUBJECT;
    form.strInterval = QString::number(params.MAILINTERVAL);
    return form;
}

std::optional<FIELD_ERROR> EmailForm::Check() const
{
    // The first failing check is the one reported, so the order here decides which control the
    // user is sent to.
    if (auto error = DialogField::CheckInt(strPort, 1, 65535, kPortEdit))
        return error;
    if (auto error = DialogField::CheckLength(strUser, kMaxAccount, kUserEdit))
        return error;
    if (auto error = DialogField::CheckLength(strPassword, kMaxAccount, kPasswordEdit))
        return error;
    // Pairs each text with its control, so that the error names the edit that holds the break.
    // Pointers avoid copying the strings.
    const std::pair<const QString*, int> singleLine[] = {
        {&strServer, kServerEdit}, {&strUser, kUserEdit}, {&strTo, kToEdit}, {&strCc, kCcEdit}, {&strSubject, kSubjectEdit}};
    for (const auto& [text, control] : singleLine)
        if (HasLineBreak(*text))
            return FIELD_ERROR{control, QStringLiteral("不能包含换行符!")};
    return DialogField::CheckInt(strInterval, 1, 60, kIntervalEdit);
}

std::optional<FIELD_ERROR> EmailForm::ApplyTo(CSysParam& params) const
{
    if (auto error = Check())
        return error;
    // From here on nothing can fail. plainLoginOnSameMachine is not written back, because the page
    // has no control for it.
    params.MAILENABLE = enabled;
    params.MAILSERVER = strServer;
    // Check has accepted the text as 1-65535, so ParseInt has a value and it fits 16 bits.
    params.MAILPORT = uint16_t(*DialogField::ParseInt(strPort));
    params.MAILUSER = strUser;
    params.MAILAUTH = needPassword;
    params.MAILPASSWORD = strPassword;
    params.MAILTO = strTo;
    params.MAILCC = strCc;
    params.MAILSUBJECT = strSubject;
    params.MAILINTERVAL = *DialogField::ParseInt(strInterval);
    return std::nullopt;
}

EmailForm::TEST_RESULT EmailForm::SendTestMail(const QString& title, int timeoutMs) const
{
    TEST_RESULT result;
    // The single place that sets badServer; later failures leave the server edit alone.
    if (!CheckIpFormat(strServer)) {
        result.text = GetLangString(kBadAddressText);
        result.badServer = true;
        return result;
    }
    const std::optional<int> port = DialogField::ParseInt(strPort);
    const bool singleLine = !HasLineBreak(strUser) && !HasLineBreak(strTo) && !HasLineBreak(strCc) &&
                            !HasLineBreak(strSubject);
    // The port is tested for a value before it is dereferenced. The upper bound matters for the
    // cast below: 70000 would wrap to 4464 and reach another port.
    if (strTo.isEmpty() || strUser.isEmpty() || !port || *port <= 0 || *port > 65535 || !singleLine) {
        result.text = GetLangString(kBadSettingsText);
        return result;
    }
    CSmtpConnection::Options options;
    options.timeoutMs = timeoutMs;
    CSmtpConnection connection(options);
    connection.AllowPlainLoginOnSameMachine(plainLoginOnSameMachine);
    // Without "needs password" both the name and the password are passed empty. strUser is still
    // required above, because it is the sender's address too.
    const QString user = needPassword ? strUser : QString();
    const QString password = needPassword ? strPassword : QString();
    if (!connection.Connect(strServer, uint16_t(*port), user, password)) {
        // The server's own answer says more than the general text, which is used when there was no
        // answer, for example when nothing could be reached.
        result.text = connection.LastResponse().isEmpty() ? GetLangString(kConnectFailedText) : connection.LastResponse();
        return result;
    }
    CSmtpMessage message;
    message.SetSender(strUser);
    message.AddRecipients(strTo, CSmtpMessage::kTo);
    if (!strCc.isEmpty())
        message.AddRecipients(strCc, CSmtpMessage::kCc);
    message.SetSubject(strSubject);
    message.SetBody(FormatLangString(kTestBodyText, title));
    result.sent = connection.Send(message);
    // Taken before Disconnect, while the last response still belongs to the sending.
    result.text = result.sent ? GetLangString(kSentText) : connection.LastResponse();
    connection.Disconnect();
    return result;
}
