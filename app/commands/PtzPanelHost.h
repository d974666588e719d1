#pragma once

#include "emap_ptz/IPtzPanelHost.h"

#include <functional>

class CDlgTVwall;
class CLinkedChannel;
class CVideoChannel;
class CVideoStream;

// The PTZ and matrix panels' side of the program: a camera is looked up in
// the process device tree by server id and channel on every call, and its
// live channel or URL stream does the work. GUI thread.
class CPtzPanelHost : public IPtzPanelHost {
public:
    // The alarm-output board's handle (g_hAlarmOutPort, 0 when none).
    explicit CPtzPanelHost(std::function<int()> alarmOutputPort) : m_alarmOutputPort(std::move(alarmOutputPort)) {}

    bool HasChannel(const PTZ_CAMERA_ID& camera) const override { return Channel(camera) != nullptr; }
    bool HasStream(const PTZ_CAMERA_ID& camera) const override { return Stream(camera) != nullptr; }
    void PtzControl(const PTZ_CAMERA_ID& camera, int code, int param) override;
    void SetAlarmOutput(const PTZ_CAMERA_ID& camera, int output, int state) override;
    int GetPtzAddress(const PTZ_CAMERA_ID& camera) override;
    void SetPtzAddress(const PTZ_CAMERA_ID& camera, int address) override;
    bool AutoScan(const PTZ_CAMERA_ID& camera) const override;
    void SetAutoScan(const PTZ_CAMERA_ID& camera, bool on) override;
    int CruiseState(const PTZ_CAMERA_ID& camera) const override;
    int CruiseRoute(const PTZ_CAMERA_ID& camera) const override;
    bool StartCruise(const PTZ_CAMERA_ID& camera, int route) override;
    void StopCruise(const PTZ_CAMERA_ID& camera) override;
    QStringList RouteNames(const PTZ_CAMERA_ID& camera) const override;
    void RunCruiseRoutes(const PTZ_CAMERA_ID& camera) override;
    int RepeatIntervalMs(const PTZ_CAMERA_ID& camera) const override;
    CTermCamera* FindCamera(const PTZ_CAMERA_ID& camera) const override;
    bool IsShownInCell(const PTZ_CAMERA_ID& camera) const override;
    void SaveTree() override;
    void SwitchLocalOutput(int code, int output) override;
    bool WallTakesPtz() const override { return Wall() != nullptr; }
    void WallPtzControl(int code, int param) override;
    int WallPtzFlag() const override;
    void SetWallPtzFlag(int* value) override;

    // The TV wall's canvas while the wall is shown and the main screen holds
    // the selection, else null.
    void SetWall(std::function<CDlgTVwall*()> wall) { m_wall = std::move(wall); }

private:
    CVideoChannel* Channel(const PTZ_CAMERA_ID& camera) const;
    // The channel's cruise linkage; null without one.
    CLinkedChannel* Linked(const PTZ_CAMERA_ID& camera) const;
    CVideoStream* Stream(const PTZ_CAMERA_ID& camera) const;
    CDlgTVwall* Wall() const { return m_wall ? m_wall() : nullptr; }

    std::function<int()> m_alarmOutputPort;
    std::function<CDlgTVwall*()> m_wall;
};
