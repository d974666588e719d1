#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

// The SMS-submit PDU of a short text for an international number in the
// form the modem takes it: the centre's address, first octet 11, reference
// 00, the destination, protocol 00, UCS-2, validity 00, length and text.
inline QByteArray SemiOctets(QByteArray digits) {
    if (digits.size() % 2)
        digits += 'F';
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        std::swap(digits[i], digits[i + 1]);
    return digits;
}
inline QByteArray ExpectedPdu(const QByteArray& centre, const QByteArray& phone, const QString& text) {
    QByteArray ucs2;
    for (const QChar c : text)
        ucs2 += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    const QByteArray centreOctets = "91" + SemiOctets(centre);
    return QByteArray::number(centreOctets.size() / 2, 16).rightJustified(2, '0').toUpper() + centreOctets + "1100" +
           QByteArray::number(phone.size(), 16).rightJustified(2, '0').toUpper() + "91" + SemiOctets(phone) +
           "000800" + QByteArray::number(ucs2.size() / 4 * 2, 16).rightJustified(2, '0').toUpper() + ucs2;
}

