/*
 * Exercises the audio broadcast model against a broadcast.cfg in a temporary program folder and a
 * tree with three servers. Saving is compared byte for byte with a file assembled by hand; loading
 * is given such files, good and damaged, and must bind the stored ids to servers of the tree. The
 * other tests work in memory on the rules for group names and membership. A group keeps ids and
 * server pointers in two parallel arrays, so membership is checked in both.
 */
#include "PageModelFakes.h"
#include "TreeFixtures.h"

#include "model/VexoAudioBroadcast.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

using TreeFixtures::TreeFileBuilder;

namespace {

constexpr int32_t kBroadcastMagic = int32_t(0x78F0B589);

class BroadcastModel : public ::testing::Test {
protected:
    BroadcastModel()
    {
        // Ids 11 and 12, used in the load test, are absent here and so stand for servers that are
        // gone.
        for (int id : {7, 8, 9})
            m_tree.AddServer(m_tree.Root(), id);
    }
    // A group of that name with those servers, added to the model.
    AUDIOBROADCAST_GROUP* AddGroup(const QString& name, std::initializer_list<int> serverIds)
    {
        auto group = std::make_unique<AUDIOBROADCAST_GROUP>();
        group->m_strName = name;
        for (int id : serverIds)
            group->AddServer(m_tree.Server(id));
        // The model takes the group over when it accepts it, so the unique_ptr lets go only after
        // this call.
        EXPECT_TRUE(m_model.AddGroup(group.get()));
        return group.release();
    }

    TempProgramFolder m_folder;
    ScreenModelTree m_tree;
    CVexoAudioBroadcast m_model;
};

TEST_F(BroadcastModel, SaveWritesMagicVersionCountAndEachGroup)
{
    AddGroup(QStringLiteral("一楼"), {7, 9});
    AddGroup(QString(300, QLatin1Char('x')), {});

    ASSERT_TRUE(m_model.Save());

    TreeFileBuilder expected;
    expected.Int(kBroadcastMagic).Int(1).Int(2);
    // The length byte counts encoded bytes, not characters: the two characters of the name take
    // four bytes.
    expected.Byte(4).Raw(QByteArray("\xD2\xBB\xC2\xA5")).Int(2).Int(7).Int(9);
    // A length of 300 does not fit in one byte, so 0xFF announces a 16-bit length. The closing
    // zero is the server count of a group without servers.
    expected.Byte(0xFF).Word(300).Raw(QByteArray(300, 'x')).Int(0);
    EXPECT_EQ(m_folder.Read("broadcast.cfg"), expected.Bytes());
}

TEST_F(BroadcastModel, LoadBindsTheServersAndDropsThoseThatAreGone)
{
    // The second number is 5 where Save writes 1, and the file still has to load.
    m_folder.Write("broadcast.cfg", TreeFileBuilder()
                                        .Int(kBroadcastMagic)
                                        .Int(5)
                                        .Int(2)
                                        .Str(QStringLiteral("Hall"))
                                        .Int(3)
                                        .Int(7)
                                        .Int(11)
                                        .Int(8)
                                        .Str(QStringLiteral("Gone"))
                                        .Int(1)
                                        .Int(12)
                                        .Bytes());

    ASSERT_TRUE(m_model.Load());

    ASSERT_EQ(m_model.m_arrGroups.size(), 2u);
    const AUDIOBROADCAST_GROUP& hall = *m_model.m_arrGroups[0];
    EXPECT_EQ(hall.m_strName, QStringLiteral("Hall"));
    // Server 11 drops out and the others keep their order, with ids and pointers at matching
    // positions.
    EXPECT_EQ(hall.m_arrIds, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(hall.m_arrServers, (std::vector<CTermServer*>{m_tree.Server(7), m_tree.Server(8)}));
    EXPECT_FALSE(hall.m_bActive);
    // A group whose last server is gone stays in the model, empty.
    EXPECT_TRUE(m_model.m_arrGroups[1]->m_arrIds.empty());

    m_tree.RemoveServer(7);
    // The ids are resolved again after the tree changed. The reference to the hall is used
    // afterwards, so the groups must stay in place while their arrays shrink.
    m_model.ResolveServers();
    EXPECT_EQ(hall.m_arrIds, (std::vector<uint32_t>{8}));
    EXPECT_EQ(hall.m_arrServers, (std::vector<CTermServer*>{m_tree.Server(8)}));
}

TEST_F(BroadcastModel, AMissingOrDamagedFileLeavesTheModelAsItWas)
{
    AddGroup(QStringLiteral("Kept"), {9});
    const QByteArray good = TreeFileBuilder().Int(kBroadcastMagic).Int(1).Int(1).Str("G").Int(1).Int(7).Bytes();
    // Each case breaks at a different depth. Cutting one byte damages the last id after the
    // group's name and count were read, so Load may replace the model's groups only once the whole
    // file has parsed.
    const std::pair<const char*, QByteArray> cases[] = {
        {"short", good.left(3)},
        {"foreign magic", TreeFileBuilder().Int(0x12345678).Raw(good.mid(4)).Bytes()},
        {"cut in an id", good.left(good.size() - 1)},
        {"group count beyond the data", TreeFileBuilder().Int(kBroadcastMagic).Int(1).Int(0x7FFFFFFF).Bytes()},
        {"negative group count", TreeFileBuilder().Int(kBroadcastMagic).Int(1).Int(-1).Bytes()},
        {"server count beyond the data",
         TreeFileBuilder().Int(kBroadcastMagic).Int(1).Int(1).Str("G").Int(0x7FFFFFFF).Int(7).Bytes()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        m_folder.Write("broadcast.cfg", bytes);

        EXPECT_FALSE(m_model.Load());

        ASSERT_EQ(m_model.m_arrGroups.size(), 1u);
        EXPECT_EQ(m_model.m_arrGroups[0]->m_strName, QStringLiteral("Kept"));
        EXPECT_EQ(m_folder.Read("broadcast.cfg.bad"), bytes);
        // Removed so that the next case cannot find the copy of this one.
        QFile::remove(m_folder.File("broadcast.cfg.bad"));
    }

    QFile::remove(m_folder.File("broadcast.cfg"));
    CVexoAudioBroadcast fresh;
    EXPECT_FALSE(fresh.Load());
    EXPECT_TRUE(fresh.m_arrGroups.empty());
    EXPECT_FALSE(m_folder.Exists("broadcast.cfg"));
}

TEST_F(BroadcastModel, GroupNamesAreUniqueAndRemovalGoesByName)
{
    AddGroup(QStringLiteral("Hall"), {7});

    auto twin = std::make_unique<AUDIOBROADCAST_GROUP>();
    twin->m_strName = QStringLiteral("Hall");
    // A refused group stays with the caller, here the unique_ptr.
    EXPECT_FALSE(m_model.AddGroup(twin.get()));
    EXPECT_FALSE(m_model.AddGroup(nullptr));
    EXPECT_EQ(m_model.m_arrGroups.size(), 1u);
    EXPECT_TRUE(m_model.HasGroupName(QStringLiteral("Hall")));
    EXPECT_FALSE(m_model.HasGroupName(QStringLiteral("hall")));

    // The twin is not in the model but names the hall: the hall goes.
    EXPECT_TRUE(m_model.RemoveGroup(twin.get()));
    EXPECT_TRUE(m_model.m_arrGroups.empty());
    // The name is no longer in the model. The first removal did not delete the twin passed in,
    // which serves only to give the name.
    EXPECT_FALSE(m_model.RemoveGroup(twin.get()));
    EXPECT_FALSE(m_model.RemoveGroup(nullptr));
}

TEST_F(BroadcastModel, ServersJoinAGroupOnceAndLeaveItFromBothArrays)
{
    AUDIOBROADCAST_GROUP* group = AddGroup(QStringLiteral("Hall"), {});
    CTermServer* s7 = m_tree.Server(7);
    CTermServer* s8 = m_tree.Server(8);
    CTermServer* s9 = m_tree.Server(9);

    EXPECT_TRUE(m_model.AddServerToGroup(s7, group));
    EXPECT_TRUE(m_model.AddServerToGroup(s8, group));
    EXPECT_TRUE(m_model.AddServerToGroup(s9, group));
    EXPECT_FALSE(m_model.AddServerToGroup(s8, group));
    EXPECT_FALSE(m_model.AddServerToGroup(nullptr, group));
    EXPECT_FALSE(m_model.AddServerToGroup(s8, nullptr));
    EXPECT_TRUE(group->HasServer(8));

    // Taking out the middle server shows that both arrays close the gap alike: 7, 8, 9 becomes 7,
    // 9.
    EXPECT_TRUE(m_model.RemoveServerFromGroup(s8, group));
    EXPECT_FALSE(m_model.RemoveServerFromGroup(s8, group));
    EXPECT_FALSE(m_model.RemoveServerFromGroup(nullptr, group));
    EXPECT_FALSE(group->HasServer(8));
    EXPECT_EQ(group->m_arrIds, (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(group->m_arrServers, (std::vector<CTermServer*>{s7, s9}));
}

} // namespace
