#pragma once

#include <QString>
#include <QStringList>

class CTermCamera;

// A camera as the PTZ and matrix panels hold it: by its server's id and its
// channel, never by a pointer into the device tree or its live objects.
struct PTZ_CAMERA_ID {
    int nServerId = -1;
    int nChannel = -1;

    bool IsValid() const { return nServerId >= 0 && nChannel >= 0; }
    bool operator==(const PTZ_CAMERA_ID&) const = default;
    // The camera's id; none for a null camera or one without its server.
    static PTZ_CAMERA_ID Of(const CTermCamera* camera);
};

// What the PTZ and matrix panels need of the program: the live side of a camera (its
// channel or its URL stream), found anew by id on every call, so that a
// camera gone from the tree is simply not reached. GUI thread.
class IPtzPanelHost {
public:
    virtual ~IPtzPanelHost() = default;

    // The camera shows a channel, a URL stream.
    virtual bool HasChannel(const PTZ_CAMERA_ID& camera) const = 0;
    virtual bool HasStream(const PTZ_CAMERA_ID& camera) const = 0;
    // The command to the camera's channel and stream (speed -1: the
    // channel's own).
    virtual void PtzControl(const PTZ_CAMERA_ID& camera, int code, int param) = 0;
    // Alarm output 0-3 of the camera's server.
    virtual void SetAlarmOutput(const PTZ_CAMERA_ID& camera, int output, int state) = 0;
    // The PTZ address of the camera's channel; -1 when it cannot be read.
    virtual int GetPtzAddress(const PTZ_CAMERA_ID& camera) = 0;
    virtual void SetPtzAddress(const PTZ_CAMERA_ID& camera, int address) = 0;
    // The auto-scan flag of the channel and of the stream.
    virtual bool AutoScan(const PTZ_CAMERA_ID& camera) const = 0;
    virtual void SetAutoScan(const PTZ_CAMERA_ID& camera, bool on) = 0;
    // Cruise: 0 idle, 1 started from the panel, 2 started by the schedule.
    virtual int CruiseState(const PTZ_CAMERA_ID& camera) const = 0;
    // The route of the running cruise (0-9).
    virtual int CruiseRoute(const PTZ_CAMERA_ID& camera) const = 0;
    // True when the route runs now.
    virtual bool StartCruise(const PTZ_CAMERA_ID& camera, int route) = 0;
    virtual void StopCruise(const PTZ_CAMERA_ID& camera) = 0;
    // The names of the camera's ten routes; empty when the camera is gone.
    virtual QStringList RouteNames(const PTZ_CAMERA_ID& camera) const = 0;
    // The cruise route dialog of the camera, modal.
    virtual void RunCruiseRoutes(const PTZ_CAMERA_ID& camera) = 0;
    // How often a held movement is sent again, in ms; 0: not at all.
    virtual int RepeatIntervalMs(const PTZ_CAMERA_ID& camera) const = 0;
    // The camera record; null when it is gone from the tree.
    virtual CTermCamera* FindCamera(const PTZ_CAMERA_ID& camera) const = 0;
    // The camera's channel is shown in a cell of the main screen.
    virtual bool IsShownInCell(const PTZ_CAMERA_ID& camera) const = 0;
    // Saves the device tree (servertree282.cfg).
    virtual void SaveTree() = 0;
    // Output 0-7 of the local alarm-output board (PTZ protocol library,
    // code 30 on, 31 off).
    virtual void SwitchLocalOutput(int code, int output) = 0;

    // While the TV wall is shown and the main screen holds the selection,
    // the PTZ panel's commands and auto flag belong to the wall's selected
    // pane.
    virtual bool WallTakesPtz() const = 0;
    virtual void WallPtzControl(int code, int param) = 0;
    // The pane's auto flag; 0 without a pane channel.
    virtual int WallPtzFlag() const = 0;
    // Stores *value as the pane's flag; *value becomes 0 when the pane has no
    // channel or its decoder is offline.
    virtual void SetWallPtzFlag(int* value) = 0;
};
