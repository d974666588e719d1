/*
 * Checks what was typed or ticked in the decoder search dialog and builds a CTermDecoder from the
 * typed fields or from a search result. CheckManual covers the fields MakeDecoder uses without an
 * item; for an item, CheckBatch covers the login and CheckItem the name and address. MakeDecoder
 * and OverwriteItem check nothing themselves, so the checks have to come first. Each check stops
 * at its first problem and returns nullopt when it finds none.
 */
#include "tvwall/DecoderResearchForm.h"

#include "common/Lang.h"
#include "common/TextCodec.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DecoderAddress.h"
#include "tvwall/DecoderSearchItem.h"
#include "tvwall/TermDecoder.h"

#include <algorithm>

namespace {
using Form = DecoderResearchForm;
template <size_t N> QString FieldText(const char (&field)[N]) { return TextCodec::DecodeField(field, int(N)); }
FIELD_ERROR Error(int control, unsigned text) { return {control, GetLangString(text)}; }
} // namespace

QString DecoderResearchForm::PortText(const QString& typed) {
    bool ok = false;
    // A number too large for long long fails to parse and empties the edit, while "70000" parses
    // and comes back as "65535".
    const long long value = typed.trimmed().toLongLong(&ok);
    if (ok && value < 0)
        return typed;
    if (!ok || value == 0)
        return QString();
    return QString::number(std::min<long long>(value, 65535));
}

std::optional<FIELD_ERROR> DecoderResearchForm::CheckManual(const CDeCoderGroup& group) {
    if (auto error = DialogField::CheckInt(strPort, 0, 65535, kPortEdit))
        return error;
    if (strName.isEmpty())
        return Error(kNameEdit, kNoNameText);
    const std::optional<QString> address = DecoderAddress::Canonical(strAddress);
    if (!address)
        return Error(kAddressEdit, kBadAddressText);
    // Rewritten before the uniqueness check, so that the group is searched with the same form that
    // MakeDecoder later stores.
    strAddress = *address;
    if (strUser.isEmpty())
        return Error(kUserEdit, kNoUserText);
    if (strPassword.isEmpty())
        return Error(kPasswordEdit, kNoPasswordText);
    if (group.FindByName(strName))
        return Error(kNameEdit, kNameExistsText);
    if (group.FindByAddress(strAddress))
        return Error(kAddressEdit, kAddressExistsText);
    return std::nullopt;
}

std::optional<FIELD_ERROR> DecoderResearchForm::CheckBatch(int tickedRows) const {
    if (tickedRows == 0)
        return Error(kResultList, kNoSelectionText);
    if (strUser.isEmpty())
        return Error(kUserEdit, kBatchNoUserText);
    if (strPassword.isEmpty())
        return Error(kPasswordEdit, kNoPasswordText);
    return std::nullopt;
}

std::optional<unsigned> DecoderResearchForm::CheckItem(const CDeCoderGroup& group, const DECODER_SEARCH_ITEM& item) {
    if (group.FindByName(FieldText(item.szName)))
        return kNameExistsText;
    if (group.FindByAddress(FieldText(item.szAddress)))
        return kAddressExistsText;
    return std::nullopt;
}

std::unique_ptr<CTermDecoder> DecoderResearchForm::MakeDecoder(const DECODER_SEARCH_ITEM* item) const {
    auto decoder = std::make_unique<CTermDecoder>();
    if (item) {
        decoder->m_strName = FieldText(item->szName);
        decoder->m_strAddress = FieldText(item->szAddress);
        decoder->m_nPort = item->wPort;
        decoder->m_nSecondPort = item->wSecondPort;
        decoder->m_nThirdPort = item->wThirdPort;
        decoder->m_nSearchValue = int32_t(item->dwSearchValue);
        decoder->SetMacBytes(item->byMac);
        decoder->m_strSubnetMask = FieldText(item->szSubnetMask);
        decoder->m_strGateway = FieldText(item->szGateway);
        decoder->m_strSearchText = FieldText(item->szSearchText);
        decoder->m_strDns = FieldText(item->szDns);
    } else {
        decoder->m_strName = strName;
        decoder->m_strAddress = strAddress;
        // Only name, address and port are typed; the other ports, the MAC and the remaining
        // network texts keep a new decoder's initial values.
        decoder->m_nPort = strPort.toInt();
    }
    // Both paths take the login from the form, because a search item carries none.
    decoder->m_strUser = strUser;
    decoder->m_strPassword = strPassword;
    return decoder;
}

void DecoderResearchForm::OverwriteItem(DECODER_SEARCH_ITEM& item) const {
    TextCodec::EncodeFixed(strName, item.szName, sizeof item.szName);
    TextCodec::EncodeFixed(strAddress, item.szAddress, sizeof item.szAddress);
    // An empty port gives 0. The cast keeps only the low 16 bits, so the text should already be
    // within PortText's limit.
    item.wPort = uint16_t(strPort.toInt());
}
