#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// SMS-SUBMIT PDUs in hexadecimal text: service-centre part, first octet 11
// (relative validity period; 51 when a user-data header follows), reference
// 00, an international destination, protocol 00, UCS-2 coding 08, validity
// 00, the user data length, then the text as big-endian UTF-16 units.
// A text of up to 70 units is one PDU. A longer one is sent in parts of 67
// units, each behind a concatenation header (reference, part count, part
// number), at most 5 parts; units beyond those are cut off. Texts with a
// character beyond the 16-bit range are refused, so every unit is one
// character and every cut falls between two characters.
class CSmsPdu {
public:
    static constexpr int kSingleUnits = 70;
    static constexpr int kPartUnits = 67;
    static constexpr int kMaxParts = 5;

    struct Part {
        QByteArray hex;
        int submitOctets = 0; // octets after the service-centre part: the AT+CMGS length
    };

    // "%02X" octet count, the type and the semi-octets of the centre as the
    // modem reports it: with a "+" international as it stands, an 11-digit
    // national number with "86" in front (both type 91); any other national
    // form as it stands (type 81).
    static QByteArray ServiceCentre(const QByteArray& centre);
    // "%02X" digit count, "91", then the semi-octets of the destination. A
    // leading "+" marks a number that is international as it stands; any
    // other gets "86" in front unless it begins with it. The count is that
    // of the digits written, so the modem neither cuts the last digit nor
    // reads the next octet as one (11-digit mobile numbers: 0D).
    static QByteArray Destination(const QByteArray& phone);

    // Builds the PDUs (without Ctrl-Z and CR); the parts of a long text carry
    // the reference. False, with no part, when a number holds anything but
    // digits (after an optional "+") or the text has a character that UCS-2
    // cannot carry.
    bool Build(const QString& text, const QByteArray& centre, const QByteArray& phone, uint8_t reference = 0);

    const std::vector<Part>& Parts() const { return m_parts; }

private:
    std::vector<Part> m_parts;
};
