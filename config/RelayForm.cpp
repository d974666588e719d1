/*
 * Copies the relay settings between the stored parameters and a form of texts, checking them on
 * the way back. Tables of member pointers pair each numeric text and each login with its
 * parameter, and Load, Check and ApplyTo loop over the same tables, so the three stay in step.
 * ApplyTo writes nothing until Check has passed the whole form.
 */
#include "config/RelayForm.h"

#include "model/SysParam.h"

#include <climits>

namespace {
// The index is the login pair. The order must match the password table below and the pair numbers
// that UserEdit and PasswordEdit take.
CSharedText CSysParam::*const kUsers[RelayForm::kLogins] = {&CSysParam::RELAYADMINUSER, &CSysParam::RELAYSENIORUSER,
                                                             &CSysParam::RELAYOPERUSER};
CSharedText CSysParam::*const kPasswords[RelayForm::kLogins] = {&CSysParam::RELAYADMINPASS, &CSysParam::RELAYSENIORPASS,
                                                                 &CSysParam::RELAYOPERPASS};

// One numeric setting: its text in the form, its stored field, the control named in an error, and
// the limits given to CheckInt. A new row here is loaded, checked and stored without further code.
struct NUMBER {
    QString RelayForm::*text;
    int32_t CSysParam::*field;
    int control, min, max;
};
const NUMBER kNumbers[] = {
    {&RelayForm::strMulticastPort, &CSysParam::RELAYMULTICASTPORT, RelayForm::kMulticastPortEdit, 0, 65535},
    {&RelayForm::strLocalPort, &CSysParam::RELAYLOCALPORT, RelayForm::kLocalPortEdit, 0, 65535},
    {&RelayForm::strChannelUsers, &CSysParam::RELAYCHANNELUSERS, RelayForm::kChannelUsersEdit, 0, INT_MAX},
    {&RelayForm::strSystemUsers, &CSysParam::RELAYSYSTEMUSERS, RelayForm::kSystemUsersEdit, 0, INT_MAX},
    {&RelayForm::strBuffers, &CSysParam::RELAYBUFFERCOUNT, RelayForm::kBufferEdit, 10, 50},
};
} // namespace

RelayForm RelayForm::Load(const CSysParam& params)
{
    RelayForm form;
    form.enabled = params.RELAYENABLE != 0;
    form.strMulticastAddr = params.RELAYMULTICASTADDR;
    // The member access binds tighter than the pointer-to-member operator, so number.text is read
    // first and then applied to the form.
    for (const NUMBER& number : kNumbers)
        form.*number.text = QString::number(params.*number.field);
    for (int pair = 0; pair < kLogins; ++pair) {
        form.users[size_t(pair)] = params.*kUsers[pair];
        form.passwords[size_t(pair)] = params.*kPasswords[pair];
    }
    return form;
}

// Stops at the first error, in the order address, numbers, logins. A too long password in pair 2,
// for example, is reported on control 1140 + 2 * (2 - 1) = 1142.
std::optional<FIELD_ERROR> RelayForm::Check() const
{
    if (auto error = DialogField::CheckLength(strMulticastAddr, kMaxText, kMulticastAddrEdit))
        return error;
    for (const NUMBER& number : kNumbers)
        if (auto error = DialogField::CheckInt(this->*number.text, number.min, number.max, number.control))
            return error;
    for (int pair = 0; pair < kLogins; ++pair) {
        if (auto error = DialogField::CheckLength(users[size_t(pair)], kMaxText, UserEdit(pair)))
            return error;
        if (auto error = DialogField::CheckLength(passwords[size_t(pair)], kMaxText, PasswordEdit(pair)))
            return error;
    }
    return std::nullopt;
}

std::optional<FIELD_ERROR> RelayForm::ApplyTo(CSysParam& params, bool* changed) const
{
    if (auto error = Check())
        return error;
    // Taken before the first write. Both snapshots are read from the parameters and not from this
    // form, so a number typed in another way but with the same value does not count as a change.
    const RelayForm before = Load(params);
    params.RELAYENABLE = enabled;
    params.RELAYMULTICASTADDR = strMulticastAddr;
    for (const NUMBER& number : kNumbers)
        params.*number.field = *DialogField::ParseInt(this->*number.text);
    for (int pair = 0; pair < kLogins; ++pair) {
        params.*kUsers[pair] = users[size_t(pair)];
        params.*kPasswords[pair] = passwords[size_t(pair)];
    }
    // Callers that don't need the answer pass null. After a failed check the flag is left
    // unwritten, so it has meaning only when no error is returned.
    if (changed) {
        const RelayForm after = Load(params);
        *changed = !(before == after);
    }
    return std::nullopt;
}
