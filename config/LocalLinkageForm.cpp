/*
 * Translates serial port settings between stored values and list indexes. A stored value that its
 * list lacks is handled in one of two ways: the BaudIndex, DataBitsIndex and StopBitsIndex helpers
 * fall back to a fixed entry, while InList gives -1, no selection. ApplyTo checks the two typed
 * numbers, then writes, leaving a field as stored where its list is at -1.
 */
#include "config/LocalLinkageForm.h"

#include "model/SysParam.h"

#include <climits>

namespace {
constexpr int kBauds[] = {2400, 4800, 9600};

// With a count of 4, indexes 0-3 pass and 4 becomes -1.
int InList(int index, int count) { return index >= 0 && index < count ? index : -1; }
} // namespace

// An unlisted rate such as 19200 is shown as entry 2, and ApplyTo then replaces it with 9600.
int LocalLinkageForm::BaudIndex(int baud) { return baud == 2400 ? 0 : baud == 4800 ? 1 : 2; }
// 7 bits give index 2; a value outside 5-8 gives index 3, which is stored as 8.
int LocalLinkageForm::DataBitsIndex(int bits) { return bits >= 5 && bits <= 8 ? bits - 5 : 3; }
// Anything but 1 is shown as the second entry and stored as 2.
int LocalLinkageForm::StopBitsIndex(int bits) { return bits == 1 ? 0 : 1; }

LocalLinkageForm LocalLinkageForm::Load(const CSysParam& params)
{
    LocalLinkageForm form;
    form.linkagePort = InList(params.LINKAGECOMPORT, kLinkagePorts);
    form.strAddress = QString::number(params.LINKAGEADDRESS);
    form.strControlFile = params.LINKAGEPROTOCOLFILE;
    form.keyboardPort = InList(params.KEYBOARDCOMPORT, kKeyboardPorts);
    form.keyboardBaud = BaudIndex(params.KEYBOARDCOMBAUD);
    form.keyboardData = DataBitsIndex(params.KEYBOARDCOMDATABITS);
    form.keyboardStop = StopBitsIndex(params.KEYBOARDCOMSTOPBITS);
    form.keyboardParity = InList(params.KEYBOARDCOMPARITY, 4);
    // The list has one entry, protocol 0; another stored number shows no selection and survives
    // ApplyTo.
    form.keyboardProtocol = InList(params.KEYBOARDPROTOCOL, 1);
    form.alarmPort = InList(params.ALARMCOMPORT, kLinkagePorts);
    form.alarmBaud = BaudIndex(params.ALARMCOMBAUD);
    form.alarmStop = StopBitsIndex(params.ALARMCOMSTOPBITS);
    form.alarmData = DataBitsIndex(params.ALARMCOMDATABITS);
    // The door port is stored counting from 1, unlike the other ports: 3 gives index 2. A stored 0
    // gives -1 and is kept.
    form.doorPort = InList(params.DOORCOMPORT - 1, kKeyboardPorts);
    form.strDoorBaud = QString::number(params.DOORCOMBAUD);
    // Unlike DataBitsIndex, an unknown number of bits gives no selection here, so it is not
    // overwritten.
    form.doorData = params.DOORCOMDATABITS >= 5 && params.DOORCOMDATABITS <= 8 ? params.DOORCOMDATABITS - 5 : -1;
    // The door's stop bits are stored as the list index itself, without the shift by one used for
    // keyboard and alarm port.
    form.doorStop = InList(params.DOORCOMSTOPBITS, 3);
    form.doorParity = InList(params.DOORCOMPARITY, 5);
    return form;
}

std::optional<FIELD_ERROR> LocalLinkageForm::Check() const
{
    // Address 0 is accepted, while the door's baud rate must be at least 1.
    if (auto error = DialogField::CheckInt(strAddress, 0, INT_MAX, kAddressEdit))
        return error;
    return DialogField::CheckInt(strDoorBaud, 1, INT_MAX, kDoorBaudCombo);
}

std::optional<FIELD_ERROR> LocalLinkageForm::ApplyTo(CSysParam& params) const
{
    if (auto error = Check())
        return error;
    // A list without a selection keeps the stored value.
    auto store = [](int32_t& field, int index, int value) {
        if (index >= 0)
            field = value;
    };
    store(params.LINKAGECOMPORT, linkagePort, linkagePort);
    params.LINKAGEADDRESS = *DialogField::ParseInt(strAddress);
    params.LINKAGEPROTOCOLFILE = strControlFile;
    store(params.KEYBOARDCOMPORT, keyboardPort, keyboardPort);
    // The table is read before store looks at the index, so -1 needs a valid position too; entry 0
    // is read then but not stored. The remainder keeps larger indexes inside the three rates.
    store(params.KEYBOARDCOMBAUD, keyboardBaud, kBauds[keyboardBaud < 0 ? 0 : keyboardBaud % 3]);
    store(params.KEYBOARDCOMDATABITS, keyboardData, keyboardData + 5);
    store(params.KEYBOARDCOMSTOPBITS, keyboardStop, keyboardStop + 1);
    store(params.KEYBOARDCOMPARITY, keyboardParity, keyboardParity);
    store(params.KEYBOARDPROTOCOL, keyboardProtocol, keyboardProtocol);
    store(params.ALARMCOMPORT, alarmPort, alarmPort);
    store(params.ALARMCOMBAUD, alarmBaud, kBauds[alarmBaud < 0 ? 0 : alarmBaud % 3]);
    store(params.ALARMCOMSTOPBITS, alarmStop, alarmStop + 1);
    store(params.ALARMCOMDATABITS, alarmData, alarmData + 5);
    // Undoes the shift made in Load: index 2 is stored as 3.
    store(params.DOORCOMPORT, doorPort, doorPort + 1);
    params.DOORCOMBAUD = *DialogField::ParseInt(strDoorBaud);
    store(params.DOORCOMDATABITS, doorData, doorData + 5);
    store(params.DOORCOMSTOPBITS, doorStop, doorStop);
    store(params.DOORCOMPARITY, doorParity, doorParity);
    return std::nullopt;
}
