#include "alarms/SmsPdu.h"

#include <algorithm>

namespace {

bool AllDigits(const QByteArray& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool FitsUcs2(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

QByteArray CSmsPdu::SemiOctets(const QByteArray& digits) {
    QByteArray number = digits;
    if (number.size() % 2 != 0)
        number += 'F';
    if (!number.startsWith("86"))
        number.prepend("86");
    for (qsizetype i = 0; i + 1 < number.size(); i += 2)
        std::swap(number[i], number[i + 1]);
    return number;
}

QByteArray CSmsPdu::ServiceCentre(const QByteArray& centre) {
    const QByteArray octets = SemiOctets(centre);
    return QByteArray::number((octets.size() + 2) / 2, 16).toUpper().rightJustified(2, '0') + "91" + octets;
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
    if (!AllDigits(centre) || !AllDigits(phone) || !FitsUcs2(text))
        return false;
    const QByteArray serviceCentre = ServiceCentre(centre);
    QByteArray units;
    units.reserve(text.size() * 2);
    for (const QChar c : text) {
        units += static_cast<char>(c.unicode() >> 8);
        units += static_cast<char>(c.unicode() & 0xFF);
    }
    m_hex = serviceCentre + "11000D91" + SemiOctets(phone) + "000800" + UserDataLength(int(text.size())) +
            units.toHex().toUpper();
    m_submitOctets = int(m_hex.size() - serviceCentre.size()) / 2;
    return true;
}
