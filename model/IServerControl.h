#pragma once

// The alarm-box poller of a server (CServerControl). The server owns it;
// its destructor stops and joins the polling thread.
class IServerControl {
public:
    virtual ~IServerControl() = default;
};
