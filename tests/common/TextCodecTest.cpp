#include "common/TextCodec.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
// 中文 = D6D0 CEC4 (two-byte GBK), 𠀀 = 95328236 (four-byte GB18030).
const QByteArray kChinese = QByteArrayLiteral("\xd6\xd0\xce\xc4");
const QByteArray kRare = QByteArrayLiteral("\x95\x32\x82\x36");

TEST(TextCodecTest, RoundTripsChineseAndRareText) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"ABC", "ABC"},
        {u"中文"_qs, kChinese},
        {u"𠀀"_qs, kRare},
        {u"A中𠀀B"_qs, "A\xd6\xd0" + kRare + "B"},
        {u"ä"_qs, QByteArrayLiteral("\x81\x30\x8a\x31")}, // outside GBK: four bytes
        {u"€"_qs, "\x80"},                                   // the code page's one-byte euro sign
        {u"中€A€"_qs, "\xd6\xd0\x80" "A\x80"},
        {u"亐€"_qs, "\x81\x80\x80"}, // 0x80 as the second byte of a character is part of it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextCodec::Encode(c.text), c.bytes) << qPrintable(c.text);
        EXPECT_EQ(TextCodec::Decode(c.bytes), c.text) << qPrintable(c.text);
    }
}

// Every two-byte code reads and writes back to the same bytes, also between
// euro signs; A2E3 is no GBK code: GB18030 reads it as the euro sign, which
// the code page writes as 0x80.
TEST(TextCodecTest, RoundTripsEveryTwoByteCode) {
    const QByteArray euroCode = QByteArrayLiteral("\xa2\xe3");
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        QByteArray row;
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const QByteArray code{char(lead), char(trail)};
            if (trail != 0x7F && code != euroCode)
                row += code + '\x80';
        }
        EXPECT_EQ(TextCodec::Encode(TextCodec::Decode(row)).toHex(), row.toHex()) << "lead " << lead;
    }
    EXPECT_EQ(TextCodec::Decode(euroCode), u"€"_qs);
}

TEST(TextCodecTest, TextEndingInsideACharacterKeepsAMark) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"A\x81", u"A\uFFFD"_qs},                         // a lone lead byte
        {"\xd6\xd0\x95\x32\x82", u"中\uFFFD"_qs},         // three of four bytes
        {"\x80\x95", u"€\uFFFD"_qs},
        {"\xd6\xd0\xce\xc4", u"中文"_qs},                 // complete: nothing added
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCodec::Decode(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(TextCodecTest, CutsOnlyOnCharacterBoundaries) {
    const QByteArray mixed = "A" + kChinese + kRare + "B"; // A 中 文 𠀀 B: 1 2 2 4 1 bytes
    const struct {
        int maxBytes;
        QByteArray expected;
    } cases[] = {
        {-1, ""},
        {0, ""},
        {1, "A"},
        {2, "A"},                              // inside 中
        {3, "A\xd6\xd0"},
        {4, "A\xd6\xd0"},                      // inside 文
        {5, "A" + kChinese},
        {6, "A" + kChinese},                   // first byte of 𠀀
        {8, "A" + kChinese},                   // three bytes of 𠀀
        {9, "A" + kChinese + kRare},
        {10, mixed},
        {100, mixed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCodec::CutToBytes(mixed, c.maxBytes), c.expected) << c.maxBytes;
}

TEST(TextCodecTest, FixedFieldsStayTerminatedUnlessAskedNotTo) {
    EXPECT_EQ(TextCodec::EncodeFixed(u"中文"_qs, 4), QByteArray("\xd6\xd0\0\0", 4));
    EXPECT_EQ(TextCodec::EncodeFixed(u"中文"_qs, 4, false), kChinese);
    EXPECT_EQ(TextCodec::EncodeFixed(u"中文"_qs, 6), kChinese + QByteArray(2, '\0'));
    EXPECT_EQ(TextCodec::EncodeFixed(u"𠀀"_qs, 4), QByteArray(4, '\0'));

    char field[6];
    std::memset(field, 'x', sizeof field);
    TextCodec::EncodeFixed(u"A中文"_qs, field, sizeof field);
    EXPECT_EQ(QByteArray(field, sizeof field), QByteArray("A\xd6\xd0\xce\xc4\0", 6));
}

// A field holds the whole text's encoding cut to the field, whatever the
// text: pairs split at the field's end, euro signs, texts longer than any
// field, a lone surrogate.
TEST(TextCodecTest, FixedFieldsHoldTheWholeTextCutToTheirSize) {
    const QString texts[] = {
        u"camera 12"_qs,
        u"A中文𠀀B"_qs,
        u"A𠀀"_qs,
        u"中𠀀𠀀文"_qs,
        u"价格 €5 中文"_qs,
        QString(3000, QChar(0x4E2D)),
        u"中"_qs + QChar(0xD840) + u"A"_qs,
    };
    for (const QString& text : texts) {
        for (const int fieldSize : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 300, 7000}) {
            for (const bool terminated : {true, false}) {
                const QByteArray cut = TextCodec::CutToBytes(TextCodec::Encode(text), fieldSize - (terminated ? 1 : 0));
                EXPECT_EQ(TextCodec::EncodeFixed(text, fieldSize, terminated),
                          cut + QByteArray(fieldSize - cut.size(), '\0'))
                    << text.left(10).toStdString() << " in " << fieldSize << (terminated ? " terminated" : "");
            }
        }
    }
}

TEST(TextCodecTest, DecodesFieldsUpToTheFirstZero) {
    const QByteArray field("\xd6\xd0\0\xce\xc4", 5);
    EXPECT_EQ(TextCodec::DecodeField(field.constData(), 5), u"中"_qs);
    EXPECT_EQ(TextCodec::DecodeField(kChinese.constData(), 4), u"中文"_qs); // full field, no terminator
    EXPECT_EQ(TextCodec::DecodeField(kChinese.constData(), 2), u"中"_qs);
    EXPECT_EQ(TextCodec::DecodeField(kChinese.constData(), 0), QString());
    EXPECT_EQ(TextCodec::DecodeField(kChinese.constData(), -1), QString());
}
} // namespace
