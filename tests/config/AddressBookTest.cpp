/*
 * Follows server records between typed text, the dialogs and the file on disk. A ServerInfoForm
 * holds the typed texts, checks them and turns them into a SERVER_ADDR_INFO; CServerAddressBook
 * keeps such records and loads or saves them as one packed file in the program folder. Tests that
 * touch the file use the AddressBook fixture, which points the program folder at a temporary one.
 * The dialogs are never shown: lambdas take their messages and stand in for the record dialog, and
 * the tests call the button handlers directly.
 */
#include "common/Lang.h"
#include "common/ProgramFolder.h"
#include "common/TextCodec.h"
#include "config/DlgSelServer.h"
#include "config/DlgSelectServerName.h"
#include "config/DlgServerInfo.h"
#include "config/ServerAddressBook.h"
#include "config/ServerInfoForm.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtEndian>
#include <gtest/gtest.h>

// The server address book serverinfo.dat, its record dialog and the two
// server pickers.

namespace {

using DialogControls::Find;

// One stored record built field by field.
QByteArray StoredRecord(const QByteArray& name, const QByteArray& address, const QByteArray& user,
                        const QByteArray& password, int32_t port)
{
    // The text fields take 40 + 40 + 32 + 32 bytes, and 4 for the port make 148. A text must not
    // be longer than its field, since it is padded here but never cut.
    QByteArray bytes;
    for (auto [text, size] : {std::pair{name, 40}, std::pair{address, 40}, std::pair{user, 32},
                              std::pair{password, 32}})
        bytes += text + QByteArray(size - text.size(), '\0');
    char stored[4];
    // The byte order is set explicitly, so the expected bytes are the same on a machine of either
    // order.
    qToLittleEndian<int32_t>(port, stored);
    return bytes + QByteArray(stored, 4);
}

// The program folder path is a static setting shared by all tests, so it is set before each one
// and cleared after it. The folder member already exists when the constructor body runs and is
// destroyed only after the destructor body, so the path never names a folder that is gone.
class AddressBook : public ::testing::Test {
protected:
    AddressBook() { CProgramFolder::SetPath(folder.Path()); }
    ~AddressBook() override { CProgramFolder::SetPath(QString()); }

    // Reads the raw bytes without CServerAddressBook, so that a mistake made alike in saving and
    // loading cannot hide itself.
    QByteArray File() const { return folder.Read(QStringLiteral("serverinfo.dat")); }

    TempProgramFolder folder;
};

// A record is stored as its 148 bytes: texts in the code page, zero after
// their end, the port little-endian; the file is the owner's only.
TEST_F(AddressBook, RecordsAreStoredByteForByte)
{
    CServerAddressBook book;
    ServerInfoForm form{QStringLiteral("北门"), QStringLiteral("10.0.0.7"), QStringLiteral("admin"),
                        QStringLiteral("秘密"), QStringLiteral("3000")};
    // Check returns an error or nothing, so false means that the form is accepted.
    ASSERT_FALSE(form.Check());
    book.Add(form.ToRecord());
    ASSERT_TRUE(book.Save());
    EXPECT_EQ(File(), StoredRecord(TextCodec::Encode(QStringLiteral("北门")), "10.0.0.7", "admin",
                                   TextCodec::Encode(QStringLiteral("秘密")), 3000));
    // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else; no bit of either
    // may be set.
    EXPECT_EQ(QFile::permissions(folder.File(QStringLiteral("serverinfo.dat"))) & 0x0077, 0);
    CServerAddressBook read;
    ASSERT_TRUE(read.Load());
    ASSERT_EQ(read.Records().size(), 1u);
    EXPECT_EQ(read.Records()[0].Name(), "北门");
    EXPECT_EQ(read.Records()[0].Password(), "秘密");
    EXPECT_EQ(read.Records()[0].nPort, 3000);
}

// Whole records are read; a file with a part of a record left over is kept
// aside whole and its whole records stay in the book, so that the next
// save writes them again.
TEST_F(AddressBook, PartialFileIsKeptAsideWithItsRecords)
{
    const QByteArray one = StoredRecord("A", "10.0.0.1", "u", "p", 1);
    const QByteArray two = StoredRecord("B", "10.0.0.2", "u", "p", 2);
    // A missing and an empty file both load as a good, empty book. Two records and 4 bytes make
    // 300 bytes: Load returns false but keeps 2 records, and the Save after it writes 296 bytes.
    // With 100 bytes no record is whole, so the saved file is empty.
    const struct {
        const char* label;
        std::optional<QByteArray> file;
        size_t records;
        bool damaged;
    } cases[] = {
        {"missing", std::nullopt, 0, false},
        {"empty", QByteArray(), 0, false},
        {"one", one, 1, false},
        {"two and 4 bytes", one + two + "xxxx", 2, true},
        {"half a record", one.left(100), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both files are removed before each case. Otherwise the book saved by the last case would
        // still be there for the next, and an old .bad file could pass for a new one.
        QFile::remove(folder.File(QStringLiteral("serverinfo.dat")));
        QFile::remove(folder.File(QStringLiteral("serverinfo.dat.bad")));
        if (c.file)
            folder.Write(QStringLiteral("serverinfo.dat"), *c.file);
        CServerAddressBook book;
        EXPECT_EQ(book.Load(), !c.damaged);
        EXPECT_EQ(book.Records().size(), c.records);
        EXPECT_EQ(folder.Exists(QStringLiteral("serverinfo.dat.bad")), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(folder.Read(QStringLiteral("serverinfo.dat.bad")), *c.file);
        }
        ASSERT_TRUE(book.Save());
        EXPECT_EQ(File().size(), qsizetype(c.records * sizeof(SERVER_ADDR_INFO)));
    }
}

// Texts are read within their fields: a name filling its 40 bytes without
// an end does not run into the address.
TEST_F(AddressBook, TextsAreReadWithinTheirFields)
{
    // The name uses all 40 bytes and no zero follows it. A read up to the next zero would give 48
    // characters, the 8 of the address included.
    QByteArray record = StoredRecord(QByteArray(40, 'n'), "10.0.0.1", "u", "p", 1);
    folder.Write(QStringLiteral("serverinfo.dat"), record);
    CServerAddressBook book;
    ASSERT_TRUE(book.Load());
    EXPECT_EQ(book.Records()[0].Name(), QString(40, QLatin1Char('n')));
    EXPECT_EQ(book.Records()[0].Address(), "10.0.0.1");
}

// The record dialog's checks: lengths in encoded bytes within the fields,
// ports 1-65535, a dotted IPv4 address.
TEST(ServerInfoForm, ChecksFieldsInOrder)
{
    // Each row but the all-empty one changes at most one value of the plain row, so the control
    // named is that field's. A name may take 39 bytes, leaving one of its 40 for the ending zero;
    // user and password stop at 24, below their 32-byte fields. Chinese characters count two bytes
    // each: 12 make 24 and pass, 13 make 26 and fail, and 20 in a name make 40 and fail.
    const struct {
        const char* label;
        QString name, address, user, password, port;
        int control; // 0: accepted
    } cases[] = {
        {"plain", "n", "10.0.0.1", "u", "p", "80", 0},
        {"port 0", "n", "10.0.0.1", "u", "p", "0", ServerInfoForm::kPortEdit},
        {"port 65535", "n", "10.0.0.1", "u", "p", "65535", 0},
        {"port 65536", "n", "10.0.0.1", "u", "p", "65536", ServerInfoForm::kPortEdit},
        {"host name", "n", "server.local", "u", "p", "80", ServerInfoForm::kAddressEdit},
        {"all empty", "", "", "", "", "1", ServerInfoForm::kAddressEdit},
        {"user 24", "n", "10.0.0.1", QString(24, 'u'), "p", "80", 0},
        {"user 25", "n", "10.0.0.1", QString(25, 'u'), "p", "80", ServerInfoForm::kUserEdit},
        {"password 25", "n", "10.0.0.1", "u", QString(25, 'p'), "80", ServerInfoForm::kPasswordEdit},
        {"password 12 Chinese", "n", "10.0.0.1", "u", QStringLiteral("密码密码密码密码密码密码"), "80", 0},
        {"password 13 Chinese", "n", "10.0.0.1", "u", QStringLiteral("密码密码密码密码密码密码密"), "80",
         ServerInfoForm::kPasswordEdit},
        {"name 39", QString(39, 'n'), "10.0.0.1", "u", "p", "80", 0},
        {"name 20 Chinese", QStringLiteral("北门北门北门北门北门北门北门北门北门北门"), "10.0.0.1", "u", "p", "80",
         ServerInfoForm::kNameEdit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ServerInfoForm form{c.name, c.address, c.user, c.password, c.port};
        const std::optional<FIELD_ERROR> error = form.Check();
        EXPECT_EQ(error ? error->nControl : 0, c.control);
        if (c.control == ServerInfoForm::kAddressEdit) {
            EXPECT_EQ(error->strMessage, GetLangString(ServerInfoForm::kBadAddressText));
        }
    }
}

// The record dialog masks the password and changes the record only on an
// OK whose checks passed.
TEST(DlgServerInfo, RecordChangesOnlyOnAGoodOk)
{
    SERVER_ADDR_INFO record;
    record.SetTexts(QStringLiteral("A"), QStringLiteral("10.0.0.1"), QStringLiteral("u"), QStringLiteral("p"));
    record.nPort = 80;
    CDlgServerInfo dialog(record);
    QStringList messages;
    // Collects the messages instead of showing them, so accept returns without waiting for anyone.
    dialog.m_showMessage = [&](const QString& text) { messages << text; };
    EXPECT_EQ(Find<QLineEdit>(&dialog, ServerInfoForm::kPasswordEdit)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Find<QLineEdit>(&dialog, ServerInfoForm::kPortEdit)->text(), "80");
    Find<QLineEdit>(&dialog, ServerInfoForm::kAddressEdit)->setText(QStringLiteral("host"));
    dialog.accept();
    EXPECT_EQ(messages, QStringList{GetLangString(ServerInfoForm::kBadAddressText)});
    EXPECT_EQ(dialog.Record().Address(), "10.0.0.1");
    Find<QLineEdit>(&dialog, ServerInfoForm::kAddressEdit)->setText(QStringLiteral("10.0.0.9"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Record().Address(), "10.0.0.9");
}

// The address book: add, edit, delete and select through the record
// dialog; the list never shows a password; the book is written however the
// dialog ends, Cancel included.
TEST_F(AddressBook, BookDialogEditsAndAlwaysWritesBack)
{
    folder.Write(QStringLiteral("serverinfo.dat"),
                 StoredRecord("A", "10.0.0.1", "ua", "secret-a", 1) + StoredRecord("B", "10.0.0.2", "ub", "pb", 2));
    CDlgSelectServerName dialog;
    QStringList messages;
    dialog.m_showMessage = [&](const QString& text) { messages << text; };
    std::optional<SERVER_ADDR_INFO> answer;
    // The lambda holds answer by reference, so each later assignment decides what the next add or
    // edit gets back. While answer is empty it acts as a cancelled record dialog.
    dialog.m_runServerInfo = [&](const SERVER_ADDR_INFO&) { return answer; };
    auto* list = Find<QTreeWidget>(&dialog, CDlgSelectServerName::kList);
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        for (int column = 0; column < list->columnCount(); ++column)
            EXPECT_FALSE(list->topLevelItem(row)->text(column).contains("secret"));

    // Nothing is selected yet, so both calls only report. The messages come in call order, the one
    // for editing first.
    dialog.OnEdit();
    dialog.OnDelete();
    EXPECT_EQ(messages, QStringList({GetLangString(436), GetLangString(372)}));
    SERVER_ADDR_INFO c;
    c.SetTexts(QStringLiteral("C"), QStringLiteral("10.0.0.3"), QStringLiteral("uc"), QStringLiteral("pc"));
    // The book goes from A, B to A, B, C by the add, to B, C by deleting row 0, and to B2, C by
    // editing the new row 0. A row is selected again before each step because the delete took the
    // selected item away.
    answer = c;
    dialog.OnAdd();
    list->setCurrentItem(list->topLevelItem(0));
    dialog.OnDelete();
    list->setCurrentItem(list->topLevelItem(0));
    answer->SetTexts(QStringLiteral("B2"), QStringLiteral("10.0.0.22"), QStringLiteral("ub"), QStringLiteral("pb"));
    dialog.OnEdit();
    EXPECT_EQ(list->topLevelItem(0)->text(0), "B2");
    list->setCurrentItem(list->topLevelItem(1));
    dialog.OnSelect();
    EXPECT_EQ(dialog.Chosen().Name(), "C");

    // This dialog starts from what the first one wrote on OnSelect and adds answer, which still
    // holds B2, before it is cancelled. The file must therefore end as B2, C, B2.
    CDlgSelectServerName cancelled;
    cancelled.m_runServerInfo = [&](const SERVER_ADDR_INFO&) { return answer; };
    cancelled.OnAdd();
    cancelled.reject();
    CServerAddressBook read;
    ASSERT_TRUE(read.Load());
    QStringList names;
    for (const SERVER_ADDR_INFO& record : read.Records())
        names << record.Name();
    EXPECT_EQ(names, QStringList({"B2", "C", "B2"}));
}

// The tree picker lists the live tree's project, groups and servers; only a
// server is a choice (text 119 otherwise), and an unnamed project shows
// nothing.
TEST(DlgSelServer, OnlyServersAreChosen)
{
    // The tree is P, G, H, S from the top down. With the server two groups deep, a picker that
    // went through only one level would miss it.
    CRecGroup tree;
    tree.m_strName = QStringLiteral("P");
    CTermData* outer = tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermData* inner = tree.AddGroup(outer, QStringLiteral("H"));
    auto server = std::make_unique<CTermServer>();
    server->m_strName = QStringLiteral("S");
    // The tree owns the server after the move. The raw pointer is kept to show later that the
    // picker returns this very object and not a copy.
    CTermServer* listed = inner->m_listServers.emplace_back(std::move(server)).get();

    CDlgSelServer dialog(&tree);
    QStringList messages;
    dialog.m_showMessage = [&](const QString& text) { messages << text; };
    auto* view = Find<QTreeWidget>(&dialog, CDlgSelServer::kTree);
    QTreeWidgetItem* project = view->topLevelItem(0);
    ASSERT_TRUE(project);
    QTreeWidgetItem* group = project->child(0);
    QTreeWidgetItem* serverItem = group->child(0)->child(0);
    ASSERT_TRUE(serverItem);
    EXPECT_EQ(serverItem->text(0), "S");
    EXPECT_TRUE(group->isExpanded());
    // A null item clears the choice, so the three refusals cover nothing selected, the project and
    // a group.
    for (QTreeWidgetItem* item : {static_cast<QTreeWidgetItem*>(nullptr), project, group}) {
        view->setCurrentItem(item);
        dialog.accept();
    }
    EXPECT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.value(0), GetLangString(CDlgSelServer::kNoServerText));
    view->setCurrentItem(serverItem);
    dialog.accept();
    EXPECT_EQ(dialog.ResultServer(), listed);
    EXPECT_EQ(dialog.ResultName(), "S");

    // The first dialog listed the tree while it had a name, so a new one is built to see the
    // unnamed project.
    tree.m_strName.clear();
    CDlgSelServer unnamed(&tree);
    EXPECT_EQ(Find<QTreeWidget>(&unnamed, CDlgSelServer::kTree)->topLevelItemCount(), 0);
}

} // namespace
