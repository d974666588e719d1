#pragma once

// Fakes of the main window's parts: live objects that log their calls, a
// factory that makes them, the main window's services, and a screen that
// keeps just enough state to answer the placement and the reload.

#include "app/mainwindow/ILiveObjectFactory.h"
#include "app/mainwindow/IMainWindowServices.h"
#include "app/tree/IModelReloadHost.h"
#include "app/mainwindow/IPreviewScreen.h"
#include "app/services/ISoundOut.h"
#include "model/IPageView.h"
#include "model/ISecondTicks.h"
#include "model/IServerControl.h"
#include "model/IVideoChannel.h"
#include "model/IVideoStream.h"
#include "model/RecGroup.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPageGroup.h"
#include "video/AlarmPopupMsg.h"

#include <QRect>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Calls in order, each "<object>:<call>".
using CallLog = std::vector<std::string>;

// A live object's second of work logs "second".
class FakeChannel : public IVideoChannel, public ISecondTicks {
public:
    FakeChannel(std::string name, CallLog* log) : m_name(std::move(name)), m_log(log) {}

    void OpenChannel(bool open, bool quiet) override;
    void ClearAlarm() override {}
    void SetLocalRecord(bool, int, bool) override {}
    void EnableAudio(bool) override {}
    int LinkState() const override { return linkState; }
    ISecondTicks* SecondTicks() override { return ticked ? this : nullptr; }
    void OnSecond() override { Log("second"); }
    void OnSecondAt(const SecondTime& now) override {
        lastSecond = now;
        OnSecond();
    }
    bool ReleaseSecondsIfIdle() override {
        if (idle)
            ReleaseSeconds();
        return idle;
    }

    bool ticked = true; // false: a channel without per-second work
    bool idle = false;  // true: nothing to do after its second
    SecondTime lastSecond; // the time of the last second the walk gave
    int linkState = 3;
    int opened = 0;

private:
    void Log(const char* call);
    std::string m_name;
    CallLog* m_log;
};

class FakeStream : public IVideoStream, public ISecondTicks {
public:
    FakeStream(std::string name, CallLog* log) : m_name(std::move(name)), m_log(log) {}

    void Stop(bool) override { Log("stop"); }
    void TakeSnapshot(bool) override {}
    ISecondTicks* SecondTicks() override { return this; }
    void OnSecond() override { Log("second"); }

private:
    void Log(const char* call);
    std::string m_name;
    CallLog* m_log;
};

class FakeBoxControl : public IServerControl {};

// Makes fake live objects named after their camera; logs into log.
class FakeFactory : public ILiveObjectFactory {
public:
    explicit FakeFactory(CallLog* log = nullptr) : m_log(log) {}

    std::unique_ptr<IVideoChannel> CreateChannel(CTermCamera& camera) override;
    std::unique_ptr<IVideoStream> CreateStream(CTermCamera& camera) override;
    std::unique_ptr<IServerControl> StartBoxControl(CTermServer& server) override;
    void StartParamQuery(CTermServer& server) override;

    int channelsMade = 0;
    int streamsMade = 0;
    std::vector<QString> boxControls;
    std::vector<QString> paramQueries;

private:
    CallLog* m_log;
};

// A device tree of named groups, servers and cameras, installed as the
// process tree for the test's life.
class AppTree {
public:
    AppTree();
    ~AppTree();
    AppTree(const AppTree&) = delete;
    AppTree& operator=(const AppTree&) = delete;

    CRecGroup& Tree() { return *m_tree; }
    std::unique_ptr<CRecGroup>& Slot() { return m_tree; }
    CTermData* AddGroup(CTermData* parent, const QString& name);
    CTermServer* AddServer(CTermData* group, const QString& name, int kind = CTermServer::kVideoServer);
    CTermCamera* AddCamera(CTermServer* server, const QString& name, bool disabled = false);
    // Every camera of the tree gets a fake live object (channel or stream
    // by its server's kind) logging into log.
    void MakeLiveObjects(CallLog* log);
    CTermCamera* Camera(const QString& name) const;
    FakeChannel* Channel(const QString& name) const;

private:
    std::unique_ptr<CRecGroup> m_tree;
};

// The main window's services, recording what was asked of them.
class FakeServices : public IMainWindowServices {
public:
    void ShowLangMessage(unsigned textId) override { messages.push_back(textId); }
    void RunToolButton(int id, int event, int arg) override { buttons.push_back({id, event, arg}); }
    bool ClockShown() const override { return clockShown; }
    void SetClockTexts(const QString& time, const QString& date) override {
        clockTime = time;
        clockDate = date;
    }
    void WriteHeartbeat() override { ++heartbeats; }
    bool AlarmSoundOn() const override { return soundOn; }
    void PlayAlarmSoundLoop(const QString& path) override {
        sounds.push_back(path);
        soundOn = true;
    }
    uint32_t AlarmStartTick() const override { return alarmStart; }
    void SetAlarmStartTick(uint32_t tick) override { alarmStart = tick; }
    void LatchClearAlarmsButton() override { ++latches; }
    void SwitchRecordDisks() override { ++diskSwitches; }
    bool PassToAlarmPopup(std::unique_ptr<ALARM_POPUP_MSG>& record) override;
    CVideoChannel* SelectedCellChannel() const override { return selected; }
    bool ThumbnailsVisible() const override { return thumbnailsVisible; }
    void RefreshThumbnails() override { ++thumbnailRefreshes; }
    int PtzAutoState() const override { return ptzAuto; }
    void SetPtzAutoState(int state) override {
        ptzAuto = state;
        ++ptzRepaints;
    }
    int HeadCountOf(const CVideoChannel*) const override { return headCount; }
    void SetHeadTotal(int total) override { headTotals.push_back(total); }
    void ShowRemoteSetup(const QByteArray& name, const QByteArray& address, uint16_t port, const QByteArray& user,
                         const QByteArray& password) override;
    void SwitchScreeningOn() override { calls.push_back("screening on"); }
    void StartScreeningLoop() override { calls.push_back("screening loop"); }

    std::vector<unsigned> messages;
    std::vector<std::array<int, 3>> buttons;
    bool clockShown = true;
    QString clockTime, clockDate;
    int heartbeats = 0;
    bool soundOn = false;
    std::vector<QString> sounds;
    uint32_t alarmStart = 0;
    int latches = 0;
    int diskSwitches = 0;
    bool popupAlive = true;
    std::vector<std::unique_ptr<ALARM_POPUP_MSG>> popupRecords;
    CVideoChannel* selected = nullptr;
    bool thumbnailsVisible = true;
    int thumbnailRefreshes = 0;
    int ptzAuto = 0;
    int ptzRepaints = 0;
    int headCount = 0;
    std::vector<int> headTotals;
    std::vector<std::string> remoteSetups; // "name address port user"
    std::vector<std::string> calls;
};

// A screen of 16 cells over a page group of its own: the group's view and
// the placement's and reload's screen at once. Logs "<name>:<call>".
class FakeScreen : public IPreviewScreen, public IPageView {
public:
    FakeScreen(std::string name, bool main, CallLog* log);
    ~FakeScreen() override;

    // IPreviewScreen
    bool IsMain() const override { return m_main; }
    CVexoPageGroup& Pages() override { return pages; }
    CVexoLoopGroup* Loops() override { return &loops; }
    bool IsPatrolling() const override { return patrolling; }
    bool HoldsSelection() const override { return holds; }
    void HoldSelection() override;
    void ClearCellSelection() override;
    int CurrentPage() const override { return currentPage; }
    int ActiveCell() const override { return activeCell; }
    int PageCount() const override { return static_cast<int>(pages.m_listPages.size()); }
    void ShowPage(int page) override { ShowPage(page, -1, false); }
    void SelectCell(int cell) override;
    int FindPageOfCamera(const CTermCamera* camera) const override;
    int FindCellOfCamera(const CTermCamera* camera) const override;
    bool Contains(const QPoint& global) const override { return area.contains(global); }
    int HitTestCell(const QPoint& global) const override;
    void PlaceCamera(CTermCamera* camera, int& page, int& cell) override;
    void PlaceServerCameras(const CTermServer* server, int& page, int& cell) override;
    void PlaceGroupCameras(const CTermData* group, int& page, int& cell) override;
    void ReleaseAllCells() override;
    void RebuildPages(bool show) override;
    void ResetPages() override;

    // IPageView
    int CellCount() const override { return kCells; }
    void RebuildPages() override {}
    void ShowPage(int page, int activeCell, bool force) override;
    CTermCamera* CellCamera(int cell) const override { return cells.at(cell); }
    void ShowCamera(CTermCamera* camera, int cell, bool reopen) override;
    void HideCamera(CTermCamera* camera) override;
    void ReleaseCell(int cell) override { cells.at(cell) = nullptr; }
    void SetActiveScreen() override { holds = true; }
    bool IsTalkingWith(const CTermCamera*) const override { return false; }
    bool IsAudioPlaying(const CTermCamera*) const override { return false; }
    void ToggleTalk() override {}
    void ToggleAudio() override {}
    std::vector<CVexoPageGroup*> OtherScreenGroups() const override { return others; }

    // The cameras of the current page's first cells, by name ("" empty).
    std::vector<QString> PageNames(int page, int count = 4) const;

    static constexpr int kCells = 16;
    CVexoPageGroup pages;
    CVexoLoopGroup loops;
    std::vector<CVexoPageGroup*> others;
    bool patrolling = false;
    bool holds = false;
    int currentPage = 0;
    int activeCell = 0;
    QRect area;
    std::array<CTermCamera*, 64> cells{};

private:
    void Log(const std::string& call);
    std::string m_name;
    bool m_main;
    CallLog* m_log;
};

// The reload's host, logging into the shared log.
class FakeReloadHost : public IModelReloadHost {
public:
    explicit FakeReloadHost(CallLog* log) : m_log(log) {}
    void CloseAudioBroadcast() override { m_log->push_back("host:broadcast closed"); }
    void ClearEMapViews() override { m_log->push_back("host:emap cleared"); }
    void ReloadEMapTrees() override { m_log->push_back("host:emap reloaded"); }

private:
    CallLog* m_log;
};

// A sound output that remembers what it was asked to play and stop.
class RecordedSound : public ISoundOut {
public:
    struct LOG {
        QStringList played;
        int stops = 0;
    };
    explicit RecordedSound(LOG& log) : m_log(log) {}
    void PlayLoop(const QString& storedPath) override { m_log.played << storedPath; }
    void Stop() override { ++m_log.stops; }

private:
    LOG& m_log;
};
