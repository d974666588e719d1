#include "config/SmsSettingsForm.h"

#include "common/Lang.h"
#include "common/ProgramFolder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

using Form = SmsSettingsForm;

QString Text(unsigned id) { return GetLangString(id); }

CSmspduUser& Book(CSmspduUser& book, std::initializer_list<std::tuple<int32_t, const char*, const char*>> users) {
    for (const auto& [id, name, phone] : users)
        book.AddUser(id, name, phone);
    return book;
}

std::vector<QString> Numbers(const Form& form) {
    std::vector<QString> numbers;
    for (const SMS_BOOK_ROW& row : form.Rows())
        numbers.push_back(row.strNumber + ":" + row.strPhone);
    return numbers;
}

} // namespace

// Rule: name and number are checked in this order: name over 23 code-page
// bytes, empty name, a number that is not digits with an optional leading
// "+", number over 39 bytes.
TEST(SmsSettingsForm, AddChecksNameAndNumber) {
    const QString chinese11 = QString(11, QChar(0x674E)) + "x"; // 22 + 1 bytes
    struct CASE {
        QString name, phone;
        unsigned text; // 0: added
    } cases[] = {
        {chinese11, "110", 0},
        {chinese11 + "y", "110", Form::kNameTooLongText},
        {"", "", Form::kNoNameText},
        {"Li", "", Form::kNoPhoneText},
        {"Li", "12a4", Form::kNoPhoneText},
        {"Li", "1+2", Form::kNoPhoneText},
        {"Li", "+8613900139000", 0},
        {"Li", QString(39, '9'), 0},
        {"Li", QString(40, '9'), Form::kPhoneTooLongText},
    };
    for (const CASE& c : cases) {
        CSmspduUser global;
        Form form(global);
        const auto error = form.Add(c.name, c.phone);
        if (c.text == 0) {
            EXPECT_FALSE(error) << c.name.toStdString() << " " << c.phone.toStdString();
            ASSERT_EQ(form.Rows().size(), 1u);
            EXPECT_EQ(form.Rows()[0].strName, c.name);
            EXPECT_EQ(form.Book().UserCount(), 1);
        } else {
            ASSERT_TRUE(error) << c.name.toStdString() << " " << c.phone.toStdString();
            EXPECT_EQ(error->strMessage, Text(c.text)) << c.name.toStdString() << " " << c.phone.toStdString();
            EXPECT_TRUE(form.Rows().empty());
        }
        EXPECT_EQ(global.UserCount(), 0);
    }
}

// Rule: a number another receiver has is refused on add and on modify;
// modify may keep the receiver's own number; modify needs a row.
TEST(SmsSettingsForm, SameNumberRefusedOwnNumberKept) {
    CSmspduUser global;
    Book(global, {{1000, "Li", "110"}, {2000, "Wang", "120"}});
    Form form(global);
    ASSERT_TRUE(form.Add("Zhao", "120"));
    EXPECT_EQ(form.Add("Zhao", "120")->strMessage, Text(Form::kSamePhoneText));
    EXPECT_EQ(form.Modify(0, "Li", "120")->strMessage, Text(Form::kSamePhoneText));
    EXPECT_EQ(form.Modify(-1, "Li", "130")->strMessage, Text(Form::kSelectUserText));
    EXPECT_FALSE(form.Modify(0, "Li Lei", "110"));
    EXPECT_EQ(form.Rows()[0].strName, "Li Lei");
    EXPECT_EQ(form.Rows()[0].id, 1000);
    SMS_PHONE_USER stored{};
    ASSERT_TRUE(form.Book().GetUserById(1000, &stored));
    EXPECT_EQ(QByteArray(stored.name), "Li Lei");
    EXPECT_EQ(QByteArray(stored.phone), "110");
}

// Rule: deleting several rows deletes their receivers; the other rows keep
// their numbers until Restore, which brings back the book as last applied.
TEST(SmsSettingsForm, DeleteKeepsNumbersRestoreTakesTheBook) {
    CSmspduUser global;
    Book(global, {{1000, "A", "1"}, {2000, "B", "2"}, {3000, "C", "3"}, {4000, "D", "4"}});
    Form form(global);
    ASSERT_FALSE(form.Add("E", "5"));
    form.Delete({2, 0});
    form.Delete({});
    EXPECT_EQ(Numbers(form), (std::vector<QString>{"1:2", "3:4", "4:5"}));
    EXPECT_EQ(form.Book().UserCount(), 3);
    form.Restore(global);
    EXPECT_EQ(Numbers(form), (std::vector<QString>{"0:1", "1:2", "2:3", "3:4"}));
}

// Rule: the stored settings select their combo items (baud by the first
// item beginning with its digits); a value no item carries leaves the combo
// without selection, and Apply is then refused for port, stop bits and
// parity, changing nothing.
TEST(SmsSettingsForm, StoredSettingsSelectItemsAndMissingOnesRefuseApply) {
    struct CASE {
        int32_t port, baud, dataBits, stopBits, parity;
        int portIndex, baudIndex, dataBitsIndex, stopBitsIndex, parityIndex;
        int refusedControl; // 0: applied
    } cases[] = {
        {6, 115200, 7, 2, 2, 5, 3, 2, 2, 2, 0},
        {1, 96, 8, 0, 0, 0, 2, 3, 0, 0, 0},
        {7, 9600, 8, 0, 0, -1, 2, 3, 0, 0, Form::kPortCombo},
        {1, 9600, 8, 3, 0, 0, 2, 3, -1, 0, Form::kStopBitsCombo},
        {1, 9600, 8, 0, 4, 0, 2, 3, 0, -1, Form::kParityCombo},
        {1, 1200, 9, 1, 1, 0, -1, -1, 1, 1, 0},
    };
    TempProgramFolder folder;
    for (const CASE& c : cases) {
        CSmspduUser global;
        global.m_nComPort = c.port;
        global.m_nBaudRate = c.baud;
        global.m_nDataBits = c.dataBits;
        global.m_nStopBits = c.stopBits;
        global.m_nParity = c.parity;
        global.m_nResend = 3;
        Form form(global);
        EXPECT_EQ(std::vector<int>({form.portIndex, form.baudIndex, form.dataBitsIndex, form.stopBitsIndex,
                                    form.parityIndex}),
                  std::vector<int>({c.portIndex, c.baudIndex, c.dataBitsIndex, c.stopBitsIndex, c.parityIndex}));
        const Form::APPLY_RESULT result = form.Apply(global, folder.File("PhoneUser.dat"));
        if (c.refusedControl) {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->nControl, c.refusedControl);
            EXPECT_EQ(global.m_nComPort, c.port);
            EXPECT_FALSE(folder.Exists("PhoneUser.dat"));
        } else {
            EXPECT_FALSE(result.error);
            EXPECT_TRUE(result.saved);
            EXPECT_EQ(result.textId, unsigned(Form::kAppliedText));
            EXPECT_EQ(global.m_nResend, 3);
            ASSERT_TRUE(folder.Exists("PhoneUser.dat"));
            QFile::remove(folder.File("PhoneUser.dat"));
        }
    }
}

// Rule: Apply copies the page's book over the global one and reports
// success only when the save worked; a failed save says so.
TEST(SmsSettingsForm, ApplyReportsSuccessOnlyAfterTheSave) {
    TempProgramFolder folder;
    CSmspduUser global;
    Form form(global);
    ASSERT_FALSE(form.Add("Li", "110"));
    form.portIndex = 3;
    form.baudIndex = 0;
    const Form::APPLY_RESULT failed = form.Apply(global, folder.File("missing-folder/PhoneUser.dat"));
    EXPECT_FALSE(failed.saved);
    EXPECT_EQ(failed.textId, unsigned(Form::kSaveFailedText));

    const Form::APPLY_RESULT applied = form.Apply(global, folder.File("PhoneUser.dat"));
    EXPECT_TRUE(applied.saved);
    EXPECT_EQ(applied.textId, unsigned(Form::kAppliedText));
    CSmspduUser reread;
    reread.Load(folder.File("PhoneUser.dat"));
    EXPECT_EQ(reread.m_nComPort, 4);
    EXPECT_EQ(reread.m_nBaudRate, 2400);
    ASSERT_EQ(reread.UserCount(), 1);
    EXPECT_TRUE(reread.FindUserByPhone("110"));
}
