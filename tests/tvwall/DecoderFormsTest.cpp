#include "WallFixture.h"

#include "common/Lang.h"
#include "tvwall/DecoderAddress.h"
#include "tvwall/DecoderNameSetForm.h"
#include "tvwall/DecoderResearchForm.h"
#include "tvwall/DecoderSearchItem.h"
#include "tvwall/DlgDecoredSet.h"

namespace {

std::unique_ptr<CTermDecoder> Decoder(const QString& name, const QString& address, const QString& mac = {}) {
    auto decoder = std::make_unique<CTermDecoder>();
    decoder->m_strName = name;
    decoder->m_strAddress = address;
    decoder->m_strSubnetMask = QStringLiteral("255.255.255.0");
    decoder->m_strGateway = QStringLiteral("10.1.0.1");
    decoder->m_strUser = QStringLiteral("admin");
    decoder->m_strPassword = QStringLiteral("dec");
    decoder->m_nPort = 3000;
    decoder->m_strMac = mac;
    return decoder;
}

const uint8_t kMac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

DECODER_SEARCH_ITEM Item(const char* name, const char* address) {
    return DECODER_SEARCH_ITEM::FromAnswer(name, address, kMac, 2000, 3000, "255.255.255.0", "10.1.0.1", "S", "8.8.8.8",
                                           3001, 4);
}

} // namespace

// Rule: addresses are four decimal parts of 1-3 digits up to 255, leading
// zeros decimal; a host has no first part 0 and no last part 0 or 255; a
// mask is ones followed by zeros.
TEST(DecoderAddress, StrictDecimalHostsAndMasks) {
    struct CASE {
        const char* text;
        const char* canonical; // null: refused
        bool host, mask;
    } cases[] = {
        {"192.168.001.010", "192.168.1.10", true, false},
        {"192.168.1.0", "192.168.1.0", false, false},
        {"192.168.1.255", "192.168.1.255", false, false},
        {"0.1.2.3", "0.1.2.3", false, false},
        {"255.255.255.0", "255.255.255.0", false, true},
        {"255.0.255.0", "255.0.255.0", false, false},
        {"255.255.255.1", "255.255.255.1", true, false},
        {"0.0.0.0", "0.0.0.0", false, true},
        {"010.1.1.1", "10.1.1.1", true, false},
        {"0x0A.1.1.1", nullptr, false, false},
        {"1.2.3", nullptr, false, false},
        {"1.2.3.4.5", nullptr, false, false},
        {"1.2.3.256", nullptr, false, false},
        {"1.2.3.0001", nullptr, false, false},
        {"1.2. 3.4", nullptr, false, false},
        {"1..3.4", nullptr, false, false},
    };
    for (const CASE& c : cases) {
        const std::optional<QString> canonical = DecoderAddress::Canonical(QString::fromLatin1(c.text));
        ASSERT_EQ(canonical.has_value(), c.canonical != nullptr) << c.text;
        if (!canonical)
            continue;
        EXPECT_EQ(*canonical, QString::fromLatin1(c.canonical)) << c.text;
        EXPECT_EQ(DecoderAddress::IsHost(*canonical), c.host) << c.text;
        EXPECT_EQ(DecoderAddress::IsMask(*canonical), c.mask) << c.text;
    }
}

// Rule: a wrong address, mask and gateway each add their line, in that
// order; right ones are rewritten canonically.
TEST(DecoderNameSetForm, ValidationLinesInOrder) {
    const QString ip = GetLangString(DecoderNameSetForm::kBadAddressText);
    const QString mask = GetLangString(DecoderNameSetForm::kBadMaskText);
    const QString gateway = GetLangString(DecoderNameSetForm::kBadGatewayText);
    struct CASE {
        const char *address, *mask, *gateway;
        QStringList lines;
    } cases[] = {
        {"192.168.001.010", "255.255.255.0", "192.168.1.1", {}},
        {"192.168.1.0", "255.255.255.0", "192.168.1.1", {ip}},
        {"192.168.1.10", "255.0.255.0", "192.168.1.255", {mask, gateway}},
        {"x", "255.255.255.1", "", {ip, mask, gateway}},
    };
    for (const CASE& c : cases) {
        DecoderNameSetForm form;
        form.strAddress = c.address;
        form.strMask = c.mask;
        form.strGateway = c.gateway;
        EXPECT_EQ(form.ValidateAddresses(), c.lines) << c.address;
        if (c.lines.isEmpty()) {
            EXPECT_EQ(form.strAddress, QStringLiteral("192.168.1.10"));
        }
    }
}

// Rule: in decoder mode a change of the name alone needs no connection;
// a name or reported address another decoder has is refused.
TEST(DecoderNameSetForm, NameOnlyAndUniqueness) {
    CDeCoderGroup group;
    CTermDecoder* a = group.AddDecoder(Decoder("WallA", "10.1.0.50"));
    group.AddDecoder(Decoder("WallB", "10.1.0.51"));
    DecoderNameSetForm form = DecoderNameSetForm::FromDecoder(*a);
    EXPECT_TRUE(form.OnlyNameChanged(*a));
    form.strName = QStringLiteral("Lobby");
    EXPECT_TRUE(form.OnlyNameChanged(*a));
    EXPECT_FALSE(form.CheckName(group, *a));
    form.strName = QStringLiteral("WallB");
    EXPECT_EQ(form.CheckName(group, *a), std::optional<unsigned>(DecoderNameSetForm::kNameExistsText));
    form.strName = QStringLiteral("WallA");
    EXPECT_FALSE(form.CheckName(group, *a)) << "its own name";
    const std::pair<QString DecoderNameSetForm::*, const char*> edits[] = {
        {&DecoderNameSetForm::strPort, "3001"},     {&DecoderNameSetForm::strUser, "root"},
        {&DecoderNameSetForm::strPassword, "x"},    {&DecoderNameSetForm::strGateway, "10.1.0.2"},
        {&DecoderNameSetForm::strAddress, "10.1.0.52"}, {&DecoderNameSetForm::strMask, "255.255.0.0"},
    };
    for (const auto& [field, value] : edits) {
        DecoderNameSetForm edited = DecoderNameSetForm::FromDecoder(*a);
        edited.*field = QString::fromLatin1(value);
        EXPECT_FALSE(edited.OnlyNameChanged(*a)) << value;
    }
    EXPECT_EQ(DecoderNameSetForm::CheckReportedAddress(group, *a, QStringLiteral("10.1.0.51")),
              std::optional<unsigned>(DecoderNameSetForm::kAddressExistsText));
    EXPECT_FALSE(DecoderNameSetForm::CheckReportedAddress(group, *a, QStringLiteral("10.1.0.50")));
}

// Rule: the port edit keeps a negative number as typed, empties 0 and
// anything not a number, and writes others back at most 65535.
TEST(DecoderResearchForm, PortText) {
    const std::pair<const char*, const char*> cases[] = {
        {"70000", "65535"}, {"abc", ""}, {"0", ""}, {"3000", "3000"}, {"-5", "-5"}, {"0080", "80"}, {"", ""},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(DecoderResearchForm::PortText(typed), QString::fromLatin1(shown)) << typed;
}

// Rule: the manual add checks the port range, name, address, user and
// password in that order, then that name and address are new.
TEST(DecoderResearchForm, ManualAddChecksInOrder) {
    CDeCoderGroup group;
    group.AddDecoder(Decoder("WallA", "10.1.0.50"));
    using Form = DecoderResearchForm;
    struct CASE {
        const char *name, *address, *user, *password;
        int control;
        unsigned text; // 0: accepted
        const char* port = "3000";
    } cases[] = {
        {"", "bad", "", "", Form::kPortEdit, 1, "-1"},
        {"", "bad", "", "", Form::kPortEdit, 1, ""},
        {"", "bad", "", "", Form::kNameEdit, Form::kNoNameText},
        {"New", "10.1.0", "", "", Form::kAddressEdit, Form::kBadAddressText},
        {"New", "10.1.0.60", "", "", Form::kUserEdit, Form::kNoUserText},
        {"New", "10.1.0.60", "admin", "", Form::kPasswordEdit, Form::kNoPasswordText},
        {"WallA", "10.1.0.60", "admin", "pw", Form::kNameEdit, Form::kNameExistsText},
        {"New", "010.001.000.050", "admin", "pw", Form::kAddressEdit, Form::kAddressExistsText},
        {"New", "10.1.0.60", "admin", "pw", 0, 0},
    };
    for (const CASE& c : cases) {
        Form form;
        form.strName = c.name;
        form.strAddress = c.address;
        form.strUser = c.user;
        form.strPassword = c.password;
        form.strPort = c.port;
        const auto error = form.CheckManual(group);
        if (!c.text) {
            EXPECT_FALSE(error) << c.name;
            continue;
        }
        ASSERT_TRUE(error) << c.name << " " << c.address;
        EXPECT_EQ(error->nControl, c.control) << c.name << " " << c.address;
        if (c.control != Form::kPortEdit) {
            EXPECT_EQ(error->strMessage, GetLangString(c.text)) << c.name << " " << c.address;
        }
    }
    Form batch;
    EXPECT_EQ(batch.CheckBatch(0)->strMessage, GetLangString(Form::kNoSelectionText));
    EXPECT_EQ(batch.CheckBatch(2)->strMessage, GetLangString(Form::kBatchNoUserText));
}

// Rule: a decoder added from a search row takes the row's name, address,
// ports, search value, MAC (text and bytes), mask, gateway, search text and
// DNS, with the typed login; typed over a row, name, address and port are
// the typed ones.
TEST(DecoderResearchForm, DecoderFromItem) {
    DecoderResearchForm form;
    form.strName = QStringLiteral("Typed");
    form.strAddress = QStringLiteral("10.1.0.70");
    form.strPort = QStringLiteral("4000");
    form.strUser = QStringLiteral("admin");
    form.strPassword = QStringLiteral("pw");
    DECODER_SEARCH_ITEM item = Item("Found", "10.1.0.50");
    std::unique_ptr<CTermDecoder> found = form.MakeDecoder(&item);
    EXPECT_EQ(found->m_strName, "Found");
    EXPECT_EQ(found->m_strAddress, "10.1.0.50");
    EXPECT_EQ(found->m_nPort, 3000);
    EXPECT_EQ(found->m_nSecondPort, 2000);
    EXPECT_EQ(found->m_nThirdPort, 3001);
    EXPECT_EQ(found->m_nSearchValue, 4);
    EXPECT_EQ(found->m_strMac, "00-1A-2B-3C-4D-5E");
    uint8_t bytes[6] = {};
    std::memcpy(bytes, &found->m_nMacHigh, 4);
    std::memcpy(bytes + 4, &found->m_wMacLow, 2);
    EXPECT_EQ(std::memcmp(bytes, kMac, 6), 0);
    EXPECT_EQ(found->m_strSearchText, "S");
    EXPECT_EQ(found->m_strDns, "8.8.8.8");
    EXPECT_EQ(found->m_strPassword, "pw");

    form.OverwriteItem(item);
    std::unique_ptr<CTermDecoder> typed = form.MakeDecoder(&item);
    EXPECT_EQ(typed->m_strName, "Typed");
    EXPECT_EQ(typed->m_strAddress, "10.1.0.70");
    EXPECT_EQ(typed->m_nPort, 4000);
    EXPECT_EQ(typed->m_strMac, "00-1A-2B-3C-4D-5E");
}

// Rule: deleting a decoder's rules removes exactly those naming its MAC
// text; the others before and after keep their order.
TEST(DecoderSettings, RemoveDecoderRulesByMac) {
    CDeCoderGroup group;
    CTermDecoder* a = group.AddDecoder(Decoder("WallA", "10.1.0.50", "00-1A-2B-3C-4D-5E"));
    for (const char* mac : {"11-11-11-11-11-11", "00-1A-2B-3C-4D-5E", "22-22-22-22-22-22", "00-1A-2B-3C-4D-5E"}) {
        auto rule = std::make_unique<DECODER_ALARM_LINK>();
        rule->strMac = mac;
        group.m_vecAlarmLinks.push_back(std::move(rule));
    }
    CDlgDecoredSet::RemoveDecoderRules(group, *a);
    ASSERT_EQ(group.m_vecAlarmLinks.size(), 2u);
    EXPECT_EQ(group.m_vecAlarmLinks[0]->strMac, "11-11-11-11-11-11");
    EXPECT_EQ(group.m_vecAlarmLinks[1]->strMac, "22-22-22-22-22-22");
}
