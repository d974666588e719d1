#pragma once

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class CTermServer;
class CVexoAudioBroadcast;
struct AUDIOBROADCAST_GROUP;

// Posted to the owner: wParam = the CTermServer* whose broadcast link ended.
constexpr uint32_t WM_BROADCAST_LINK_STATE = 1124;
// Posted to the owner after a reconnect pass opened links of the shown group.
constexpr uint32_t WM_BROADCAST_REFRESH = 1125;

// One open broadcast link to a server.
struct AUDIO_BROADCAST_LINK {
    CTermServer* server = nullptr;
    int handle = -1;
    QObject* owner = nullptr; // receives the loss of the link
};

// The broadcast links of one group of servers: opened per server, fed with
// every captured block, retried by a reconnect pass every period while the
// broadcast runs, and closed together.
//
// Threads: the owner's (interface) thread for everything but Send (the
// capture thread) and the reconnect pass (its own thread). m_linkMutex
// guards the links; GroupMutex() guards the active group's server array
// between the pass and the owner's changes, and the owner's saves. The pass
// takes the group mutex first and the link mutex only after releasing it.
// The SDK's link callback only posts to the owner. The pass reads a server
// only under the tree lock, while it is in the tree, and connects after
// letting the lock go.
class CAudioBroadcaster {
public:
    static constexpr int kReconnectMs = 30000;
    static constexpr int kTextBytes = 39; // texts passed to the SDK are cut to this

    explicit CAudioBroadcaster(QObject* owner, int reconnectMs = kReconnectMs);
    ~CAudioBroadcaster();
    CAudioBroadcaster(const CAudioBroadcaster&) = delete;
    CAudioBroadcaster& operator=(const CAudioBroadcaster&) = delete;

    // The first group of the model being broadcast, or null.
    static AUDIOBROADCAST_GROUP* GetActiveBroadcastGroup(const CVexoAudioBroadcast* model);

    // Opens a link to the server (resolving a domain name first); false when
    // it has one already or the server cannot be reached.
    bool ConnectServer(CTermServer* server);
    // Makes the group the active one and links the servers in order (the
    // rows shown); which of them got a link. Then the reconnect pass runs.
    std::vector<bool> ConnectGroup(AUDIOBROADCAST_GROUP* group, const std::vector<CTermServer*>& servers);
    // A server added to the active group during the broadcast: linked at once.
    bool ConnectAdded(CTermServer* server);
    // One reconnect pass: links the active group's servers without link;
    // true when any got one (and the owner is told when it shows the group).
    bool ReconnectGroup(std::stop_token stop = {});
    // Sends the block to every open link, under the link lock: once Stop
    // or a link's close has returned, no block goes to it.
    void Send(const char* data, int bytes);
    // CAudioInput's data callback; user = the broadcaster.
    static void OnAudioData(const char* data, int bytes, void* user);
    // The link the SDK reported lost is closed; false when there is none.
    bool CloseLostLink(CTermServer* server);
    // A server leaves the active group: its link is closed.
    void CloseLink(CTermServer* server);
    // Ends the broadcast: the reconnect pass stops (a running one is waited
    // for), every link is closed and the active group is active no more.
    void Stop();
    // Stop without the mode switches: the window is going away.
    void CloseAll();

    bool IsBroadcasting() const { return m_pActive != nullptr; }
    AUDIOBROADCAST_GROUP* ActiveGroup() const { return m_pActive; }
    bool HasLink(const CTermServer* server) const;
    int LinkCount() const;
    std::mutex& GroupMutex() { return m_groupMutex; }
    // The group the owner shows (interface thread).
    void SetShownGroup(const AUDIOBROADCAST_GROUP* group) { m_pShown = group; }

private:
    // What opening a link needs of a server, in the code page, cut to size.
    struct SERVER_LOGIN {
        QByteArray address;
        QByteArray name;
        QByteArray user;
        QByteArray password;
        int port = 0;
        bool domain = false;
    };
    static SERVER_LOGIN LoginOf(const CTermServer& server);
    bool Connect(CTermServer* server, SERVER_LOGIN login);
    static void LinkStatusCallback(int status, int code, void* user);
    std::unique_ptr<AUDIO_BROADCAST_LINK> TakeLink(const CTermServer* server);
    void StartReconnects();
    void StopReconnects();
    void CloseLinks();
    void ReconnectLoop(std::stop_token stop);

    QObject* const m_owner;
    const int m_reconnectMs;

    mutable std::mutex m_linkMutex;
    std::vector<std::unique_ptr<AUDIO_BROADCAST_LINK>> m_links; // in the order of opening

    std::mutex m_groupMutex;
    AUDIOBROADCAST_GROUP* m_pActive = nullptr; // written under m_groupMutex
    std::atomic<const AUDIOBROADCAST_GROUP*> m_pShown{nullptr};

    std::mutex m_timerMutex;
    std::condition_variable_any m_timerWake;
    std::jthread m_timer;
};
