/*
 * Plays the program behind the PTZ and matrix panels: commands mostly end up as text in one shared
 * list, and queries are answered from values that a test sets per camera. Queries that go through
 * Find need the camera in the tree of g_pRecGroup first and take its live values second. Cruise
 * and auto-scan commands write into the same live values, so later queries see their effect. The
 * TV wall keeps a small state of its own, apart from the cameras.
 */
#pragma once

#include "emap_ptz/IPtzPanelHost.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"

#include <QStringList>
#include <map>
#include <utility>

// The program's side of the PTZ and matrix panels as a log: every call
// that reaches a camera is written "Call(server:channel,values...)". The
// cameras are those of the process tree; their live side is set per camera.
class FakePtzHost : public IPtzPanelHost {
public:
    struct LIVE {
        bool channel = true;
        bool stream = false;
        bool autoScan = false;
        int cruiseState = 0;
        int cruiseRoute = 0;
        bool cruiseStarts = true;
        int repeatMs = 0;
        int address = 0;
        bool shown = true;
    };

    // Creates the entry with its defaults on first use and does not look at the tree. The
    // reference stays valid while other cameras are added, as map nodes do not move.
    LIVE& Live(const PTZ_CAMERA_ID& id) { return m_live[{id.nServerId, id.nChannel}]; }
    // Empties the log as it hands it over, so the next check sees only newer calls.
    QStringList Take() { return std::exchange(calls, {}); }

    bool HasChannel(const PTZ_CAMERA_ID& id) const override { return Find(id) && Find(id)->channel; }
    bool HasStream(const PTZ_CAMERA_ID& id) const override { return Find(id) && Find(id)->stream; }
    void PtzControl(const PTZ_CAMERA_ID& id, int code, int param) override { Log("Ptz", id, {code, param}); }
    void SetAlarmOutput(const PTZ_CAMERA_ID& id, int output, int state) override { Log("Output", id, {output, state}); }
    int GetPtzAddress(const PTZ_CAMERA_ID& id) override { return Live(id).address; }
    // Only logged: GetPtzAddress goes on returning the address set through Live.
    void SetPtzAddress(const PTZ_CAMERA_ID& id, int address) override { Log("SetAddress", id, {address}); }
    bool AutoScan(const PTZ_CAMERA_ID& id) const override { return Find(id) && Find(id)->autoScan; }
    // Leaves no log entry; the change shows in AutoScan.
    void SetAutoScan(const PTZ_CAMERA_ID& id, bool on) override { Live(id).autoScan = on; }
    int CruiseState(const PTZ_CAMERA_ID& id) const override { return Find(id) ? Find(id)->cruiseState : 0; }
    int CruiseRoute(const PTZ_CAMERA_ID& id) const override { return Find(id) ? Find(id)->cruiseRoute : 0; }
    // The attempt is logged and the route stored even when cruiseStarts is false; the state is
    // then 0 and the caller gets false.
    bool StartCruise(const PTZ_CAMERA_ID& id, int route) override
    {
        Log("StartCruise", id, {route});
        LIVE& live = Live(id);
        live.cruiseState = live.cruiseStarts ? 1 : 0;
        live.cruiseRoute = route;
        return live.cruiseStarts;
    }
    // The route is kept, only the state returns to 0.
    void StopCruise(const PTZ_CAMERA_ID& id) override
    {
        Log("StopCruise", id, {});
        Live(id).cruiseState = 0;
    }
    QStringList RouteNames(const PTZ_CAMERA_ID& id) const override
    {
        QStringList names;
        if (const CTermCamera* camera = FindCamera(id))
            for (const auto& route : camera->m_routes)
                names << route.strName;
        return names;
    }
    void RunCruiseRoutes(const PTZ_CAMERA_ID& id) override { Log("CruiseRoutes", id, {}); }
    int RepeatIntervalMs(const PTZ_CAMERA_ID& id) const override { return Find(id) ? Find(id)->repeatMs : 0; }
    CTermCamera* FindCamera(const PTZ_CAMERA_ID& id) const override
    {
        return g_pRecGroup ? g_pRecGroup->FindCamera(id.nServerId, id.nChannel) : nullptr;
    }
    bool IsShownInCell(const PTZ_CAMERA_ID& id) const override { return Find(id) && Find(id)->shown; }
    void SaveTree() override { calls << QStringLiteral("SaveTree"); }
    void SwitchLocalOutput(int code, int output) override
    {
        calls << QStringLiteral("Local(%1,%2)").arg(code).arg(output);
    }

    bool WallTakesPtz() const override { return wall.shown; }
    void WallPtzControl(int code, int param) override { calls << QStringLiteral("Wall(%1,%2)").arg(code).arg(param); }
    int WallPtzFlag() const override { return wall.flag; }
    // The value goes both ways: offline, the caller gets 0 back and the stored flag stays as it
    // was.
    void SetWallPtzFlag(int* value) override
    {
        if (wall.offline)
            *value = 0;
        else
            wall.flag = *value;
    }

    // The TV wall's selected pane.
    struct WALL {
        bool shown = false;
        bool offline = false;
        int flag = 0;
    } wall;
    QStringList calls;

private:
    // Null means that the tree lacks the camera, even if it has a live entry. A camera without an
    // entry gets the shared defaults, so const queries insert nothing.
    const LIVE* Find(const PTZ_CAMERA_ID& id) const
    {
        if (!FindCamera(id))
            return nullptr;
        const auto found = m_live.find({id.nServerId, id.nChannel});
        static const LIVE plain;
        return found == m_live.end() ? &plain : &found->second;
    }
    // PtzControl on camera 7:0 with code 5 and param 1 gives "Ptz(7:0,5,1)"; without values only
    // the camera is left, as in "StopCruise(7:0)".
    void Log(const char* what, const PTZ_CAMERA_ID& id, std::initializer_list<int> values)
    {
        QStringList parts{QStringLiteral("%1:%2").arg(id.nServerId).arg(id.nChannel)};
        for (const int value : values)
            parts << QString::number(value);
        calls << QStringLiteral("%1(%2)").arg(QString::fromLatin1(what), parts.join(QLatin1Char(',')));
    }

    std::map<std::pair<int, int>, LIVE> m_live;
};
