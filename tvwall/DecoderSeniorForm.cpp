/*
 * Carries the advanced decoder page between the model and its typed texts. FromDecoder fills the
 * form and remembers the five network texts in m_filled; ApplyTo runs CheckFields, then
 * CheckNetwork, and writes the model only when both pass. A refused network text is replaced in
 * the form by its remembered value, so a refusal can change the form but not the decoder. List
 * entries are positions, not device values, and the two methods must map them in matching ways.
 */
#include "tvwall/DecoderSeniorForm.h"

#include "common/GlobalHelpers.h"
#include "common/Lang.h"
#include "tvwall/TermDecoder.h"

#include <QHostAddress>

#include <algorithm>

namespace {

// Indexed by nBaudEntry, so the order must match the entries FromDecoder chooses: 9600 is entry 2,
// 4800 entry 1.
constexpr int kBaudRates[] = {2400, 4800, 9600};
constexpr int kPelcoProtocol = 1;

// A dotted IPv4 address as the standard parser takes it, the broadcast
// address refused.
bool ParsesAsAddress(const QString& text)
{
    QHostAddress address;
    return address.setAddress(text.trimmed()) && address.protocol() == QAbstractSocket::IPv4Protocol &&
           text.count(QLatin1Char('.')) == 3 && address != QHostAddress(QHostAddress::Broadcast);
}

QString Number(int value)
{
    return QString::number(value);
}

} // namespace

DecoderSeniorForm DecoderSeniorForm::FromDecoder(const CTermDecoder& decoder)
{
    DecoderSeniorForm form;
    // Each network text is set twice: the editable copy, and the one CheckNetwork falls back to.
    form.strAddress = form.m_filled.address = decoder.m_strAddress;
    form.strSubnetMask = form.m_filled.subnetMask = decoder.m_strSubnetMask;
    form.strGateway = form.m_filled.gateway = decoder.m_strGateway;
    form.strDns = form.m_filled.dns = decoder.m_strDns;
    form.strDdnsAddress = form.m_filled.ddnsAddress = decoder.m_strDdnsAddress;
    form.strMac = decoder.m_strMac;
    form.strDdnsPort = Number(decoder.m_nDdnsPort);
    form.strStopBits = Number(decoder.m_nStopBits);
    form.strDataBits = Number(decoder.m_nDataBits);
    form.strParity = Number(decoder.m_nParity);
    form.strSerialAddress = Number(decoder.m_nSerialAddress);
    // Any rate other than 9600 or 4800 selects entry 0, which ApplyTo writes as 2400.
    form.nBaudEntry = decoder.m_nBaudRate == 9600 ? 2 : decoder.m_nBaudRate == 4800 ? 1 : 0;
    form.nLanguageEntry = decoder.m_nLanguage == 2 ? 1 : 0;
    form.nStandardEntry = decoder.m_nVideoStandard == 1 ? 1 : 0;
    form.bTimedRestart = decoder.m_bTimedRestart != 0;
    form.strInterval = Number(decoder.m_nRestartInterval);
    // Limited to the boxes the page has, which also keeps SelectAllTitles inside the 16 flags.
    form.nTitleBoxes = std::clamp(int(decoder.m_listOutputs.size()), 0, kTitleBoxes);
    form.byTitleFlags = decoder.m_byTitleFlags;
    return form;
}

QString DecoderSeniorForm::FilterSerialAddress(const QString& text, int channelCount)
{
    if (text.isEmpty())
        return text;
    // Any leading zero collapses the text, so "07" becomes "0" and not "7".
    if (text.startsWith(QLatin1Char('0')))
        return QStringLiteral("0");
    const int value = text.toInt();
    if (value <= 0)
        return QString();
    // With 16 channels the limit is 240, so "250" becomes "240". Text that is no number reads as 0
    // above and gives an empty text.
    return Number(std::min(value, 256 - channelCount));
}

std::optional<FIELD_ERROR> DecoderSeniorForm::CheckFields() const
{
    using DialogField::CheckInt;
    if (auto error = CheckInt(strDdnsPort, 0, 65535, kDdnsPort))
        return error;
    if (auto error = CheckInt(strStopBits, 0, 255, kStopBits))
        return error;
    if (auto error = CheckInt(strDataBits, 0, 255, kDataBits))
        return error;
    if (auto error = CheckInt(strParity, 0, 255, kParity))
        return error;
    if (auto error = CheckInt(strSerialAddress, 0, 255, kSerialAddress))
        return error;
    // The last check's result is returned directly; nullopt here means that all six numbers
    // passed.
    return CheckInt(strInterval, kMinInterval, kMaxInterval, kInterval);
}

std::vector<unsigned> DecoderSeniorForm::CheckNetwork()
{
    // The references let the loop write a remembered text straight back into the form's own
    // member.
    struct Check {
        QString& field;
        const QString& filled;
        bool ok;
        unsigned text;
    };
    // All five verdicts are worked out here from the typed texts, before the loop restores any of
    // them.
    Check checks[] = {
        {strAddress, m_filled.address, CheckIpFormat(strAddress), 658},          // "IP地址输入不正确!"
        {strSubnetMask, m_filled.subnetMask, IsValidIpAddress(strSubnetMask, kNetmask), 659},
        {strGateway, m_filled.gateway, CheckIpFormat(strGateway), 660},          // "网关输入不正确!"
        {strDns, m_filled.dns, ParsesAsAddress(strDns), 661},                    // "DNS输入不正确!"
        {strDdnsAddress, m_filled.ddnsAddress, ParsesAsAddress(strDdnsAddress), 662},
    };
    std::vector<unsigned> refused;
    for (Check& check : checks) {
        if (check.ok)
            continue;
        check.field = check.filled;
        refused.push_back(check.text);
    }
    return refused;
}

std::vector<QString> DecoderSeniorForm::ApplyTo(CTermDecoder& decoder)
{
    // A bad number returns alone, before the network checks run, so the typed network texts are
    // still in place when the operator corrects it.
    if (std::optional<FIELD_ERROR> error = CheckFields())
        return {error->strMessage};
    std::vector<QString> refusals;
    for (unsigned text : CheckNetwork())
        refusals.push_back(GetLangString(text));
    if (!refusals.empty())
        return refusals;
    // From here on nothing can fail, so the model gets the whole page or none of it. The empty
    // list returned at the end means it was written.
    decoder.m_strAddress = strAddress.trimmed();
    decoder.m_strSubnetMask = strSubnetMask.trimmed();
    decoder.m_strGateway = strGateway.trimmed();
    decoder.m_strDns = strDns.trimmed();
    decoder.m_strMac = strMac;
    decoder.m_strDdnsAddress = strDdnsAddress.trimmed();
    decoder.m_nDdnsPort = strDdnsPort.toInt();
    // Written as a fixed value; the form holds no protocol field, so the decoder's earlier one is
    // replaced.
    decoder.m_nSerialProtocol = kPelcoProtocol;
    decoder.m_nStopBits = strStopBits.toInt();
    decoder.m_nParity = strParity.toInt();
    decoder.m_nDataBits = strDataBits.toInt();
    decoder.m_nSerialAddress = strSerialAddress.toInt();
    decoder.m_nBaudRate = kBaudRates[std::clamp(nBaudEntry, 0, 2)];
    // Reverses FromDecoder: entry 1 stands for value 2, and any other entry is written as 1.
    decoder.m_nLanguage = nLanguageEntry == 1 ? 2 : 1;
    decoder.m_nVideoStandard = nStandardEntry == 1 ? 1 : 0;
    decoder.m_byTitleFlags = byTitleFlags;
    decoder.m_bTimedRestart = bTimedRestart ? 1 : 0;
    decoder.m_nRestartInterval = strInterval.toInt();
    return {};
}

void DecoderSeniorForm::SelectAllTitles(bool on)
{
    // Flags past the boxes in use keep the values read from the decoder.
    for (int i = 0; i < nTitleBoxes; ++i)
        byTitleFlags[size_t(i)] = on ? 1 : 0;
}
