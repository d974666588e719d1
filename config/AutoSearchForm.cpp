/*
 * Collects the answers of a device search without duplicates and turns a chosen one into a result.
 * FromAnswer builds a record from the raw answer data, Add lists it, and Accept renames the chosen
 * row, runs the caller's check on it and, if that succeeds, stores the copy that Result returns.
 */
#include "config/AutoSearchForm.h"

#include "common/TextCodec.h"
#include "config/StreamForm.h"

#include <algorithm>
#include <cstring>

namespace {
// strnlen stops at maxBytes, so a text that fills its whole field needs no terminating zero.
QString BoundedText(const char* text, int maxBytes)
{
    return TextCodec::Decode(QByteArray(text, int(strnlen(text, size_t(maxBytes)))));
}
} // namespace

std::optional<SEARCH_RESULT> CAutoSearchForm::FromAnswer(int type, const char* name, const char* address,
                                                         const uint8_t* mac, int secondPort, int port, int channels)
{
    if (!name || !address || !mac)
        return std::nullopt;
    SEARCH_RESULT device;
    device.strName = CleanServerName(BoundedText(name, kMaxNameBytes));
    device.strAddress = BoundedText(address, kMaxAddressBytes);
    device.nDeviceType = type;
    device.nChannels = channels;
    device.wWebPort = uint16_t(secondPort);
    device.wDataPort = uint16_t(port);
    // mac must point to at least device.mac.size() bytes.
    std::copy(mac, mac + device.mac.size(), device.mac.begin());
    return device;
}

bool CAutoSearchForm::Add(const SEARCH_RESULT& device)
{
    const bool listed = std::any_of(m_devices.begin(), m_devices.end(), [&](const SEARCH_RESULT& row) {
        return row.strName == device.strName && row.strAddress == device.strAddress && row.mac == device.mac;
    });
    if (listed)
        return false;
    m_devices.push_back(device);
    return true;
}

CAutoSearchForm::Outcome CAutoSearchForm::Accept(int row, const CRecGroup* tree, const Check& check)
{
    if (row < 0 || row >= int(m_devices.size()) || !tree)
        return Outcome::NoSelection;
    // A reference, so the new name and the input count stay in the list, and check sees the new
    // name.
    SEARCH_RESULT& device = m_devices[size_t(row)];
    device.strName = MakeUniqueServerName(tree, device.strName);
    const std::optional<int> alarmInputs = check(device);
    if (!alarmInputs)
        return Outcome::NotAnswering;
    // As unsigned, a negative count is huge and becomes 16 too; 4 stays 4.
    device.nAlarmInputs = int(std::min(unsigned(*alarmInputs), unsigned(kMaxAlarmInputs)));
    m_result = device;
    return Outcome::Accepted;
}
