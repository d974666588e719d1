#pragma once

#include <memory>

class CTermCamera;
class CTermServer;
class IServerControl;
class IVideoChannel;
class IVideoStream;

// Creates the live objects of the device tree while the tree view is built
// (the main window, which holds the channels' host, the statistics database
// and the alarm-box sink). A null result means the object could not be
// made; the build goes on without it. GUI thread.
class ILiveObjectFactory {
public:
    virtual ~ILiveObjectFactory() = default;

    // The camera's channel on a video server: statistics database given,
    // camera set, PTZ protocol file opened.
    virtual std::unique_ptr<IVideoChannel> CreateChannel(CTermCamera& camera) = 0;
    // The camera's player on a URL-stream device.
    virtual std::unique_ptr<IVideoStream> CreateStream(CTermCamera& camera) = 0;
    // The alarm-box controller of a video server, already polling.
    virtual std::unique_ptr<IServerControl> StartBoxControl(CTermServer& server) = 0;
    // Starts the one-shot thread that reads the server's device parameters.
    virtual void StartParamQuery(CTermServer& server) = 0;
};
