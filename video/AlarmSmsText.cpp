/*
 * Builds the text in two stages: Kinds joins one template per set bit with its "#4" filled in,
 * then ReplaceFields fills the other fields in one scan of the joined text. CopyOut is separate
 * and fits a text into a caller's limited room.
 */
#include "video/AlarmSmsText.h"

#include "video/ChannelEventSettings.h"
#include "model/SmsPhoneUser.h"

#include "common/Lang.h"

namespace {
constexpr unsigned kMotionName = 571;
constexpr unsigned kLossName = 572;
constexpr unsigned kCoverName = 573;
constexpr unsigned kFirstInputName = 555;

QString KindPart(const QString& smsTemplate, unsigned nameId) {
    QString part = smsTemplate;
    return part.replace(QLatin1String("#4"), GetLangString(nameId));
}

QString Kinds(int bits, const ChannelEventSettings& s) {
    QString text;
    if (bits & 1)
        text += KindPart(s.motionSmsText, kMotionName);
    if (bits & 2)
        text += KindPart(s.lossSmsText, kLossName);
    if (bits & 4)
        text += KindPart(s.coverSmsText, kCoverName);
    for (int i = 0; i < ChannelEventSettings::kInputs; ++i) {
        // All inputs share one template and differ by name: input 2 tests 0x200 and takes text
        // 557.
        if (bits & (0x80 << i))
            text += KindPart(s.inputSmsText, kFirstInputName + static_cast<unsigned>(i));
    }
    return text;
}

// One pass, so that a value never has its own "#n" replaced.
QString ReplaceFields(const QString& text, const QString (&values)[6]) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // After the last character next is a null QChar, whose digit value is -1, so a trailing
        // "#" is copied as it stands.
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        const int field = next.digitValue();
        if (text[i] == QLatin1Char('#') && (field == 1 || field == 2 || field == 3 || field == 5)) {
            result += values[field];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}
} // namespace

QString AlarmSmsText::Build(int smsBits, const SYSTEMTIME& t, const ChannelEventSettings& s,
                            const SMS_PHONE_USER& user) {
    const QString kinds = Kinds(smsBits, s);
    if (kinds.isEmpty())
        return kinds;
    const QString time = QString::asprintf("%d-%d-%d %d:%d:%d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                                           t.wSecond);
    // Indexed by the digit after "#"; entries 0 and 4 only fill the gaps, as ReplaceFields does
    // not look them up.
    const QString values[6] = {QString(), SmsPhoneUser::Name(user), s.serverName, s.cameraName, QString(), time};
    return ReplaceFields(kinds, values);
}

bool AlarmSmsText::CopyOut(const QString& text, QString* out, int* size) {
    const int room = *size;
    *size = static_cast<int>(text.size());
    // Strictly shorter, because the room includes the end: 10 characters need room 11. With room
    // 10 the first 9 are copied and size still becomes 10.
    if (text.size() < room) {
        *out = text;
        return true;
    }
    *out = room > 0 ? text.left(room - 1) : QString();
    return false;
}
