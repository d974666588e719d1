#include "alarms/ModemReply.h"

#include <algorithm>

namespace ModemReply {

namespace {

constexpr qsizetype kMaxCentreDigits = 39;

bool HasEither(const QByteArray& answer, const char* upper, const char* lower) {
    return answer.contains(upper) || answer.contains(lower);
}

} // namespace

bool HasOk(const QByteArray& answer) {
    return HasEither(answer, "OK", "ok");
}

bool HasError(const QByteArray& answer) {
    return HasEither(answer, "ERROR", "error");
}

bool HasSendEcho(const QByteArray& answer) {
    return HasEither(answer, "AT+CMGS=", "at+cmgs=");
}

bool CentreNumber(const QByteArray& answer, QByteArray& digits) {
    const qsizetype start = answer.indexOf("\"+");
    if (start < 0)
        return false;
    const qsizetype end = answer.indexOf('"', start + 2);
    if (end < 0)
        return false;
    const QByteArray number = answer.mid(start + 2, end - start - 2);
    if (number.isEmpty() || number.size() > kMaxCentreDigits ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    digits = number;
    return true;
}

} // namespace ModemReply
