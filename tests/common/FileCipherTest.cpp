/*
 * Tests the RC4 stream against known results, then the key derivation and the byte and file
 * functions built on it. The pass phrase comes from an ini file in the program folder or falls
 * back to a default, so a temporary folder is set up before anything is enciphered. File results
 * are compared with those of the in-memory functions, which ties the two paths together.
 */
#include "common/FileCipher.h"
#include "common/Rc4Stream.h"
#include "common/IniFile.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The n / 256 term shifts each run of 256 bytes by one, so byte 0 is 0 but byte 256 is 1. Blocks
// that were swapped or repeated would otherwise be harder to notice.
QByteArray Pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int n = 0; n < size; ++n)
        bytes[n] = static_cast<char>((n * 7 + n / 256) & 0xFF);
    return bytes;
}

void ConfigurePassPhrase(const TempProgramFolder& folder, const QString& passPhrase) {
    CIniFile(folder.File("DefaultParam.ini")).WriteString("USERLISTCIPHER", "PASSPHRASE", passPhrase);
}

} // namespace

TEST(Rc4StreamTest, MatchesPublishedVectors) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipherHex;
    } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto& c : cases) {
        QByteArray data(c.plain);
        // Process works in place and overwrites the plain text with the cipher text.
        CRc4Stream(QByteArray(c.key)).Process(data);
        EXPECT_EQ(data.toHex(), QByteArray(c.cipherHex)) << c.key;
    }
}

TEST(Rc4StreamTest, BlocksContinueOneStream) {
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QByteArray whole = Pattern(2500);
    CRc4Stream(key).Process(whole);

    QByteArray blocks = Pattern(2500);
    CRc4Stream stream(key);
    // The blocks are 1000, 1000 and 500 bytes long. The stream object carries its state from one
    // to the next; a fresh one for each block would repeat the key stream and differ from byte
    // 1000 on.
    for (int offset = 0; offset < blocks.size(); offset += 1000)
        stream.Process(blocks.data() + offset, qMin<qint64>(1000, blocks.size() - offset));
    EXPECT_EQ(blocks, whole);
}

TEST(FileCipherTest, KeyIsMd5DigestOfDefaultPassPhrase) {
    TempProgramFolder folder;
    EXPECT_EQ(CipherPassPhrase(), QString("quillmarbenoz Tavernpike"));
    // An MD5 digest has 16 bytes, hence the 32 hex digits.
    EXPECT_EQ(CipherKey(CipherPassPhrase()).toHex(), QByteArray("0fd9ce1681feb2bebb86025765b4698c"));
    // The first bytes of a user list (magic 0xCCBBAA12, version 0x05092901)
    // enciphered under the default pass phrase.
    EXPECT_EQ(EncipherBytes(QByteArray::fromHex("12aabbcc01290905")).toHex(), QByteArray("e262ac95a62a33ec"));
}

TEST(FileCipherTest, ConfiguredPassPhraseIsUsed) {
    TempProgramFolder folder;
    ConfigurePassPhrase(folder, "another pass phrase here");
    const QByteArray plain = QByteArray::fromHex("12aabbcc01290905");
    EXPECT_EQ(EncipherBytes(plain).toHex(), QByteArray("a91b28cf5df3ec37"));
    // Another pass phrase raises no error. RC4 has no check of its own, so the result is simply
    // other bytes.
    EXPECT_NE(DecipherBytes(EncipherBytes(plain), "quillmarbenoz Tavernpike"), plain);
}

TEST(FileCipherTest, FilesRoundTripAcrossBlockEdges) {
    TempProgramFolder folder;
    // The sizes lie on and next to multiples of 1000, where a block loop could drop or repeat
    // bytes, and include the empty file.
    for (int size : {0, 1, 999, 1000, 1001, 2000, 2001, 5000}) {
        const QByteArray plain = Pattern(size);
        folder.Write("plain", plain);
        ASSERT_TRUE(EncipherFile(folder.File("plain"), folder.File("enciphered"))) << size;
        const QByteArray enciphered = folder.Read("enciphered");
        // A stream cipher adds no padding or header, so the size stays the same.
        EXPECT_EQ(enciphered.size(), size);
        EXPECT_EQ(enciphered, EncipherBytes(plain)) << size;
        ASSERT_TRUE(DecipherFile(folder.File("enciphered"), folder.File("restored"))) << size;
        EXPECT_EQ(folder.Read("restored"), plain) << size;
    }
}

TEST(FileCipherTest, DestinationIsOwnerOnly) {
    TempProgramFolder folder;
    folder.Write("plain", "secret");
    ASSERT_TRUE(EncipherFile(folder.File("plain"), folder.File("enciphered")));
    // The mask keeps only the read rights of group and others, and both have to be off.
    EXPECT_EQ(QFile(folder.File("enciphered")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(FileCipherTest, UnreadableSourceLeavesDestinationAlone) {
    TempProgramFolder folder;
    folder.Write("destination", "previous");
    EXPECT_FALSE(EncipherFile(folder.File("missing"), folder.File("destination")));
    EXPECT_FALSE(DecipherFile(folder.File("missing"), folder.File("other")));
    // A missing source has to be noticed before the destination is opened for writing, or the
    // earlier content would be lost.
    EXPECT_EQ(folder.Read("destination"), QByteArray("previous"));
    EXPECT_FALSE(folder.Exists("other"));
    folder.Write("plain", "secret");
    // The source is readable this time, so the missing folder is what makes the call fail.
    EXPECT_FALSE(EncipherFile(folder.File("plain"), folder.File("no-such-folder/destination")));
}
