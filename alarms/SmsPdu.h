#pragma once

#include <QByteArray>
#include <QString>

// An SMS-SUBMIT PDU in hexadecimal text: service-centre part, first octet 11
// (relative validity period), reference 00, an international destination,
// protocol 00, UCS-2 coding 08, validity 00, then the text as
// big-endian UTF-16 units.
class CSmsPdu {
public:
    // A number as semi-octets: "F" appended to an odd count, "86" put in
    // front unless it begins with it, each pair of digits swapped.
    static QByteArray SemiOctets(const QByteArray& digits);
    // "%02X" octet count, "91", then the semi-octets of the centre number.
    static QByteArray ServiceCentre(const QByteArray& centre);
    // "%02X" digit count, "91", then the semi-octets of the destination. A
    // leading "+" marks a number that is international as it stands; any
    // other gets "86" as SemiOctets does. The count is that of the digits
    // written, so the modem neither cuts the last digit nor reads the next
    // octet as one (11-digit mobile numbers: 0D).
    static QByteArray Destination(const QByteArray& phone);
    // The user data length: 2 x units as "%X", with a "0" in front when that
    // has an odd number of digits.
    static QByteArray UserDataLength(int units);

    // Builds the PDU (without Ctrl-Z and CR). False when a number holds
    // anything but digits or the text has a character that UCS-2 cannot
    // carry (outside the 16-bit range).
    bool Build(const QString& text, const QByteArray& centre, const QByteArray& phone);

    const QByteArray& Hex() const { return m_hex; }
    // Octets after the service-centre part: the AT+CMGS length.
    int SubmitOctets() const { return m_submitOctets; }

private:
    QByteArray m_hex;
    int m_submitOctets = 0;
};
