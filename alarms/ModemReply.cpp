/*
 * Searches modem answers for result words, the send prompt and a quoted number, keeping no state
 * between calls.
 */
#include "alarms/ModemReply.h"

#include <algorithm>

namespace ModemReply {

namespace {

constexpr qsizetype kMaxCentreDigits = 39;

// Matches the all-upper or all-lower spelling anywhere in the answer; a mixed "Ok" does not count.
bool HasEither(const QByteArray& answer, const char* upper, const char* lower) {
    return answer.contains(upper) || answer.contains(lower);
}

bool IsDigits(const QByteArray& text) {
    return !text.isEmpty() && text.size() <= kMaxCentreDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool HasOk(const QByteArray& answer) {
    return HasEither(answer, "OK", "ok");
}

bool HasError(const QByteArray& answer) {
    return HasEither(answer, "ERROR", "error");
}

bool HasPrompt(const QByteArray& answer) {
    return answer.contains("> ");
}

bool CentreNumber(const QByteArray& answer, QByteArray& number) {
    const qsizetype start = answer.indexOf('"');
    if (start < 0)
        return false;
    const qsizetype end = answer.indexOf('"', start + 1);
    if (end < 0)
        return false;
    const QByteArray quoted = answer.mid(start + 1, end - start - 1);
    const bool plus = quoted.startsWith('+');
    if (!IsDigits(plus ? quoted.mid(1) : quoted))
        return false;
    const bool typeInternational = answer.mid(end + 1).startsWith(",145");
    // With "4912345",145 the number becomes +4912345; with type 129 it stays 4912345, and a
    // leading + is kept as it is. number is written only on success.
    number = plus || !typeInternational ? quoted : '+' + quoted;
    return true;
}

} // namespace ModemReply
