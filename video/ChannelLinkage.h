#pragma once

#include "model/ISecondTicks.h"
#include "video/IChannelLinkage.h"
#include "video/TvWallLinkQueue.h"
#include "video/VideoChannel.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CVexoEMapDev;
class IAlarmLinkHost;
class IAlarmScreen;
class IChannelHost;
class IEMapMarks;
class CTermServer;
struct PTZ_CRUISE_ROUTE;

// The per-second work of one camera channel on the main window's timer:
// its countdowns, and the follow-up of the alarms its device events left
// pending: sounds, linked recording, the preview or e-map switch to the
// camera, e-map marks and PTZ lamps, timed snapshots, the cruise and its
// on-screen titles, and the TV-wall links. GUI thread only.
class CChannelLinkage : public IChannelLinkage, public ISecondTicks {
public:
    CChannelLinkage(CVideoChannel& channel, IChannelHost& host, IAlarmLinkHost& linkHost);
    ~CChannelLinkage() override;
    CChannelLinkage(const CChannelLinkage&) = delete;
    CChannelLinkage& operator=(const CChannelLinkage&) = delete;

    void SetEMapMarks(IEMapMarks* marks) { m_emap = marks; }
    // Stores one JPEG picture of the channel (timed snapshots).
    void SetTimedSnapshot(std::function<void()> take) { m_takeSnapshot = std::move(take); }

    // The alarm follow-up and the every-second work at the default clock's
    // time, without the countdowns.
    void OnAlarmTimer();
    void CheckNoPersonAlarm();

    // state 0 stops; bRestart starts at the first point; route 0-9 selects
    // a route, -1 keeps the current one. False when the cruise stopped.
    bool StepCruise(int state, bool restart, int route);
    void SetCruiseState(int state, int dwell);
    void ClearCruiseTitle(int slot);
    // The first route scheduled at that moment, -1 when none.
    int FindCruiseRoute(const QDateTime& when) const;

    void CollectTvWallLinks(uint64_t pending);
    // Merges a record into a queued one of the same decoder and output
    // (freeing it: false), else queues it (true).
    static int GetTvWallAlarmBits(uint64_t pending);

    // ---- IChannelLinkage ----
    void StopCruise(CVideoChannel* channel) override;
    void ClearTvWallQueue(CVideoChannel* channel) override;
    ISecondTicks* SecondTicks() override { return this; }

    // ---- ISecondTicks ----
    // One second of the main window's walk: reconnect, schedule, no-person
    // and cruise countdowns, then OnAlarmTimer.
    void OnSecond() override;
    // The same at the time the walk read.
    void OnSecondAt(const SecondTime& now) override;
    // Idle with no cruise running and the channel idle.
    bool ReleaseSecondsIfIdle() override;

    CVideoChannel::Countdown CruiseCountdown() const { return m_cruise; }
    int CruiseState() const { return m_nCruiseState; }
    int CruiseRoute() const { return m_nCruiseRoute; }
    int CruisePoint() const { return m_nCruisePoint; }
    int CruiseTitleSlot() const { return m_nCruiseTitleSlot; }
    int TimedJpegCount() const { return m_nTimedJpegCount; }
    size_t QueuedTvWallLinks() const { return m_tvWallQueue.Links().size(); }

private:
    // alarms
    void AlarmTimer(const CVideoChannel::SecondState& state, const SecondTime& now);
    void HandlePending(uint64_t pending, const SecondTime& now);
    void HandleKind(int kind, int soundIndex, int reasonBit, const SecondTime& now);
    void StartSound(int soundIndex, bool scheduled);
    void MarkAlarmStart(int64_t nowMs);
    void LinkRecord(int kind, int reasonBit);
    void SwitchPreview();
    void SwitchScreen(IAlarmScreen& screen, bool hasCell);
    void PopupEMap();
    void Mark(CVexoEMapDev* item, int value);

    // every second
    void EverySecond(const CVideoChannel::SecondState& state, const SecondTime& now);
    void MarkOutputs(const uint8_t (&outputs)[4]);
    void UpdateInputLamps(bool inputsOn, int64_t nowMs);
    void TimedSnapshot();
    void RunCruiseSchedule(const QDateTime& now);

    // cruise
    void Stop(int slot);
    int CurrentRouteSlot() const;
    static QString CruiseTitle(const PTZ_CRUISE_ROUTE& route, const QString& pointName);
    bool WriteCruiseTitle(int slot, const QString& title);
    bool WriteTitleOverCommandLink(const CTermServer& server, int slot, const QByteArray& text);
    void WriteTitleTable(const CTermServer& server, int slot, const QByteArray& text);

    CVideoChannel& m_channel;
    IChannelHost& m_host;
    IAlarmLinkHost& m_linkHost;
    IEMapMarks* m_emap = nullptr;
    CVideoChannel::Countdown m_cruise;
    std::function<void()> m_takeSnapshot;

    int m_nCruisePoint = 0;
    int m_nCruiseRoute = 0;
    int m_nCruiseState = 0;
    int m_nCruiseTitleSlot = -1;
    int m_nTimedJpegCount = 0;
    CTvWallLinkQueue m_tvWallQueue;
};
