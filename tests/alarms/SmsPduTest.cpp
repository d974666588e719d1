#include "alarms/ModemReply.h"
#include "alarms/SmsPdu.h"

#include <gtest/gtest.h>

// Rule: odd numbers get "F", numbers not starting with 86 get "86" in front,
// then the digits of each pair change places.
TEST(SmsPdu, NumbersBecomeInternationalSemiOctets) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"11122233344", "681121223343F4"},
        {"8611122233344", "681121223343F4"},
        {"11186222333", "681181262233F3"},
        {"8611122233300", "681121223303F0"},
        {"123456789012", "68214365870921"},
    };
    for (const auto& [number, octets] : cases)
        EXPECT_EQ(CSmsPdu::SemiOctets(number), octets) << number.constData();
    EXPECT_EQ(CSmsPdu::ServiceCentre("8611122233300"), QByteArray("0891681121223303F0"));
}

// Rule: the length is 2 x units in hex, with a "0" in front of an odd count
// of digits (also beyond two digits: texts are not split).
TEST(SmsPdu, UserDataLengthIsTwiceTheUnitsInHex) {
    const std::pair<int, QByteArray> cases[] = {{2, "04"}, {5, "0A"}, {8, "10"}, {70, "8C"}, {128, "0100"}, {255, "01FE"}};
    for (const auto& [units, length] : cases)
        EXPECT_EQ(CSmsPdu::UserDataLength(units), length) << units;
}

// Rule: the whole PDU, its AT+CMGS length, and refusals of what a PDU cannot
// carry (non-digit numbers, characters beyond UCS-2).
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
        EXPECT_EQ(pdu.Build(c.text, "8611122233300", c.phone), c.built);
        EXPECT_EQ(pdu.Hex(), c.hex);
        EXPECT_EQ(pdu.SubmitOctets(), c.octets);
    }
    CSmsPdu pdu;
    EXPECT_FALSE(pdu.Build("AB", "+8611122233300", "11122233344")) << "centre with a plus";
}

// Rule: the centre number is the digits after the first quote-plus up to
// the next quote; a cut answer or foreign characters give no number.
TEST(ModemReply, CentreNumberIsReadWithinItsBounds) {
    const struct {
        QByteArray answer;
        bool found;
        QByteArray digits;
    } cases[] = {
        {"AT+CSCA?\r\r\n+CSCA: \"+8613800100500\",145\r\n\r\nOK\r\n", true, "8613800100500"},
        {"+CSCA: \"+8611122233300\",145\r\nOK", true, "8611122233300"},
        {"+CSCA: \"8613800100500\",129\r\nOK", false, ""},
        {"+CSCA: \"+86138001", false, ""},
        {"+CSCA: \"+\",145 OK", false, ""},
        {"+CSCA: \"+86138\xA3\xB1\",145 OK", false, ""},
        {"+CSCA: \"+" + QByteArray(40, '1') + "\",145 OK", false, ""},
        {"+CSCA: \"+" + QByteArray(39, '1') + "\",145 OK", true, QByteArray(39, '1')},
        {"OK", false, ""},
    };
    for (const auto& c : cases) {
        QByteArray digits;
        EXPECT_EQ(ModemReply::CentreNumber(c.answer, digits), c.found) << c.answer.constData();
        EXPECT_EQ(digits, c.digits);
    }
}

TEST(ModemReply, AnswersAreFoundInEitherCase) {
    EXPECT_TRUE(ModemReply::HasOk("\r\nok\r\n"));
    EXPECT_TRUE(ModemReply::HasOk("AT\r\r\nOK\r\n"));
    EXPECT_FALSE(ModemReply::HasOk("Ok"));
    EXPECT_TRUE(ModemReply::HasError("+CMS ERROR: 500"));
    EXPECT_TRUE(ModemReply::HasError("error"));
    EXPECT_TRUE(ModemReply::HasSendEcho("at+cmgs=19\r"));
    EXPECT_FALSE(ModemReply::HasSendEcho("AT+CMGF=0\r"));
}
