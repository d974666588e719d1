/*
 * Carries one address-book record through its edit dialog: FromRecord turns it into texts, Check
 * tests them and ToRecord builds a new record. ToRecord reports no errors, because it relies on
 * Check having passed.
 */
#include "config/ServerInfoForm.h"

#include "common/GlobalHelpers.h"
#include "common/Lang.h"
#include "config/FieldBytes.h"

ServerInfoForm ServerInfoForm::FromRecord(const SERVER_ADDR_INFO& record)
{
    // The values follow the declaration order of the struct's members; as all are QStrings, a
    // swapped pair would still compile.
    return {record.Name(), record.Address(), record.User(), record.Password(), QString::number(record.nPort)};
}

std::optional<FIELD_ERROR> ServerInfoForm::Check() const
{
    if (auto error = FieldBytes::CheckBytes(strPassword, kMaxLogin, kPasswordEdit))
        return error;
    if (auto error = FieldBytes::CheckPort(strPort, kPortEdit))
        return error;
    // One byte of the field is kept for the terminator, so an address may take 39 of its 40 bytes.
    if (auto error = FieldBytes::CheckBytes(strAddress, SERVER_ADDR_INFO::kAddressSize - 1, kAddressEdit))
        return error;
    if (auto error = FieldBytes::CheckBytes(strName, SERVER_ADDR_INFO::kNameSize - 1, kNameEdit))
        return error;
    if (auto error = FieldBytes::CheckBytes(strUser, kMaxLogin, kUserEdit))
        return error;
    if (!CheckIpFormat(strAddress))
        return FIELD_ERROR{kAddressEdit, GetLangString(kBadAddressText)};
    return std::nullopt;
}

SERVER_ADDR_INFO ServerInfoForm::ToRecord() const
{
    SERVER_ADDR_INFO record;
    record.SetTexts(strName, strAddress, strUser, strPassword);
    // A text that is no number would become port 0 here, which is why Check has to run first.
    record.nPort = DialogField::ParseInt(strPort).value_or(0);
    return record;
}
