#pragma once

#include <QByteArray>

// Reading a GSM modem's answers. An answer is searched as text; a centre
// number must be a quoted "+" followed by 1-39 digits.
namespace ModemReply {

bool HasOk(const QByteArray& answer);
bool HasError(const QByteArray& answer);
// The echo of the send command ("AT+CMGS=" or "at+cmgs=").
bool HasSendEcho(const QByteArray& answer);
// The digits after the first "\"+" up to the next quote; false when the
// quote is missing (a cut answer) or anything but 1-39 digits stands there.
bool CentreNumber(const QByteArray& answer, QByteArray& digits);

} // namespace ModemReply
