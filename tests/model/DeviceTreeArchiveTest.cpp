/*
 * Checks the device tree file by comparing what CRecGroup saves and loads with bytes put together
 * by the builders in TreeFixtures. The file has a full form and a reduced one: Save takes the form
 * as an argument, LoadTree goes by the file's extension. A load that fails leaves an empty tree;
 * beyond that, the default file is created when missing and moved aside when unreadable, while a
 * file at a chosen path is left alone. Version and form of the latest archive stay in the globals
 * g_nTreeVersion and g_bTreeReduced, which the tests read after a load or save.
 */
#include "TreeFixtures.h"

#include "common/StaticInit.h"
#include "model/ModelSerialClasses.h"
#include "model/RecGroup.h"
#include "model/TreeArchiveFormat.h"
#include "model/TermServer.h"
#include "model/TermCamera.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace TreeFixtures;

namespace {

class DeviceTreeArchive : public ::testing::Test {
protected:
    // The archive stores objects under their class names, so the classes have to be registered
    // before a tree is read.
    void SetUp() override { StaticInit::RegisterSerialClasses(kModelSerialClasses); }

    QString DefaultFile() const { return m_folder.File("servertree282.cfg"); }
    QByteArray Read(const QString& path) const
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, the same as a file of no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Write(const QString& path, const QByteArray& bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray EmptyTreeFile() { return TreeFileBuilder().Header(kCurrent).Count(0).Bytes(); }
    // The state a failed load must leave behind. The magic is part of it, so a foreign value read
    // from a file may not stay in the tree.
    static void ExpectEmpty(const CRecGroup& tree)
    {
        EXPECT_TRUE(tree.m_listGroups.empty());
        EXPECT_EQ(tree.m_dwMagic, kMagic);
        EXPECT_TRUE(tree.m_strName.isEmpty());
        EXPECT_EQ(tree.m_nNextServerId, 0);
    }

    TempProgramFolder m_folder;
};

TEST_F(DeviceTreeArchive, MissingDefaultFileGivesEmptyTreeAndIsWrittenAsFifteenBytes)
{
    CRecGroup tree;
    // A missing default file counts as a failed load although an empty one is written at once; the
    // next load finds that file and succeeds.
    EXPECT_FALSE(tree.LoadTree());
    ExpectEmpty(tree);

    const QByteArray written = Read(DefaultFile());
    EXPECT_EQ(written.size(), 15);
    EXPECT_EQ(written, EmptyTreeFile());

    CRecGroup again;
    EXPECT_TRUE(again.LoadTree());
    ExpectEmpty(again);
}

TEST_F(DeviceTreeArchive, EveryVersionLoadsItsFieldsAndLeavesTheOthersAtTheirDefaults)
{
    // The fields get differing values, so two fields read in the wrong order would show. CarriedBy
    // then puts the defaults in place of what a version does not store.
    const ServerValues server = ServerValues::Distinct(100);
    const CameraValues camera = CameraValues::Distinct(5000);
    for (uint32_t version : kAllVersions) {
        SCOPED_TRACE(QString::number(version, 16).toStdString());
        Write(DefaultFile(), OneCameraFile(version, server, camera));

        CRecGroup tree;
        ASSERT_TRUE(tree.LoadTree());
        EXPECT_EQ(g_nTreeVersion, version);
        EXPECT_EQ(tree.m_strName, QStringLiteral("root"));
        EXPECT_EQ(tree.m_nNextServerId, 5);
        ASSERT_EQ(tree.m_listGroups.size(), 1u);
        const CTermData& group = *tree.m_listGroups[0];
        EXPECT_EQ(group.m_strName, QStringLiteral("G"));
        ASSERT_EQ(group.m_listServers.size(), 1u);
        const CTermServer& loadedServer = *group.m_listServers[0];
        ExpectServer(loadedServer, server.CarriedBy(version));
        ASSERT_EQ(loadedServer.m_listCameras.size(), 1u);
        ExpectCamera(*loadedServer.m_listCameras[0], camera.CarriedBy(version));

        // A top-level group has no parent, not even the tree. These back pointers are set up by
        // the load and must point at the loaded objects.
        EXPECT_EQ(group.m_pParent, nullptr);
        EXPECT_EQ(loadedServer.m_pParent, &group);
        EXPECT_EQ(loadedServer.m_listCameras[0]->m_pServer, &loadedServer);
    }
}

TEST_F(DeviceTreeArchive, SavingWritesTheCurrentVersionWithEveryFieldWhateverVersionWasRead)
{
    const ServerValues server = ServerValues::Distinct(7);
    const CameraValues camera = CameraValues::Distinct(900);
    for (uint32_t version : kAllVersions) {
        SCOPED_TRACE(QString::number(version, 16).toStdString());
        Write(DefaultFile(), OneCameraFile(version, server, camera));
        CRecGroup tree;
        ASSERT_TRUE(tree.LoadTree());

        ASSERT_TRUE(tree.Save());
        // The load left the old version in the global, so Save has to set the current one itself
        // before it writes.
        EXPECT_EQ(g_nTreeVersion, kCurrent);
        // Fields the old version lacked are written out with the defaults they got on loading.
        EXPECT_EQ(Read(DefaultFile()),
                  OneCameraFile(kCurrent, server.CarriedBy(version), camera.CarriedBy(version)));
    }
}

TEST_F(DeviceTreeArchive, FirstServerCarriesTheClassRecordAndLaterOnesItsIndex)
{
    CRecGroup tree;
    CTermData* group = tree.AddGroup(nullptr, QStringLiteral("G"));
    for (const char* name : {"A", "B"}) {
        auto server = std::make_unique<CTermServer>();
        server->m_strName = QString::fromLatin1(name);
        group->m_listServers.push_back(std::move(server));
    }
    ASSERT_TRUE(tree.Save());

    ServerValues a = ServerValues::Defaults();
    a.strName = QStringLiteral("A");
    ServerValues b = ServerValues::Defaults();
    b.strName = QStringLiteral("B");
    TreeFileBuilder expected;
    expected.Header(kCurrent).Count(1).Object("CTermData").Str(QStringLiteral("G")).Count(0).Count(2);
    // The size so far is the offset at which the next object's tag begins; both offsets are used
    // on the saved bytes below.
    const qsizetype firstTag = expected.Bytes().size();
    expected.Object("CTermServer");
    WriteServer(expected, a, kCurrent);
    expected.Count(0);
    const qsizetype secondTag = expected.Bytes().size();
    expected.Object("CTermServer");
    WriteServer(expected, b, kCurrent);
    expected.Count(0);

    // The first server's tag takes 17 bytes: FF FF for a new class, a zero word, the name length
    // 11 as a word and the 11 letters. The second server needs two bytes, 0x8003 with the low byte
    // first: the class bit plus index 3. The literal is split before the name because the C of
    // CTermServer would otherwise be read as a hex digit of the escape.
    const QByteArray saved = Read(DefaultFile());
    EXPECT_EQ(saved, expected.Bytes());
    // CTermData is class 1, the group object 2, CTermServer 3.
    EXPECT_EQ(saved.mid(firstTag, 17), QByteArray("\xFF\xFF\x00\x00\x0B\x00" "CTermServer", 17));
    EXPECT_EQ(saved.mid(secondTag, 2), QByteArray("\x03\x80", 2));
}

// A tree of nested groups whose servers and cameras differ from their
// defaults in connection data and in other settings.
void BuildSampleTree(CRecGroup& tree)
{
    tree.m_strName = QStringLiteral("根");
    // Differs from the number of servers, which is two, so a value recounted on import would not
    // match.
    tree.m_nNextServerId = 3;
    CTermData* outer = tree.AddGroup(nullptr, QStringLiteral("大楼"));
    CTermData* inner = tree.AddGroup(outer, QStringLiteral("一层"));
    tree.AddGroup(nullptr, QStringLiteral("empty"));
    int id = 0;
    for (CTermData* group : {outer, inner}) {
        auto server = std::make_unique<CTermServer>();
        // The increment happens here, so names and addresses run one ahead of the ids: server 0 is
        // number 1 and has the address ending in 1.
        server->m_nId = id++;
        server->m_strName = QStringLiteral("服务器%1").arg(id);
        server->m_nChannels = 4;
        server->m_wPort = 5000;
        server->m_strAddress = QStringLiteral("192.168.1.%1").arg(id);
        server->m_bDomain = 1;
        server->m_strUser = QStringLiteral("admin");
        server->m_strPassword = QStringLiteral("secret");
        server->m_nAlarmInputs = 8;
        server->m_nBoxBaud = 2400;
        server->m_strDeviceText = QStringLiteral("P123");
        server->m_strInputName[0] = QStringLiteral("门");
        for (int channel = 0; channel < 2; ++channel) {
            auto camera = std::make_unique<CTermCamera>();
            camera->m_strName = QStringLiteral("通道%1").arg(channel);
            // Despite its name this field is part of the reduced form and comes back on import.
            camera->m_nReserved = 77;
            camera->m_nChannel = channel;
            camera->m_nTransport = 2;
            camera->m_nAlarmRecordSecs = 99;
            camera->IMAGESHARP = 1;
            camera->m_linkRecord[3].push_back({1, 0, nullptr});
            server->m_listCameras.push_back(std::move(camera));
        }
        group->m_listServers.push_back(std::move(server));
    }
}

TEST_F(DeviceTreeArchive, ReducedExportKeepsConnectionDataOnlyAndImportsBack)
{
    CRecGroup tree;
    BuildSampleTree(tree);
    const QString path = m_folder.File("export.lst");
    // The second argument selects the reduced form; on the way back LoadTree finds it from the
    // .lst extension.
    ASSERT_TRUE(tree.Save(path, true));

    CRecGroup imported;
    ASSERT_TRUE(imported.LoadTree(path));
    EXPECT_EQ(imported.m_strName, tree.m_strName);
    EXPECT_EQ(imported.m_nNextServerId, 3);
    ASSERT_EQ(imported.m_listGroups.size(), 2u);
    const CTermData& outer = *imported.m_listGroups[0];
    EXPECT_EQ(outer.m_strName, QStringLiteral("大楼"));
    EXPECT_EQ(imported.m_listGroups[1]->m_strName, QStringLiteral("empty"));
    ASSERT_EQ(outer.m_listGroups.size(), 1u);
    const CTermData& inner = *outer.m_listGroups[0];
    EXPECT_EQ(inner.m_pParent, &outer);

    // Listed outer first, then inner, to match the order of the loaded groups below.
    const CTermServer* original[] = {tree.m_listGroups[0]->m_listServers[0].get(),
                                     tree.m_listGroups[0]->m_listGroups[0]->m_listServers[0].get()};
    const CTermData* groups[] = {&outer, &inner};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(groups[i]->m_listServers.size(), 1u);
        const CTermServer& server = *groups[i]->m_listServers[0];
        // Starting from the defaults also proves what was left out: baud rate 2400, the device
        // text and the input name of the sample must not come back.
        ServerValues expected = ServerValues::Defaults();
        expected.id = original[i]->m_nId;
        expected.strName = original[i]->m_strName;
        expected.channels = 4;
        expected.port = 5000;
        expected.strAddress = original[i]->m_strAddress;
        expected.domain = 1;
        expected.strUser = QStringLiteral("admin");
        expected.strPassword = QStringLiteral("secret");
        expected.alarmInputs = 8;
        ExpectServer(server, expected);
        EXPECT_EQ(server.m_pParent, groups[i]);
        ASSERT_EQ(server.m_listCameras.size(), 2u);
        for (int channel = 0; channel < 2; ++channel) {
            CameraValues camera = CameraValues::Defaults();
            camera.strName = QStringLiteral("通道%1").arg(channel);
            // The three leading numbers of a camera are the reserved field, the channel and the
            // transport. The alarm recording time of 99, the sharpness and the link record are
            // back at their defaults.
            camera.head[0] = 77;
            camera.head[1] = channel;
            camera.head[2] = 2;
            ExpectCamera(*server.m_listCameras[channel], camera);
            EXPECT_EQ(server.m_listCameras[channel]->m_pServer, &server);
        }
    }
}

TEST_F(DeviceTreeArchive, ReducedFormFollowsTheTable)
{
    CRecGroup tree;
    CTermData* group = tree.AddGroup(nullptr, QStringLiteral("G"));
    auto server = std::make_unique<CTermServer>();
    server->m_nId = 4;
    server->m_strName = QStringLiteral("S");
    server->m_nAlarmInputs = 2;
    auto camera = std::make_unique<CTermCamera>();
    camera->m_strName = QStringLiteral("C");
    camera->m_nChannel = 1;
    server->m_listCameras.push_back(std::move(camera));
    group->m_listServers.push_back(std::move(server));
    const QString path = m_folder.File("x.lst");
    ASSERT_TRUE(tree.Save(path, true));

    ServerValues s = ServerValues::Defaults();
    s.id = 4;
    s.strName = QStringLiteral("S");
    s.alarmInputs = 2;
    CameraValues c = CameraValues::Defaults();
    c.strName = QStringLiteral("C");
    c.head[1] = 1;
    TreeFileBuilder expected;
    // The counts after the group's name are its inner groups, none, and then its servers, one.
    expected.Header(kCurrent).Count(1).Object("CTermData").Str(QStringLiteral("G")).Count(0).Count(1);
    expected.Object("CTermServer");
    WriteReducedServer(expected, s);
    expected.Count(1).Object("CTermCamera");
    WriteReducedCamera(expected, c);
    EXPECT_EQ(Read(path), expected.Bytes());
    // The flag keeps the form of the last archive after Save returns.
    EXPECT_TRUE(g_bTreeReduced);
}

TEST_F(DeviceTreeArchive, FullExportImportsInTheFullForm)
{
    CRecGroup tree;
    BuildSampleTree(tree);
    // An extension in capitals has to lead to the full form as well.
    const QString path = m_folder.File("export.CFG");
    ASSERT_TRUE(tree.Save(path, false));

    CRecGroup imported;
    ASSERT_TRUE(imported.LoadTree(path));
    const CTermServer& server = *imported.m_listGroups[0]->m_listServers[0];
    // These are settings that the reduced form drops, so their presence shows that both directions
    // used the full form.
    EXPECT_EQ(server.m_nBoxBaud, 2400);
    EXPECT_EQ(server.m_strDeviceText, QStringLiteral("P123"));
    EXPECT_EQ(server.m_strInputName[0], QStringLiteral("门"));
    const CTermCamera& camera = *server.m_listCameras[1];
    EXPECT_EQ(camera.m_nAlarmRecordSecs, 99);
    EXPECT_EQ(camera.IMAGESHARP, 1);
    ASSERT_EQ(camera.m_linkRecord[3].size(), 1u);
    EXPECT_EQ(camera.m_pServer, &server);
    // Exporting and importing at a chosen path must not create the program's own file.
    EXPECT_FALSE(m_folder.Exists("servertree282.cfg"));
}

TEST_F(DeviceTreeArchive, EveryFormOfTheFileIsReadableByTheOwnerOnly)
{
    struct Case {
        const char* what;
        QString path;
        std::function<void(const QString&)> write;
    };
    // Both forms carry user names and passwords, so each way of writing the file has to restrict
    // its permissions, including the empty tree written at a first start.
    const Case cases[] = {
        {"default file", DefaultFile(), [](const QString&) { CRecGroup tree; BuildSampleTree(tree); tree.Save(); }},
        {"full export", m_folder.File("all.cfg"),
         [](const QString& path) { CRecGroup tree; BuildSampleTree(tree); tree.Save(path, false); }},
        {"reduced export", m_folder.File("all.lst"),
         [](const QString& path) { CRecGroup tree; BuildSampleTree(tree); tree.Save(path, true); }},
        {"default file of a first start", DefaultFile(), [](const QString& path) {
             // The first case left a default file; only without it does LoadTree write a new one.
             QFile::remove(path);
             CRecGroup().LoadTree();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write(c.path);
        // Needed before the mask check, which a missing file without permission bits would pass.
        ASSERT_TRUE(QFile::exists(c.path));
        EXPECT_EQ(QFile(c.path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                 QFile::WriteOther),
                  0);
    }
}

// Files that cannot be read as a tree.
struct BadFile {
    const char* name;
    QByteArray bytes;
    bool fullFormOnly = false;    // read in the reduced form, the bytes may still parse
    bool reducedFormOnly = false; // a good file of the full form
};

// The damage ranges from missing bytes to well-formed records in the wrong place. The two flags of
// a case tell the tests in which form its bytes must fail.
std::vector<BadFile> BadFiles()
{
    const QByteArray good = OneCameraFile(kCurrent, ServerValues::Distinct(1), CameraValues::Distinct(50));
    TreeFileBuilder unknownClass;
    unknownClass.Header(kCurrent).Count(1).Object("CFooBar").Str(QStringLiteral("G")).Count(0).Count(0);
    TreeFileBuilder hugeCount;
    // A count word of 0xFFFF means that the real count follows in 32 bits. Here it promises about
    // two billion groups and no data comes after it.
    hugeCount.Header(kCurrent).Count(0xFFFF).Int(0x7FFFFFFF);
    TreeFileBuilder serverAsGroup;
    // The class is known and its record complete, so the load has to check that an object fits the
    // list it stands in.
    serverAsGroup.Header(kCurrent).Count(1).Object("CTermServer");
    WriteServer(serverAsGroup, ServerValues::Defaults(), kCurrent);
    serverAsGroup.Count(0);
    TreeFileBuilder negativeLinks;
    negativeLinks.Header(kCurrent).Count(1).Object("CTermData").Str(QStringLiteral("G")).Count(0).Count(1);
    negativeLinks.Object("CTermServer");
    WriteServer(negativeLinks, ServerValues::Defaults(), kCurrent);
    negativeLinks.Count(1).Object("CTermCamera");
    WriteCamera(negativeLinks, CameraValues::Defaults(), kCurrent);
    QByteArray negative = negativeLinks.Bytes();
    // the SMS user count is the last int of the camera record
    negative.replace(negative.size() - 4, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    CRecGroup sample;
    BuildSampleTree(sample);
    // A folder of its own keeps the export out of the folder under test. It disappears when this
    // function returns, so the bytes are read into the list before that.
    QTemporaryDir exportFolder;
    const QString fullExport = exportFolder.filePath("full.cfg");
    sample.Save(fullExport, false);
    QFile exported(fullExport);
    exported.open(QIODevice::ReadOnly);
    // The first case is a whole tree with one byte too many: a load must end exactly at the end of
    // the file, not merely get through the tree.
    return {
        {"bytes after the tree", good + QByteArray(1, '\0')},
        {"full export read in the reduced form", exported.readAll(), false, true},
        {"empty", QByteArray()},
        {"short", QByteArray("\x12\xAA\xBB", 3)},
        {"foreign magic", QByteArray("\x13\xAA\xBB\xCC", 4) + good.mid(4)},
        {"header only", good.left(10)},
        {"cut inside a camera", good.left(good.size() - 100), true},
        {"unknown class", unknownClass.Bytes()},
        {"huge group count", hugeCount.Bytes()},
        {"server where a group belongs", serverAsGroup.Bytes()},
        {"negative count", negative, true},
    };
}

// The damaged tree is kept aside and its name stays free until the operator
// saves: no empty tree is written over it.
TEST_F(DeviceTreeArchive, UnreadableDefaultFileIsKeptAsBadAndNotReplaced)
{
    for (const BadFile& bad : BadFiles()) {
        // The default file is read in the full form, in which this one is good.
        if (bad.reducedFormOnly)
            continue;
        SCOPED_TRACE(bad.name);
        Write(DefaultFile(), bad.bytes);
        CRecGroup tree;
        // Old contents show that a failed load clears the tree instead of leaving it half
        // replaced.
        tree.m_strName = QStringLiteral("old");
        tree.m_nNextServerId = 9;
        tree.AddGroup(nullptr, QStringLiteral("old group"));

        EXPECT_FALSE(tree.LoadTree());
        ExpectEmpty(tree);
        EXPECT_EQ(Read(DefaultFile() + ".bad"), bad.bytes);
        EXPECT_FALSE(QFileInfo::exists(DefaultFile()));
        // The next case must start without a copy from this one.
        QFile::remove(DefaultFile() + ".bad");
    }
}

TEST_F(DeviceTreeArchive, UnreadableExportGivesAnEmptyTreeAndWritesNothing)
{
    for (const BadFile& bad : BadFiles()) {
        for (const char* name : {"import.lst", "import.cfg"}) {
            const bool reduced = QString::fromLatin1(name).endsWith(".lst");
            // A case runs only under the extension in whose form it is known to fail: the negative
            // count as .cfg, the full export as .lst.
            if ((bad.fullFormOnly && reduced) || (bad.reducedFormOnly && !reduced))
                continue;
            SCOPED_TRACE(std::string(bad.name) + " " + name);
            const QString path = m_folder.File(name);
            Write(path, bad.bytes);
            CRecGroup tree;
            tree.AddGroup(nullptr, QStringLiteral("old group"));

            EXPECT_FALSE(tree.LoadTree(path));
            ExpectEmpty(tree);
            // An import belongs to the operator, so it is neither renamed nor changed.
            EXPECT_EQ(Read(path), bad.bytes);
            EXPECT_FALSE(QFile::exists(path + ".bad"));
            EXPECT_FALSE(m_folder.Exists("servertree282.cfg"));
        }
    }
    CRecGroup tree;
    EXPECT_FALSE(tree.LoadTree(m_folder.File("missing.lst")));
    ExpectEmpty(tree);
}

TEST_F(DeviceTreeArchive, EveryCutOrDamagedByteFailsCleanly)
{
    const QByteArray good = OneCameraFile(kCurrent, ServerValues::Distinct(1), CameraValues::Distinct(50));
    const QString path = m_folder.File("t.cfg");
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        Write(path, good.left(cut));
        CRecGroup tree;
        // Each shorter length has to fail, from the empty file up to one byte missing. The second
        // argument asks for the full form.
        ASSERT_FALSE(tree.Load(path, false)) << "cut at " << cut;
        ASSERT_TRUE(tree.m_listGroups.empty());
    }
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray damaged = good;
        damaged[at] = char(0xFF);
        Write(path, damaged);
        CRecGroup tree;
        // A changed byte inside a plain value can still give a valid tree, so success is allowed;
        // what must hold is that a failure leaves no groups.
        if (!tree.Load(path, false)) {
            ASSERT_TRUE(tree.m_listGroups.empty()) << "byte " << at;
        }
    }
}

TEST_F(DeviceTreeArchive, NullListElementsAreDropped)
{
    // Each list still holds the bytes of its count of real records.
    TreeFileBuilder file;
    // A zero word is the tag of a null object. Both lists announce two elements, a null and a real
    // one, and the checks below expect one in each.
    file.Header(kCurrent).Count(2).Word(0).Object("CTermData").Str(QStringLiteral("G")).Count(0).Count(2).Word(0);
    file.Object("CTermServer");
    WriteServer(file, ServerValues::Distinct(3), kCurrent);
    file.Count(1).Object("CTermCamera");
    WriteCamera(file, CameraValues::Distinct(9), kCurrent);
    Write(DefaultFile(), file.Bytes());
    CRecGroup tree;
    ASSERT_TRUE(tree.LoadTree());
    ASSERT_EQ(tree.m_listGroups.size(), 1u);
    ASSERT_EQ(tree.m_listGroups[0]->m_listServers.size(), 1u);
    EXPECT_EQ(tree.m_listGroups[0]->m_listServers[0]->m_listCameras.size(), 1u);
}

// The smallest records of each form and version, so that a list ends
// exactly at the end of the file: two servers after a group, or three
// cameras after a server. An inner group holds the first of each class.
QByteArray SmallestRecordsFile(uint32_t version, bool reduced, bool camerasLast)
{
    // Writes one server with its cameras. The camera count ends the server's own record, so a
    // server with none still closes with a zero count.
    const auto server = [&](TreeFileBuilder& file, uint16_t cameras) {
        file.Object("CTermServer");
        reduced ? WriteReducedServer(file, ServerValues{}) : WriteServer(file, ServerValues{}, version);
        file.Count(cameras);
        for (int i = 0; i < cameras; ++i) {
            file.Object("CTermCamera");
            reduced ? WriteReducedCamera(file, CameraValues{}) : WriteCamera(file, CameraValues{}, version);
        }
    };
    TreeFileBuilder file;
    file.Header(version).Count(1).Object("CTermData").Str(QString()).Count(1);
    // Once this inner group has introduced the server and camera classes, later objects need only
    // a two-byte tag. That makes the records of the last list as short as they can be, the
    // tightest fit for a check of its count against the bytes left.
    file.Object("CTermData").Str(QString()).Count(0).Count(1);
    server(file, 1);
    // The outer group's servers follow its inner groups, so the list written here is the one that
    // reaches the end of the file.
    if (camerasLast) {
        file.Count(1);
        server(file, 3);
    } else {
        file.Count(2);
        server(file, 0);
        server(file, 0);
    }
    return file.Bytes();
}

TEST_F(DeviceTreeArchive, ListsOfTheSmallestRecordsLoadInEveryFormAndVersion)
{
    for (const bool reduced : {false, true}) {
        for (uint32_t version : kAllVersions) {
            for (const bool camerasLast : {false, true}) {
                // Names the combination, since the three loops share the same checks.
                SCOPED_TRACE(testing::Message() << std::hex << version << (reduced ? " reduced" : " full")
                                                << (camerasLast ? ", cameras last" : ", servers last"));
                const QString path = m_folder.File(reduced ? "smallest.lst" : "smallest.cfg");
                Write(path, SmallestRecordsFile(version, reduced, camerasLast));
                CRecGroup tree;
                ASSERT_TRUE(tree.LoadTree(path));
                const CTermData& outer = *tree.m_listGroups[0];
                ASSERT_EQ(outer.m_listServers.size(), camerasLast ? 1u : 2u);
                EXPECT_EQ(outer.m_listServers[0]->m_listCameras.size(), camerasLast ? 3u : 0u);
            }
            // The writers of the reduced form take no version, so another round would change
            // nothing but the header.
            if (reduced)
                break;
        }
    }
}

// A reduced export of one group with servers of that many cameras each.
QByteArray ReducedTree(int servers, int camerasPerServer)
{
    TreeFileBuilder file;
    file.Header(kCurrent).Count(1).Object("CTermData").Str(QStringLiteral("G")).Count(0);
    // The 32-bit form of the count is used even for small numbers, which the loader accepts: one
    // server is written as 0xFFFF and then 1.
    file.Word(0xFFFF).Int(servers);
    for (int s = 0; s < servers; ++s) {
        file.Object("CTermServer");
        WriteReducedServer(file, ServerValues{});
        file.Word(0xFFFF).Int(camerasPerServer);
        for (int c = 0; c < camerasPerServer; ++c) {
            file.Object("CTermCamera");
            WriteReducedCamera(file, CameraValues{});
        }
    }
    return file.Bytes();
}

// Every camera record of an export builds a camera a few hundred times its
// size: a list longer than its records can be, or beyond what a server or
// a tree holds, makes the file damaged before its elements are built.
TEST_F(DeviceTreeArchive, ListsBeyondTheirRecordsOrLimitsMakeTheFileDamaged)
{
    TreeFileBuilder nullTags;
    nullTags.Header(kCurrent).Count(1).Object("CTermData").Str(QStringLiteral("G")).Count(0).Count(1);
    nullTags.Object("CTermServer");
    WriteReducedServer(nullTags, ServerValues{});
    // The 2000 zero bytes are exactly 1000 null tags. They would satisfy the count, but they are
    // far too few for 1000 camera records, and that is the measure the loader has to apply.
    nullTags.Count(1000).Raw(QByteArray(2000, '\0'));
    struct Case {
        const char* what;
        QByteArray bytes;
        bool loads;
    };
    // The limits are met from both sides: 256 cameras load and 257 do not. In the last case 257
    // servers with 256 cameras each make 65,792, so no single server is over its limit and the
    // total alone must refuse the file.
    const Case cases[] = {
        {"a camera list only its null tags could fill", nullTags.Bytes(), false},
        {"256 cameras on a server", ReducedTree(1, 256), true},
        {"257 cameras on a server", ReducedTree(1, 257), false},
        {"a 6 MB export of one server", ReducedTree(1, 400000), false},
        {"16,385 servers", ReducedTree(16385, 0), false},
        {"65,792 cameras", ReducedTree(257, 256), false},
    };
    const QString path = m_folder.File("export.lst");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(path, c.bytes);
        CRecGroup tree;
        EXPECT_EQ(tree.LoadTree(path), c.loads);
        EXPECT_EQ(tree.m_listGroups.empty(), !c.loads);
    }
}

// The saver applies the loader's limits: a tree at a limit saves and loads
// back, one past it is refused before anything is written.
TEST_F(DeviceTreeArchive, TheSaverRefusesWhatTheLoaderWouldRefuse)
{
    struct Case {
        const char* what;
        int servers;
        int camerasPerServer;
        int camerasOfOneMore; // -1: no further server
        bool saves;
    };
    const Case cases[] = {
        {"256 cameras on a server", 1, 256, -1, true},
        {"257 cameras on a server", 1, 257, -1, false},
        {"16,384 servers", 16384, 0, -1, true},
        {"16,385 servers", 16384, 0, 0, false},
    };
    const QString path = m_folder.File("export.lst");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by an earlier case would hide that a refused save writes nothing.
        QFile::remove(path);
        CRecGroup tree;
        CTermData* group = tree.AddGroup(nullptr, QStringLiteral("G"));
        auto addServer = [&](int cameras) {
            // The reference into the list stays good because no further server is added during
            // this call.
            auto& server = group->m_listServers.emplace_back(std::make_unique<CTermServer>());
            for (int i = 0; i < cameras; ++i)
                server->m_listCameras.push_back(std::make_unique<CTermCamera>());
        };
        for (int i = 0; i < c.servers; ++i)
            addServer(c.camerasPerServer);
        // Zero adds a server without cameras, unlike -1: 16,384 servers and this one give the
        // 16,385 that must be refused.
        if (c.camerasOfOneMore >= 0)
            addServer(c.camerasOfOneMore);

        // LimitRefusal gives null for a tree within the limits, and its answer has to agree with
        // what Save does.
        EXPECT_EQ(tree.LimitRefusal() == nullptr, c.saves);
        EXPECT_EQ(tree.Save(path, true), c.saves);
        EXPECT_EQ(QFile::exists(path), c.saves);
        if (!c.saves)
            continue;
        CRecGroup loaded;
        ASSERT_TRUE(loaded.LoadTree(path));
        ASSERT_EQ(loaded.m_listGroups.size(), 1u);
        const auto& servers = loaded.m_listGroups[0]->m_listServers;
        ASSERT_EQ(servers.size(), size_t(c.servers));
        // The last server is the one that would lose cameras if the list were cut short.
        EXPECT_EQ(servers.back()->m_listCameras.size(), size_t(c.camerasPerServer));
    }
}

TEST_F(DeviceTreeArchive, FailedSaveReportsFailure)
{
    CRecGroup tree;
    BuildSampleTree(tree);
    // The parent folder does not exist and Save is not expected to create it.
    EXPECT_FALSE(tree.Save(m_folder.File("no such folder/x.cfg")));
}

} // namespace
