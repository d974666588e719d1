#include "alarms/ModemReply.h"
#include "alarms/SmsPdu.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kCentre = "0891681121223303F0"; // +8611122233300
const QByteArray kDestination = "0D91681121223343F4"; // 11122233344

// The text "一丁丂七..." of n units: unit i is U+4E00 + i.
QString Ideographs(int units) {
    QString text;
    for (int i = 0; i < units; ++i)
        text += QChar(char16_t(0x4E00 + i));
    return text;
}

// The UCS-2 hex of units [from, from + count) of Ideographs().
QByteArray IdeographsHex(int from, int count) {
    QByteArray hex;
    for (int i = from; i < from + count; ++i)
        hex += QByteArray::number(0x4E00 + i, 16).toUpper();
    return hex;
}

} // namespace

// Rule: a destination gets "F" after an odd count and "86" in front unless
// it begins with 86 or a "+"; the digits of each pair change places, and
// the length counts the digits written.
TEST(SmsPdu, DestinationsBecomeInternationalSemiOctets) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"11122233344", "0D91681121223343F4"},
        {"8611122233344", "0D91681121223343F4"},
        {"11186222333", "0D91681181262233F3"},
        {"123456789012", "0E9168214365870921"},
        {"+447911123456", "0C91449711214365"},
    };
    for (const auto& [number, field] : cases)
        EXPECT_EQ(CSmsPdu::Destination(number), field) << number.constData();
}

// Rule: the centre is used as the modem reports it; only an 11-digit
// national number gets "86" in front.
TEST(SmsPdu, ServiceCentreIsTakenAsReported) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"+8611122233300", "0891681121223303F0"},
        {"+447785016005", "0791447758100650"},
        {"+1234567", "0591214365F7"},
        {"11122233300", "0891681121223303F0"},
        {"8611122233300", "0881681121223303F0"},
        {"0447785016005", "0881407487056100F5"},
    };
    for (const auto& [centre, field] : cases)
        EXPECT_EQ(CSmsPdu::ServiceCentre(centre), field) << centre.constData();
}

// Rule: the whole PDU of a short text, its AT+CMGS length, and refusals of
// what a PDU cannot carry (non-digit numbers, characters beyond UCS-2).
TEST(SmsPdu, BuildsTheSubmitPdu) {
    struct Case {
        QString text;
        QByteArray phone;
        bool built;
        QByteArray hex;
        int octets;
    } cases[] = {
        {"AB", "11122233344", true, "0891681121223303F011000D91681121223343F40008000400410042", 19},
        {"AB", "8611122233344", true, "0891681121223303F011000D91681121223343F40008000400410042", 19},
        {QStringLiteral("发热报警"), "11122233344", true,
         "0891681121223303F011000D91681121223343F4000800" "08" "53D170ED62A58B66", 23},
        {QStringLiteral("体温 37.5"), "11186222333", true,
         "0891681121223303F011000D91681181262233F3000800" "0E" "4F536E29002000330037002E0035", 29},
        {QString(), "11122233344", true, "0891681121223303F011000D91681121223343F400080000", 15},
        // The length field counts the digits written: none is cut off by
        // the modem, none of the following octets is read as a digit.
        {"AB", "013800138000", true, "0891681121223303F011000E91681083003108000008000400410042", 19},
        {"AB", "1380013800", true, "0891681121223303F011000C916831081083000008000400410042", 18},
        // A leading plus marks a number that is international already.
        {"AB", "+8611122233344", true, "0891681121223303F011000D91681121223343F40008000400410042", 19},
        {"AB", "+447911123456", true, "0891681121223303F011000C914497112143650008000400410042", 18},
        {"AB", "+", false, "", 0},
        {"AB", "86+11122233344", false, "", 0},
        {"AB", "1112223334x", false, "", 0},
        {"AB", "111\r\nAT+CMGD=1", false, "", 0},
        {"AB", "", false, "", 0},
        {QString::fromUcs4(U"a\U0001F600"), "11122233344", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone.constData());
        CSmsPdu pdu;
        EXPECT_EQ(pdu.Build(c.text, "+8611122233300", c.phone), c.built);
        if (!c.built) {
            EXPECT_TRUE(pdu.Parts().empty());
            continue;
        }
        ASSERT_EQ(pdu.Parts().size(), 1u);
        EXPECT_EQ(pdu.Parts()[0].hex, c.hex);
        EXPECT_EQ(pdu.Parts()[0].submitOctets, c.octets);
    }
    CSmsPdu pdu;
    EXPECT_FALSE(pdu.Build("AB", "+86111x", "11122233344")) << "centre with a letter";
    EXPECT_FALSE(pdu.Build("AB", "", "11122233344")) << "no centre";
}

// Rule: up to 70 units make one SMS (user data 140 octets at most); a
// longer text is sent as a concatenated SMS: parts of 67 units, each with
// the user-data header 05 00 03 <reference> <count> <number> and the first
// octet 51, at most five parts, the rest of the text cut off.
TEST(SmsPdu, LongTextsBecomeTheUpToFivePartsOfOneConcatenatedSms) {
    struct PartCase {
        QByteArray head; // first octet to user-data header, by hand
        int from;        // the part's first unit
        int units;
        int octets;
    };
    const QByteArray submit = "5100" + kDestination + "000800";
    const struct {
        int units;
        std::vector<PartCase> parts;
    } cases[] = {
        {70, {{"1100" + kDestination + "000800" "8C", 0, 70, 155}}},
        {71, {{submit + "8C" "050003" "2A" "02" "01", 0, 67, 155}, {submit + "0E" "050003" "2A" "02" "02", 67, 4, 29}}},
        {300,
         {{submit + "8C" "050003" "2A" "05" "01", 0, 67, 155},
          {submit + "8C" "050003" "2A" "05" "02", 67, 67, 155},
          {submit + "8C" "050003" "2A" "05" "03", 134, 67, 155},
          {submit + "8C" "050003" "2A" "05" "04", 201, 67, 155},
          {submit + "46" "050003" "2A" "05" "05", 268, 32, 85}}},
        {400,
         {{submit + "8C" "050003" "2A" "05" "01", 0, 67, 155},
          {submit + "8C" "050003" "2A" "05" "02", 67, 67, 155},
          {submit + "8C" "050003" "2A" "05" "03", 134, 67, 155},
          {submit + "8C" "050003" "2A" "05" "04", 201, 67, 155},
          {submit + "8C" "050003" "2A" "05" "05", 268, 67, 155}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        CSmsPdu pdu;
        ASSERT_TRUE(pdu.Build(Ideographs(c.units), "+8611122233300", "11122233344", 0x2A));
        ASSERT_EQ(pdu.Parts().size(), c.parts.size());
        for (size_t n = 0; n < c.parts.size(); ++n) {
            SCOPED_TRACE(n);
            const PartCase& part = c.parts[n];
            EXPECT_EQ(pdu.Parts()[n].hex, kCentre + part.head + IdeographsHex(part.from, part.units));
            EXPECT_EQ(pdu.Parts()[n].submitOctets, part.octets);
        }
    }
}

// Rule: the centre number is the quoted number, as the modem reports it:
// with its plus, or given one by the international type 145; a cut answer
// or foreign characters give no number.
TEST(ModemReply, CentreNumberIsReadWithinItsBounds) {
    const struct {
        QByteArray answer;
        bool found;
        QByteArray number;
    } cases[] = {
        {"AT+CSCA?\r\r\n+CSCA: \"+8613800100500\",145\r\n\r\nOK\r\n", true, "+8613800100500"},
        {"+CSCA: \"+447785016005\",145\r\nOK", true, "+447785016005"},
        {"+CSCA: \"13800100500\",129\r\nOK", true, "13800100500"},
        {"+CSCA: \"8613800100500\",145\r\nOK", true, "+8613800100500"},
        {"+CSCA: \"+86138001", false, ""},
        {"+CSCA: \"+\",145 OK", false, ""},
        {"+CSCA: \"\",129 OK", false, ""},
        {"+CSCA: \"+86138\xA3\xB1\",145 OK", false, ""},
        {"+CSCA: \"+" + QByteArray(40, '1') + "\",145 OK", false, ""},
        {"+CSCA: \"+" + QByteArray(39, '1') + "\",145 OK", true, "+" + QByteArray(39, '1')},
        {"OK", false, ""},
    };
    for (const auto& c : cases) {
        QByteArray number;
        EXPECT_EQ(ModemReply::CentreNumber(c.answer, number), c.found) << c.answer.constData();
        EXPECT_EQ(number, c.number);
    }
}

// Rule: OK and ERROR count in either case; the send command's prompt counts
// with or without the echo before it, the echo alone does not.
TEST(ModemReply, AnswersAreFoundInEitherCase) {
    EXPECT_TRUE(ModemReply::HasOk("\r\nok\r\n"));
    EXPECT_TRUE(ModemReply::HasOk("AT\r\r\nOK\r\n"));
    EXPECT_FALSE(ModemReply::HasOk("Ok"));
    EXPECT_TRUE(ModemReply::HasError("+CMS ERROR: 500"));
    EXPECT_TRUE(ModemReply::HasError("error"));
    EXPECT_TRUE(ModemReply::HasPrompt("AT+CMGS=19\r\r\n> "));
    EXPECT_TRUE(ModemReply::HasPrompt("\r\n> "));
    EXPECT_FALSE(ModemReply::HasPrompt("at+cmgs=19\r"));
}
