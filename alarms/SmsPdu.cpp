/*
 * Turns a text and two phone numbers into the hexadecimal strings a GSM modem takes for sending
 * SMS. Build checks both numbers and the text first, then writes the service-centre and
 * destination fields once and puts them in front of each part's own length and user data. Numbers
 * travel as swapped digit pairs, the text as two octets per unit.
 */
#include "alarms/SmsPdu.h"

#include <algorithm>

namespace {

constexpr qsizetype kNationalMobileDigits = 11;

bool AllDigits(const QByteArray& text) {
    // The empty check is needed because all_of is true for an empty range; with it, a missing
    // number makes Build fail.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool FitsUcs2(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

QByteArray OctetHex(qsizetype value) {
    return QByteArray::number(value, 16).toUpper().rightJustified(2, '0');
}

// "F" appended to an odd count, then the digits of each pair swapped.
QByteArray Swapped(QByteArray digits) {
    if (digits.size() % 2 != 0)
        digits += 'F';
    // The filler ends up before the last digit: "86138F" becomes "6831F8".
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        std::swap(digits[i], digits[i + 1]);
    return digits;
}

bool IsInternational(const QByteArray& number) {
    return number.startsWith('+');
}

// The digits of a number as given, without a leading "+".
QByteArray GivenDigits(const QByteArray& number) {
    return IsInternational(number) ? number.mid(1) : number;
}

// The digits written: after a "+" as they stand, else with the country code.
QByteArray DestinationDigits(const QByteArray& phone) {
    if (IsInternational(phone))
        return GivenDigits(phone);
    return phone.startsWith("86") ? phone : "86" + phone;
}

QByteArray Ucs2Hex(QStringView text) {
    QByteArray units;
    units.reserve(text.size() * 2);
    for (const QChar c : text) {
        units += static_cast<char>(c.unicode() >> 8);
        units += static_cast<char>(c.unicode() & 0xFF);
    }
    return units.toHex().toUpper();
}

} // namespace

QByteArray CSmsPdu::ServiceCentre(const QByteArray& centre) {
    QByteArray digits = GivenDigits(centre);
    bool international = IsInternational(centre);
    if (!international && digits.size() == kNationalMobileDigits) {
        digits.prepend("86");
        international = true;
    }
    const QByteArray octets = Swapped(digits);
    // The count covers the type octet and the digit pairs: 11 digits become 13 with the prefix, 14
    // characters with the filler, and (14 + 2) / 2 gives 08.
    return OctetHex((octets.size() + 2) / 2) + (international ? "91" : "81") + octets;
}

QByteArray CSmsPdu::Destination(const QByteArray& phone) {
    const QByteArray digits = DestinationDigits(phone);
    return OctetHex(digits.size()) + "91" + Swapped(digits);
}

bool CSmsPdu::Build(const QString& text, const QByteArray& centre, const QByteArray& phone, uint8_t reference) {
    m_parts.clear();
    if (!AllDigits(GivenDigits(centre)) || !AllDigits(GivenDigits(phone)) || !FitsUcs2(text))
        return false;
    const QByteArray serviceCentre = ServiceCentre(centre);
    const QByteArray destination = Destination(phone);
    const auto addPart = [&](const char* firstOctet, const QByteArray& userData) {
        const QByteArray submit = firstOctet + QByteArray("00") + destination + "000800" +
                                  OctetHex(userData.size() / 2) + userData;
        m_parts.push_back({serviceCentre + submit, int(submit.size() / 2)});
    };
    if (text.size() <= kSingleUnits) {
        addPart("11", Ucs2Hex(text));
        return true;
    }
    const qsizetype units = std::min<qsizetype>(text.size(), qsizetype(kPartUnits) * kMaxParts);
    // Rounded up: 140 units give (140 + 66) / 67 = 3 parts of 67, 67 and 6 units.
    const qsizetype count = (units + kPartUnits - 1) / kPartUnits;
    for (qsizetype n = 0; n < count; ++n) {
        const QStringView slice = QStringView(text).mid(n * kPartUnits, std::min<qsizetype>(kPartUnits, units - n * kPartUnits));
        // Six octets of header plus 67 units of two octets make 140, the same user data size as a
        // single text of 70 units.
        const QByteArray header = "050003" + OctetHex(reference) + OctetHex(count) + OctetHex(n + 1);
        addPart("51", header + Ucs2Hex(slice));
    }
    return true;
}
