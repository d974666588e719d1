#include "ConfigSite.h"
#include "common/Lang.h"
#include "config/AutoSearchForm.h"
#include "config/SearchAutoDlg.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/prowdle/Prowdle.h"
#include "platform/prowdle/ProwdleSim.h"
#include "support/EventWait.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

// The LAN auto search: answers turned into rows (bounded, cleaned, without
// duplicates), the chosen device named and checked, and the dialog against
// the simulated search library, closed while answers still arrive.

namespace {

const uint8_t kMac[6] = {1, 2, 3, 4, 5, 6};

SEARCH_RESULT Device(const char* name, const char* address)
{
    return *CAutoSearchForm::FromAnswer(1, name, address, kMac, 80, 3000, 4);
}

// Missing texts or MAC give no record; texts are read no further than their
// bound and cleaned before they can name a folder.
TEST(AutoSearchForm, AnswersAreBoundedAndCleaned)
{
    EXPECT_FALSE(CAutoSearchForm::FromAnswer(1, nullptr, "10.0.0.1", kMac, 0, 0, 0));
    EXPECT_FALSE(CAutoSearchForm::FromAnswer(1, "a", nullptr, kMac, 0, 0, 0));
    EXPECT_FALSE(CAutoSearchForm::FromAnswer(1, "a", "10.0.0.1", nullptr, 0, 0, 0));
    // Unterminated fields exactly as long as the bounds.
    std::array<char, CAutoSearchForm::kMaxNameBytes> name;
    name.fill('n');
    std::array<char, CAutoSearchForm::kMaxAddressBytes> address;
    address.fill('1');
    const std::optional<SEARCH_RESULT> bounded =
        CAutoSearchForm::FromAnswer(2, name.data(), address.data(), kMac, 0x1234, 0xBEEF, 9);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->strName, QString(CAutoSearchForm::kMaxNameBytes, 'n'));
    EXPECT_EQ(bounded->strAddress, QString(CAutoSearchForm::kMaxAddressBytes, '1'));
    EXPECT_EQ(bounded->wDataPort, 0xBEEF);
    EXPECT_EQ(bounded->wWebPort, 0x1234);
    EXPECT_EQ(bounded->nDeviceType, 2);
    EXPECT_EQ(Device("..\\..\\cam:1\x02", "10.0.0.1").strName, "cam1");
}

// One row per name, address and MAC: a repeat is dropped, a renamed device
// is a new row.
TEST(AutoSearchForm, RepeatedAnswersGiveOneRow)
{
    CAutoSearchForm form;
    EXPECT_TRUE(form.Add(Device("A", "10.0.0.1")));
    EXPECT_FALSE(form.Add(Device("A", "10.0.0.1")));
    EXPECT_TRUE(form.Add(Device("B", "10.0.0.1")));
    SEARCH_RESULT otherMac = Device("A", "10.0.0.1");
    otherMac.mac[5] = 9;
    EXPECT_TRUE(form.Add(otherMac));
    EXPECT_EQ(form.Devices().size(), 3u);
}

class AutoSearchTest : public ConfigSite {
protected:
    void SetUp() override
    {
        ConfigSite::SetUp();
        ProwdleInit();
        CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
        auto server = std::make_unique<CTermServer>();
        server->m_strName = QStringLiteral("Hall");
        group->m_listServers.push_back(std::move(server));
    }
    void TearDown() override
    {
        ProwdleExit();
        ProwdleSim::ClearAnswers();
        ConfigSite::TearDown();
    }
    CRecGroup m_tree;
};

// Accepting: no row or no tree is refused; the name is made unique in the
// tree and kept when the check fails; alarm inputs are capped at 16, a
// negative count too.
TEST_F(AutoSearchTest, AcceptNamesChecksAndCaps)
{
    CAutoSearchForm form;
    form.Add(Device("Hall", "10.0.0.1"));
    const auto reports = [](std::optional<int> count) { return [count](const SEARCH_RESULT&) { return count; }; };
    EXPECT_EQ(form.Accept(-1, &m_tree, reports(1)), CAutoSearchForm::Outcome::NoSelection);
    EXPECT_EQ(form.Accept(0, nullptr, reports(1)), CAutoSearchForm::Outcome::NoSelection);
    EXPECT_EQ(form.Accept(0, &m_tree, reports(std::nullopt)), CAutoSearchForm::Outcome::NotAnswering);
    EXPECT_EQ(form.Devices()[0].strName, "Hall_1");
    const struct {
        int reported;
        int recorded;
    } counts[] = {{4, 4}, {16, 16}, {32, 16}, {-1, 16}};
    for (const auto& c : counts) {
        ASSERT_EQ(form.Accept(0, &m_tree, reports(c.reported)), CAutoSearchForm::Outcome::Accepted);
        EXPECT_EQ(form.Result().nAlarmInputs, c.recorded) << c.reported;
        EXPECT_EQ(form.Result().strName, "Hall_1");
    }
}

QStringList RowNames(const QTreeWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        names << list->topLevelItem(row)->text(2);
    return names;
}

// The dialog lists the site's servers once each and a hostile answer with a
// cleaned name; adding the site's "Hall" checks it through the camera SDK.
TEST_F(AutoSearchTest, DialogListsTheSiteAndAddsACheckedServer)
{
    ProwdleAnswer hostile;
    hostile.type = PROWDLE_DEVICE_SERVER;
    hostile.name = "../../etc\x07:x";
    hostile.address = "10.9.9.9";
    ProwdleSim::AddAnswer(hostile);
    CSearchAutoDlg dialog(m_tree);
    QStringList shown;
    dialog.m_showMessage = [&](const QString& text) { shown << text; };
    QTreeWidget* list = dialog.List();
    ASSERT_TRUE(WaitFor([&] { return list->topLevelItemCount() >= 3; }, 3000));
    WaitFor([] { return false; }, 400); // the second protocol's repeats
    EXPECT_EQ(RowNames(list), QStringList({"Gate", "Hall", "etcx"}));
    EXPECT_EQ(list->topLevelItem(0)->text(3), "SERVER");

    dialog.OnAdd();
    EXPECT_EQ(shown, QStringList{GetLangString(CAutoSearchForm::kSelectDeviceText)});
    list->setCurrentItem(list->topLevelItem(1));
    dialog.OnAdd();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result().strName, "Hall_1");
    EXPECT_EQ(dialog.Result().nAlarmInputs, 16);
    EXPECT_EQ(dialog.Result().strAddress, "10.1.0.6");

    list->setCurrentItem(list->topLevelItem(2));
    dialog.OnAdd();
    EXPECT_EQ(shown.last(), GetLangString(CAutoSearchForm::kRegisterFailedText));

    dialog.OnRefresh();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return list->topLevelItemCount() >= 3; }, 3000));
}

// [races] Dialogs closed while the library's thread reports: answers after
// the close reach nothing.
TEST_F(AutoSearchTest, ClosingDuringASearchIsSafe)
{
    for (int i = 0; i < 20; ++i) {
        auto dialog = std::make_unique<CSearchAutoDlg>(m_tree);
        WaitFor([] { return false; }, i * 5);
        dialog.reset();
    }
    WaitFor([] { return false; }, 400);
    SUCCEED();
}

} // namespace
