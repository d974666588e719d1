#pragma once

#include "config/DeviceAddSources.h"

#include <functional>
#include <optional>
#include <vector>

class CRecGroup;

// The devices of a LAN search as the auto-search dialog lists them, free of
// widgets. GUI thread.
class CAutoSearchForm {
public:
    static constexpr int kMaxNameBytes = 64;    // texts of an answer are read at most this far
    static constexpr int kMaxAddressBytes = 16;
    static constexpr int kMaxAlarmInputs = 16;
    static constexpr int kSelectDeviceText = 930;
    static constexpr int kRegisterFailedText = 153;

    // The record of one answer; nullopt without name, address or MAC. The
    // name is cleaned for use as a server (folder) name.
    static std::optional<SEARCH_RESULT> FromAnswer(int type, const char* name, const char* address,
                                                   const uint8_t* mac, int secondPort, int port, int channels);

    // False for a device listed already (same name, address and MAC).
    bool Add(const SEARCH_RESULT& device);
    void Clear() { m_devices.clear(); }
    const std::vector<SEARCH_RESULT>& Devices() const { return m_devices; }

    // The alarm-input count when the device answered the check.
    using Check = std::function<std::optional<int>(const SEARCH_RESULT& device)>;
    enum class Outcome { Accepted, NoSelection, NotAnswering };
    // Names the row's device uniquely in tree (kept also on failure), checks
    // it and on success gives the result with at most 16 alarm inputs.
    Outcome Accept(int row, const CRecGroup* tree, const Check& check);
    const SEARCH_RESULT& Result() const { return m_result; }

private:
    std::vector<SEARCH_RESULT> m_devices;
    SEARCH_RESULT m_result;
};
