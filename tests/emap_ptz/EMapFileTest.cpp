/*
 * Checks the stored form of the e-map model from both sides: bytes composed with EMapBytes are
 * loaded into a group, and a group built in memory is saved and compared with expected bytes.
 * LoadBytes puts a map into the group, writes the file and loads it, so a failed load also has to
 * clear what was there. The damaged variants derive from NestedFile or are short files with a
 * single defect. The round trip uses NestedFile as well, which ties the hand-written form to the
 * one Save produces.
 */
#include "EMapBytes.h"

#include "common/StaticInit.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "model/ModelSerialClasses.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// emaptree.cfg: the stored form byte by byte, damaged files, round trips.

namespace {

const QString kFile = QStringLiteral("emaptree.cfg");
// Four bytes of magic, four of version 2 and a WORD count of zero root maps make the ten bytes.
const QByteArray kEmptyFile = QByteArray::fromHex("EEDDBBCC020000000000");

// Two root maps; the first holds a camera and an alarm input and a sub-map
// with a preset and a sub-sub-map; the second holds an output.
QByteArray NestedFile(int32_t version = 2)
{
    // A count stands before each list. A map's fields are followed by its item count and items,
    // then by its sub-map count and sub-maps, so a nested map is written completely before the
    // next root map begins. Changing a list here means changing the count in front of it.
    EMapBytes file;
    file.Header(version).Word(2);
    file.Map(QStringLiteral("一楼"), QStringLiteral("C:\\maps\\floor1.bmp"), 1, 2, 3, 4).Word(2);
    file.Item(1, QStringLiteral("A"), 7, 0, -1, 15, 25).Item(3, QStringLiteral("门磁"), 7, 3);
    file.Word(1).Map(QStringLiteral("东区")).Word(1).Item(5, QStringLiteral("P1"), 7, 1, 4).Word(1);
    file.Map(QStringLiteral("库房")).Word(0).Word(0);
    file.Map(QStringLiteral("二楼")).Word(1).Item(4, QStringLiteral("警铃"), 8, 1).Word(0);
    return file.Bytes();
}

class EMapFile : public ::testing::Test {
protected:
    EMapFile() { StaticInit::RegisterSerialClasses(kEMapSerialClasses); }

    // Loads the bytes as emaptree.cfg into a model that held a map before.
    bool LoadBytes(const QByteArray& bytes)
    {
        // The old map makes an empty model after a failed load meaningful: without it the list
        // would be empty even if Load cleared nothing.
        m_group.AddMap(QStringLiteral("old"), nullptr);
        m_folder.Write(kFile, bytes);
        return m_group.Load();
    }

    TempProgramFolder m_folder;
    CVexoEMapGroup m_group;
};

TEST_F(EMapFile, MissingFileGivesAnEmptyModelWrittenAsTenBytes)
{
    // Load reports failure for a missing file but still writes an empty one, and there is nothing
    // to keep as .bad.
    EXPECT_FALSE(m_group.Load());
    EXPECT_TRUE(m_group.m_listMaps.empty());
    EXPECT_EQ(m_folder.Read(kFile), kEmptyFile);
    EXPECT_FALSE(m_folder.Exists(kFile + ".bad"));
}

// Whatever is wrong with a file, the model ends empty at magic and version 2,
// the file is rewritten empty and the damaged one is kept as .bad.
TEST_F(EMapFile, UnreadableFilesAreKeptAsBadAndTheModelLeftEmpty)
{
    // Cutting 3 bytes removes the last sub-map count and one byte of the preset before it. In the
    // case with a reference, the class takes index 1 and the first map index 2, so the plain tag 2
    // names that map again instead of starting a new record. The two cases with swapped classes
    // are well-formed records in the wrong list.
    const QByteArray good = NestedFile();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"fewer than 4 bytes", QByteArray::fromHex("EEDDBB")},
        {"foreign magic", QByteArray::fromHex("12345678020000000000")},
        {"cut inside a record", good.left(good.size() - 3)},
        {"list count beyond the bytes", EMapBytes().Header().Word(0xFFFF).Int(0x7FFFFFFF).Bytes()},
        {"null record in the root list", EMapBytes().Header().Word(1).Word(0).Bytes()},
        {"reference to a map read before",
         EMapBytes().Header().Word(2).Map("A").Word(0).Word(0).Word(2).Bytes()},
        {"item in the map list", EMapBytes().Header().Word(1).Item(1, "A", 7, 0).Bytes()},
        {"map in an item list", EMapBytes().Header().Word(1).Map("A").Word(1).Map("B").Word(0).Word(0).Word(0).Bytes()},
        {"schema 1", EMapBytes().Header().Word(1).Word(0xFFFF).Word(1).Word(13).Raw("CVexoEMapTerm").Bytes()},
        {"class of another name", EMapBytes().Header().Word(1).Word(0xFFFF).Word(0).Word(13).Raw("CVexoEMapTerx").Bytes()},
        {"class index never defined", EMapBytes().Header().Word(1).Word(0x8005).Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(LoadBytes(c.bytes));
        EXPECT_TRUE(m_group.m_listMaps.empty());
        EXPECT_EQ(m_group.m_dwMagic, 0xCCBBDDEE);
        EXPECT_EQ(m_group.m_nVersion, 2);
        EXPECT_FALSE(m_folder.Exists(kFile));
        EXPECT_EQ(m_folder.Read(kFile + ".bad"), c.bytes);
        // Each case must find its own .bad file, so the one just checked is removed before the
        // next turn.
        QFile::remove(m_folder.File(kFile + ".bad"));
    }
}

// Every cut of a good file fails cleanly; every single changed byte either
// reads or fails cleanly, never crashes or runs away.
TEST_F(EMapFile, EveryTruncationAndEveryCorruptedByteIsHandled)
{
    const QByteArray good = NestedFile();
    // Length 0 is included, so an existing but empty file has to fail as well; the full length is
    // left out because it loads.
    for (int length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(LoadBytes(good.left(length)));
        EXPECT_TRUE(m_group.m_listMaps.empty());
    }
    for (int at = 0; at < good.size(); ++at) {
        QByteArray bad = good;
        // XOR with a nonzero value always changes the byte. A changed coordinate or letter can
        // still give a readable file, so the result of Load is left open and the model is checked
        // only after a failure.
        bad[at] = char(bad[at] ^ 0xA5);
        if (!LoadBytes(bad)) {
            EXPECT_TRUE(m_group.m_listMaps.empty()) << at;
        }
    }
}

TEST_F(EMapFile, OneRootMapIsStoredAsTheFormatShowsIt)
{
    m_group.AddMap(QStringLiteral("A"), nullptr);
    ASSERT_TRUE(m_group.Save());
    // After magic, version and a count of 1 comes the class in full: FFFF, schema 0, name length
    // 13 (0D00) and the name. The record follows: length 1 and "A", length 0 for the bitmap, the
    // integers 10, 10, 100 and 60, then two zero counts for items and sub-maps.
    const QByteArray expected = QByteArray::fromHex("EEDDBBCC020000000100FFFF00000D00") + "CVexoEMapTerm" +
                                QByteArray::fromHex("0141000A0000000A000000640000003C00000000000000");
    EXPECT_EQ(m_folder.Read(kFile), expected);

    CVexoEMapGroup read;
    ASSERT_TRUE(read.Load());
    ASSERT_EQ(read.m_listMaps.size(), 1u);
    const CVexoEMapTerm& map = *read.m_listMaps[0];
    EXPECT_EQ(map.m_strName, "A");
    EXPECT_EQ(map.m_strBitmap, "");
    EXPECT_EQ(std::vector<int>({map.m_nLinkX, map.m_nLinkY, map.m_nLinkWidth, map.m_nLinkHeight}),
              std::vector<int>({10, 10, 100, 60}));
}

// A nested model reads field by field and is written back byte for byte;
// the version is kept as read.
TEST_F(EMapFile, NestedModelRoundTripsByteForByteWithItsVersion)
{
    // Version 7 shows that loading does not insist on 2 and that saving does not reset it.
    for (const int32_t version : {2, 7}) {
        SCOPED_TRACE(version);
        const QByteArray bytes = NestedFile(version);
        ASSERT_TRUE(LoadBytes(bytes));
        EXPECT_EQ(m_group.m_nVersion, version);
        ASSERT_EQ(m_group.m_listMaps.size(), 2u);
        const CVexoEMapTerm& first = *m_group.m_listMaps[0];
        EXPECT_EQ(first.m_strName, QStringLiteral("一楼"));
        EXPECT_EQ(first.m_strBitmap, QStringLiteral("C:\\maps\\floor1.bmp"));
        EXPECT_EQ(std::vector<int>({first.m_nLinkX, first.m_nLinkY, first.m_nLinkWidth, first.m_nLinkHeight}),
                  std::vector<int>({1, 2, 3, 4}));
        ASSERT_EQ(first.m_listDevices.size(), 2u);
        const CVexoEMapDev& camera = *first.m_listDevices[0];
        EXPECT_EQ(std::vector<int>({camera.m_nType, camera.m_nX, camera.m_nY, camera.m_nWidth, camera.m_nHeight,
                                    camera.m_nServerId, camera.m_nNumber, camera.m_nPreset}),
                  std::vector<int>({1, 15, 25, 80, 60, 7, 0, -1}));
        const CVexoEMapTerm& east = *first.m_listSubMaps.at(0);
        EXPECT_EQ(east.m_strName, QStringLiteral("东区"));
        EXPECT_EQ(east.m_listDevices.at(0)->m_nPreset, 4);
        EXPECT_EQ(east.m_listSubMaps.at(0)->m_strName, QStringLiteral("库房"));
        EXPECT_EQ(m_group.m_listMaps[1]->m_listDevices.at(0)->m_strName, QStringLiteral("警铃"));

        ASSERT_TRUE(m_group.Save());
        EXPECT_EQ(m_folder.Read(kFile), bytes);
    }
}

TEST_F(EMapFile, LaterMapsAndItemsReferToTheirClassByIndex)
{
    CVexoEMapTerm* first = m_group.AddMap(QStringLiteral("A"), nullptr);
    first->m_listDevices.push_back(std::make_unique<CVexoEMapDev>());
    first->m_listDevices.push_back(std::make_unique<CVexoEMapDev>());
    m_group.AddMap(QStringLiteral("B"), nullptr);
    ASSERT_TRUE(m_group.Save());
    const QByteArray bytes = m_folder.Read(kFile);
    // map class 1, map 2, item class 3, item 4, item 5 (tag 0x8003), map 6 (tag 0x8001).
    const QByteArray itemTag = QByteArray::fromHex("0380");
    const QByteArray mapTag = QByteArray::fromHex("01800142");
    EXPECT_EQ(bytes.count(QByteArray("CVexoEMapDev")), 1);
    EXPECT_EQ(bytes.count(QByteArray("CVexoEMapTerm")), 1);
    // Two tag bytes alone could match by chance, so the search includes what follows: type 1 of a
    // default item here, and the name length and "B" for the map.
    EXPECT_TRUE(bytes.contains(itemTag + QByteArray::fromHex("01000000")));
    EXPECT_TRUE(bytes.contains(mapTag));
}

} // namespace
