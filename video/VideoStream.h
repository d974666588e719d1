#pragma once

#include "model/ISecondTicks.h"
#include "model/IVideoStream.h"
#include "video/HCNetPtzLink.h"
#include "video/VLCMediaPlayer.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

class CDiskAdmin;
class CTermCamera;
class ICellView;
class IStreamHost;
class QObject;
class VideoSurface;

// The live object of a camera of a URL-stream device: it plays the device's
// URL (with its credentials) through the main window's stream player into a
// preview cell, marks the cell and the device tree online or offline by the
// player's events, reopens the stream after a loss, records into the
// recording store through the player's recorder, takes BMP snapshots, and
// steers PTZ through its recorder link, logged in while the stream plays.
//
// Threads: everything runs on the GUI thread. Player events arrive on the
// player's event thread and are posted to the stream; closing a player waits
// for its running callback, and events still queued for a stream that is
// gone are dropped with its receiver. A player that reaches no decision
// within kOpenLimitSec seconds of the one-second walk counts as failed.
class CVideoStream : public IVideoStream, public ISecondTicks {
public:
    enum State { kPlaying = 1, kIdle = 3 };
    enum RecordReason { kManualRecord = 1, kScheduleRecord = 2 };
    static constexpr int kReopenAfterSec = 3;
    static constexpr int kScheduleCheckSec = 10;
    static constexpr int kOpenLimitSec = 10;

    CVideoStream(IStreamHost& host, CDiskAdmin& disks, CTermCamera* camera);
    ~CVideoStream() override;
    CVideoStream(const CVideoStream&) = delete;
    CVideoStream& operator=(const CVideoStream&) = delete;

    // ---- IVideoStream ----
    void Stop(bool keepCell) override;
    void TakeSnapshot(bool showResult) override;
    ISecondTicks* SecondTicks() override { return this; }

    // ---- ISecondTicks ----
    // One second of the main window's walk: reopen, opening limit, cruise,
    // schedule recording.
    void OnSecond() override;

    void AttachWnd(ICellView* cell);
    void Reopen();
    // The e-map pop-up's own player of the stream (null: stop it).
    void OpenInWindow(VideoSurface* surface);
    void StartPreview();
    void StopPreview();
    // Width and height of the cell's video area as "w:h".
    void Refit(const QString& ratio);
    void StartRecord(int reason);
    void StopRecord();
    void CheckScheduleRecord();
    bool PtzControl(int code, int param);
    bool IsPtzLoggedIn() const { return m_ptz.IsLoggedIn(); }
    // The PTZ panel's cruise key: start (a route) or stop a manual cruise; the
    // key's pressed state. A scheduled cruise is not stopped here.
    bool StartCruise(int route);
    bool StopCruise();

    // The URL the player opens; holds the password (never log or show it).
    QString BuildUrl() const;
    // hhmm00 = hour x 10000 + minute x 100; weekday 1 Monday .. 7 Sunday.
    // The end minute is inside the window.
    bool InRecordSchedule(int hhmm00, int weekday) const;

    int State() const { return m_nState; }
    bool IsPlaying() const { return m_bPlaying; }
    bool IsReconnecting() const { return m_bReconnect; }
    int RecordReasons() const { return m_nRecord; }
    ICellView* Cell() const { return m_pCell; }
    CTermCamera* Camera() const { return m_pCamera; }
    const CHCNetPtzLink& Ptz() const { return m_ptz; }

private:
    TuvikVLCMediaPlayer::VLCMediaPlayer* Player() const;
    static void OnPlayerCallback(void* player, TuvikVLCMediaPlayer::STREAMPLAYCODE code, void* user);
    static void OnWindowPlayerCallback(void* player, TuvikVLCMediaPlayer::STREAMPLAYCODE code, void* user);
    void OnPlayerEvent(TuvikVLCMediaPlayer::STREAMPLAYCODE code);
    void OnWindowPlayerEvent(TuvikVLCMediaPlayer::STREAMPLAYCODE code);
    // The system log gets the link's state each time it changes (a stream
    // that keeps failing to open is logged once).
    void LogLinkState(bool linked);
    void OpenCellPlayer();
    void ShowInCell();
    void HideCellChannel();
    void CloseRecordFile();
    void OnPlaybackEnded();
    void LoginPtz();
    static int64_t NowSeconds();

    IStreamHost& m_host;
    CDiskAdmin& m_disks;
    CTermCamera* m_pCamera = nullptr;
    ICellView* m_pCell = nullptr;
    void* m_hPlayer = nullptr;
    bool m_bReconnect = false;
    int m_nReconnectSec = 0;
    int m_nOpeningSec = 0;
    int m_nState = kIdle;
    bool m_bPlaying = false;
    int m_nLoggedLink = -1; // the link state last logged: -1 none, 0 down, 1 up
    int m_nRecord = 0;
    bool m_bSchedCheck = false;
    int m_nSchedSec = 0;
    int64_t m_recordStartMs = 0;
    QString m_recordPath;
    QString m_indexPath;
    int64_t m_indexEntry = 0;
    CHCNetPtzLink m_ptz;
    void* m_hWndPlayer = nullptr;
    std::unique_ptr<QObject> m_receiver; // player events are posted to it
};
