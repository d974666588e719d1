#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class CDeviceManageForm;
class CRecGroup;
class QWidget;

// A server the LAN search found, probed and named uniquely in the tree.
struct SEARCH_RESULT {
    QString strName;
    QString strAddress;
    int nDeviceType = 1; // 1 server, 2 decoder
    int nChannels = 0;
    uint16_t wWebPort = 0;
    uint16_t wDataPort = 0;
    int nAlarmInputs = 0; // at most 16
    std::array<uint8_t, 6> mac{};
};

// A stream device the stream dialog probed by its URL.
struct STREAM_RESULT {
    QString strUrl;
    QString strUser;
    QString strPassword;
    QString strName;
    QString strAddress;
};

// The dialogs through which device management finds servers on the LAN and
// adds stream devices; each runs modally and gives its result on OK. GUI
// thread.
class IDeviceAddSources {
public:
    virtual ~IDeviceAddSources() = default;

    // Names must be unique in tree.
    virtual std::optional<SEARCH_RESULT> RunAutoSearch(QWidget* parent, const CRecGroup& tree) = 0;
    // Unnamed streams take form.GetUniqueStreamName(); a taken name is made
    // unique against form.ServerNameExists().
    virtual std::optional<STREAM_RESULT> RunStreamAdd(QWidget* parent, const CDeviceManageForm& form) = 0;
};
