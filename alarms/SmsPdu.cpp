#include "alarms/SmsPdu.h"

#include <algorithm>

namespace {

bool AllDigits(const QByteArray& text) {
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
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        std::swap(digits[i], digits[i + 1]);
    return digits;
}

QByteArray WithCountryCode(const QByteArray& digits) {
    return digits.startsWith("86") ? digits : "86" + digits;
}

bool IsInternational(const QByteArray& phone) {
    return phone.startsWith('+');
}

// The digits of a destination as given, without a leading "+".
QByteArray GivenDigits(const QByteArray& phone) {
    return IsInternational(phone) ? phone.mid(1) : phone;
}

// The digits written: after a "+" as they stand, else with the country code.
QByteArray DestinationDigits(const QByteArray& phone) {
    return IsInternational(phone) ? GivenDigits(phone) : WithCountryCode(phone);
}

} // namespace

QByteArray CSmsPdu::SemiOctets(const QByteArray& digits) {
    return Swapped(WithCountryCode(digits));
}

QByteArray CSmsPdu::ServiceCentre(const QByteArray& centre) {
    const QByteArray octets = SemiOctets(centre);
    return OctetHex((octets.size() + 2) / 2) + "91" + octets;
}

QByteArray CSmsPdu::Destination(const QByteArray& phone) {
    const QByteArray digits = DestinationDigits(phone);
    return OctetHex(digits.size()) + "91" + Swapped(digits);
}

QByteArray CSmsPdu::UserDataLength(int units) {
    QByteArray length = QByteArray::number(2 * units, 16).toUpper();
    if (length.size() % 2 != 0)
        length.prepend('0');
    return length;
}

bool CSmsPdu::Build(const QString& text, const QByteArray& centre, const QByteArray& phone) {
    m_hex.clear();
    m_submitOctets = 0;
    if (!AllDigits(centre) || !AllDigits(GivenDigits(phone)) || !FitsUcs2(text))
        return false;
    const QByteArray serviceCentre = ServiceCentre(centre);
    QByteArray units;
    units.reserve(text.size() * 2);
    for (const QChar c : text) {
        units += static_cast<char>(c.unicode() >> 8);
        units += static_cast<char>(c.unicode() & 0xFF);
    }
    m_hex = serviceCentre + "1100" + Destination(phone) + "000800" + UserDataLength(int(text.size())) +
            units.toHex().toUpper();
    m_submitOctets = int(m_hex.size() - serviceCentre.size()) / 2;
    return true;
}
