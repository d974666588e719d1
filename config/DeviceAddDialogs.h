#pragma once

#include "config/DeviceAddSources.h"
#include "config/StreamForm.h"

// Device management's sources as the program runs them: the LAN auto
// search and the stream dialog, whose probe is the program's player.
class CDeviceAddDialogs : public IDeviceAddSources {
public:
    explicit CDeviceAddDialogs(StreamAddForm::Probe probe) : m_probe(std::move(probe)) {}

    std::optional<SEARCH_RESULT> RunAutoSearch(QWidget* parent, const CRecGroup& tree) override;
    std::optional<STREAM_RESULT> RunStreamAdd(QWidget* parent, const CDeviceManageForm& form) override;

private:
    StreamAddForm::Probe m_probe;
};
