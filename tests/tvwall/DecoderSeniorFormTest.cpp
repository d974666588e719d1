/*
 * Tests the form between the decoder model and the senior parameter page, without widgets or a
 * simulated decoder. FromDecoder turns the model into texts and list entries, CheckNetwork and
 * CheckFields judge what was typed, and ApplyTo writes the form back only if it is accepted. Each
 * test changes a few fields of a freshly filled form and looks at the messages and the model.
 */
#include "WallFixture.h"

#include "tvwall/DecoderSeniorForm.h"

namespace {

// A model whose five network fields are valid and all different, so an untouched form passes and a
// field reset to a neighbour's text would be noticed.
class DecoderSeniorFormTest : public WallTest {
protected:
    DecoderSeniorFormTest() {
        m_decoder.m_strAddress = QStringLiteral("10.1.0.50");
        m_decoder.m_strSubnetMask = QStringLiteral("255.255.255.0");
        m_decoder.m_strGateway = QStringLiteral("10.1.0.1");
        m_decoder.m_strDns = QStringLiteral("10.1.0.2");
        m_decoder.m_strDdnsAddress = QStringLiteral("10.1.0.3");
        m_decoder.m_nChannelCount = 4;
        m_decoder.m_nOutputCount = 2;
        // All title flags start at 0, so a flag found set later was set by the form.
        m_decoder.m_byTitleFlags.fill(0);
        m_decoder.RebuildLists();
    }
    CTermDecoder m_decoder;
};

// The serial address as it is typed.
TEST_F(DecoderSeniorFormTest, SerialAddressFilter)
{
    // Leading zeros leave a single 0, so "007" does not become 7. A number too high is cut to the
    // limit, here 300 to 252, and "-4" gives an empty text, not 4.
    const std::pair<const char*, const char*> cases[] = {
        {"007", "0"}, {"300", "252"}, {"", ""}, {"-4", ""}, {"17", "17"},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(DecoderSeniorForm::FilterSerialAddress(QString::fromLatin1(typed), 4), QString::fromLatin1(shown))
            << typed;
}

// Each refused network field returns to its last filled text with its
// message; all five are checked.
TEST_F(DecoderSeniorFormTest, NetworkChecks)
{
    struct Case {
        QString DecoderSeniorForm::*field;
        const char* typed;
        unsigned text;
    } cases[] = {
        {&DecoderSeniorForm::strAddress, "10.1.0.0", 658},
        {&DecoderSeniorForm::strSubnetMask, "255.0.255.0", 659},
        {&DecoderSeniorForm::strGateway, "gateway", 660},
        {&DecoderSeniorForm::strDns, "255.255.255.255", 661},
        {&DecoderSeniorForm::strDdnsAddress, "10.1.0", 662},
    };
    // Collects the bad values of all cases, while the form inside the loop has just one. The final
    // check thus shows that an early error does not hide the later ones and that the messages keep
    // the order of the fields.
    DecoderSeniorForm all = DecoderSeniorForm::FromDecoder(m_decoder);
    std::vector<unsigned> texts;
    for (const Case& c : cases) {
        DecoderSeniorForm form = DecoderSeniorForm::FromDecoder(m_decoder);
        const QString filled = form.*c.field;
        form.*c.field = QString::fromLatin1(c.typed);
        EXPECT_EQ(form.CheckNetwork(), std::vector<unsigned>{c.text}) << c.typed;
        EXPECT_EQ(form.*c.field, filled);
        all.*c.field = QString::fromLatin1(c.typed);
        texts.push_back(c.text);
    }
    EXPECT_EQ(all.CheckNetwork(), texts);
    EXPECT_TRUE(DecoderSeniorForm::FromDecoder(m_decoder).CheckNetwork().empty());
}

// The numbers a save needs; a refused page leaves the model alone.
TEST_F(DecoderSeniorFormTest, FieldChecksGuardTheModel)
{
    // control is the number of the field that is refused, and 0 stands for an accepted form. The
    // interval is tried around its limits: 11 and 241 are refused, 240 passes. 70000 is beyond the
    // highest port, 65535.
    struct Case {
        QString DecoderSeniorForm::*field;
        const char* typed;
        int control;
    } cases[] = {
        {&DecoderSeniorForm::strInterval, "11", 1348},
        {&DecoderSeniorForm::strInterval, "241", 1348},
        {&DecoderSeniorForm::strSerialAddress, "", 1099},
        {&DecoderSeniorForm::strDdnsPort, "70000", 1065},
        {&DecoderSeniorForm::strInterval, "240", 0},
    };
    for (const Case& c : cases) {
        DecoderSeniorForm form = DecoderSeniorForm::FromDecoder(m_decoder);
        form.*c.field = QString::fromLatin1(c.typed);
        const std::optional<FIELD_ERROR> error = form.CheckFields();
        EXPECT_EQ(error ? error->nControl : 0, c.control) << c.typed;
        // A valid change in another field as a probe: it may reach the model only if the whole
        // form is accepted.
        form.strGateway = QStringLiteral("10.1.0.254");
        EXPECT_EQ(form.ApplyTo(m_decoder).empty(), c.control == 0) << c.typed;
        EXPECT_EQ(m_decoder.m_strGateway == QStringLiteral("10.1.0.254"), c.control == 0) << c.typed;
        // Puts the gateway back, so each round starts from the same model.
        m_decoder.m_strGateway = QStringLiteral("10.1.0.1");
    }
}

// The lists map to the decoder's codes both ways; a save writes protocol 1;
// "全选" touches only the outputs' boxes.
TEST_F(DecoderSeniorFormTest, ListsAndTitles)
{
    m_decoder.m_nBaudRate = 4800;
    m_decoder.m_nLanguage = 2;
    // The standard 7 is shown as entry 0, while baud rate 4800 and language 2 each select entry 1.
    m_decoder.m_nVideoStandard = 7;
    m_decoder.m_nSerialProtocol = 0;
    DecoderSeniorForm form = DecoderSeniorForm::FromDecoder(m_decoder);
    EXPECT_EQ(form.nBaudEntry, 1);
    EXPECT_EQ(form.nLanguageEntry, 1);
    EXPECT_EQ(form.nStandardEntry, 0);
    EXPECT_EQ(form.nTitleBoxes, 2);
    form.SelectAllTitles(true);
    // Entry 2 stands for 9600 baud. The language entry is left alone and must come back as the
    // same code 2.
    form.nBaudEntry = 2;
    form.nStandardEntry = 1;
    ASSERT_TRUE(form.ApplyTo(m_decoder).empty());
    EXPECT_EQ(m_decoder.m_nBaudRate, 9600);
    EXPECT_EQ(m_decoder.m_nLanguage, 2);
    EXPECT_EQ(m_decoder.m_nVideoStandard, 1);
    EXPECT_EQ(m_decoder.m_nSerialProtocol, 1);
    EXPECT_EQ(m_decoder.m_byTitleFlags[1], 1);
    // There are two outputs and so two boxes: flags 0 and 1 belong to them, and flag 2 must stay
    // 0.
    EXPECT_EQ(m_decoder.m_byTitleFlags[2], 0);
}

} // namespace
