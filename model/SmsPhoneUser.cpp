/*
 * Builds and reads the fixed-size phone book record; reading stays within each field's size.
 */
#include "model/SmsPhoneUser.h"

#include "common/TextCodec.h"

#include <cstring>

namespace {

void CopyField(const QByteArray& text, char* field, int size) {
    const QByteArray cut = TextCodec::CutToBytes(text, size - 1);
    // One byte is reserved above, so a 24-byte name holds at most 23. Zeroing the whole field
    // supplies the terminator and leaves no old bytes behind the text.
    std::memset(field, 0, static_cast<size_t>(size));
    std::memcpy(field, cut.constData(), static_cast<size_t>(cut.size()));
}

} // namespace

SMS_PHONE_USER SmsPhoneUser::Make(int32_t id, const QByteArray& name, const QByteArray& phone) {
    SMS_PHONE_USER user{};
    user.id = id;
    CopyField(name, user.name, sizeof user.name);
    CopyField(phone, user.phone, sizeof user.phone);
    return user;
}

QString SmsPhoneUser::Name(const SMS_PHONE_USER& user) {
    return TextCodec::DecodeField(user.name, sizeof user.name);
}

QString SmsPhoneUser::Phone(const SMS_PHONE_USER& user) {
    return TextCodec::DecodeField(user.phone, sizeof user.phone);
}
