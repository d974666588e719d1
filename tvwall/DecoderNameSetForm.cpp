/*
 * Carries the name, network and login texts between a dialog and either a search record or a
 * decoder of the model. The From methods fill the texts, the checks compare them with the source
 * or with other decoders of the group, and the Store methods write them back. ValidateAddresses
 * rewrites the texts, and the comparisons are exact string matches, so whether it ran first can
 * decide if a field counts as changed.
 */
#include "tvwall/DecoderNameSetForm.h"

#include "common/Lang.h"
#include "common/TextCodec.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DecoderAddress.h"
#include "tvwall/DecoderSearchItem.h"
#include "tvwall/TermDecoder.h"

namespace {
// N is deduced from the array, so the length always fits the field; a plain pointer does not
// compile here.
template <size_t N> QString FieldText(const char (&field)[N]) { return TextCodec::DecodeField(field, int(N)); }

// Rewrites a right address canonically; false for a wrong one.
bool CheckAddress(QString& text, bool mask) {
    // The mask or host test runs on the canonical form, and the text is replaced only after both
    // steps succeed, so a wrong entry stays as typed.
    const std::optional<QString> canonical = DecoderAddress::Canonical(text);
    if (!canonical || !(mask ? DecoderAddress::IsMask(*canonical) : DecoderAddress::IsHost(*canonical)))
        return false;
    text = *canonical;
    return true;
}
} // namespace

// User and password stay empty in this mode, as nothing is taken from the item for them.
DecoderNameSetForm DecoderNameSetForm::FromItem(const DECODER_SEARCH_ITEM& item) {
    DecoderNameSetForm form;
    form.mode = kSearchItemMode;
    form.strName = FieldText(item.szName);
    form.strGateway = FieldText(item.szGateway);
    form.strAddress = FieldText(item.szAddress);
    form.strMask = FieldText(item.szSubnetMask);
    form.strPort = QString::number(item.wPort);
    return form;
}

DecoderNameSetForm DecoderNameSetForm::FromDecoder(const CTermDecoder& decoder) {
    DecoderNameSetForm form;
    form.mode = kDecoderMode;
    form.strName = decoder.m_strName;
    form.strGateway = decoder.m_strGateway;
    form.strAddress = decoder.m_strAddress;
    form.strMask = decoder.m_strSubnetMask;
    form.strUser = decoder.m_strUser;
    form.strPassword = decoder.m_strPassword;
    form.strPort = QString::number(decoder.m_nPort);
    return form;
}

QStringList DecoderNameSetForm::ValidateAddresses() {
    QStringList lines;
    // The three checks do not stop at the first error: every wrong field adds its line, and a
    // right one is rewritten even when another is wrong.
    if (!CheckAddress(strAddress, false))
        lines << GetLangString(kBadAddressText);
    if (!CheckAddress(strMask, true))
        lines << GetLangString(kBadMaskText);
    if (!CheckAddress(strGateway, false))
        lines << GetLangString(kBadGatewayText);
    return lines;
}

std::optional<int> DecoderNameSetForm::Port() const {
    bool ok = false;
    // Spaces around the number are accepted, so " 8000 " gives 8000, while an empty text and
    // "70000" give none.
    const int port = strPort.trimmed().toInt(&ok);
    return ok && port >= 0 && port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

bool DecoderNameSetForm::SameAsItem(const DECODER_SEARCH_ITEM& item) const {
    return strAddress == FieldText(item.szAddress) && strMask == FieldText(item.szSubnetMask) &&
           strGateway == FieldText(item.szGateway) && strName == FieldText(item.szName);
}

void DecoderNameSetForm::StoreInItem(DECODER_SEARCH_ITEM& item) const {
    TextCodec::EncodeFixed(strAddress, item.szAddress, sizeof item.szAddress);
    TextCodec::EncodeFixed(strMask, item.szSubnetMask, sizeof item.szSubnetMask);
    TextCodec::EncodeFixed(strGateway, item.szGateway, sizeof item.szGateway);
    TextCodec::EncodeFixed(strName, item.szName, sizeof item.szName);
}

bool DecoderNameSetForm::OnlyNameChanged(const CTermDecoder& decoder) const {
    // The name itself is not compared, so this is also true when nothing changed at all. A port
    // text that cannot be read is an empty optional, which equals no number and so counts as a
    // change.
    return strAddress == decoder.m_strAddress && strMask == decoder.m_strSubnetMask &&
           strGateway == decoder.m_strGateway && strPassword == decoder.m_strPassword &&
           strUser == decoder.m_strUser && Port() == decoder.m_nPort;
}

std::optional<unsigned> DecoderNameSetForm::CheckName(const CDeCoderGroup& group, const CTermDecoder& decoder) const {
    const CTermDecoder* holder = group.FindByName(strName);
    // The decoder being edited may hold the name itself; keeping its own name is no clash.
    return holder && holder != &decoder ? std::optional<unsigned>(kNameExistsText) : std::nullopt;
}

std::optional<unsigned> DecoderNameSetForm::CheckReportedAddress(const CDeCoderGroup& group,
                                                                 const CTermDecoder& decoder,
                                                                 const QString& reported) {
    const CTermDecoder* holder = group.FindByAddress(reported);
    return holder && holder != &decoder ? std::optional<unsigned>(kAddressExistsText) : std::nullopt;
}

void DecoderNameSetForm::StoreInDecoder(CTermDecoder& decoder) const {
    decoder.m_strName = strName;
    decoder.m_strUser = strUser;
    decoder.m_strPassword = strPassword;
    // An unreadable port keeps the decoder's old one. Address, mask and gateway are not written
    // here.
    decoder.m_nPort = Port().value_or(decoder.m_nPort);
}
