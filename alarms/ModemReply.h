#pragma once

#include <QByteArray>

// Reading a GSM modem's answers. An answer is searched as text; a centre
// number must be a quoted number of 1-39 digits, with or without a "+".
namespace ModemReply {

bool HasOk(const QByteArray& answer);
bool HasError(const QByteArray& answer);
// The prompt for the PDU after the send command ("> "), whether or not the
// modem echoed the command before it.
bool HasPrompt(const QByteArray& answer);
// The number between the first two quotes, as the modem reports it: with
// its "+", or given one when the type that follows is 145 (international);
// false when the closing quote is missing (a cut answer) or anything but
// 1-39 digits stands there.
bool CentreNumber(const QByteArray& answer, QByteArray& number);

} // namespace ModemReply
