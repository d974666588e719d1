/*
 * Translates between the raw byte fields of an address-book record and QString. The four readers
 * decode their field afresh on each call, and SetTexts encodes all four texts in one go but leaves
 * nPort for the caller to set.
 */
#include "config/ServerAddrInfo.h"

#include "common/TextCodec.h"

QString SERVER_ADDR_INFO::Name() const { return TextCodec::DecodeField(szName, kNameSize); }
QString SERVER_ADDR_INFO::Address() const { return TextCodec::DecodeField(szAddress, kAddressSize); }
QString SERVER_ADDR_INFO::User() const { return TextCodec::DecodeField(szUser, kUserSize); }
QString SERVER_ADDR_INFO::Password() const { return TextCodec::DecodeField(szPassword, kPasswordSize); }

void SERVER_ADDR_INFO::SetTexts(const QString& name, const QString& address, const QString& user,
                                const QString& password)
{
    TextCodec::EncodeFixed(password, szPassword, kPasswordSize);
    TextCodec::EncodeFixed(user, szUser, kUserSize);
    TextCodec::EncodeFixed(name, szName, kNameSize);
    TextCodec::EncodeFixed(address, szAddress, kAddressSize);
}
