#pragma once

#include "common/WorkerThread.h"

#include <vlc/vlc.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

class CRtspRelay;
class VideoSurface;

namespace TuvikVLCMediaPlayer {

// What a player reports to its callback.
enum STREAMPLAYCODE : int {
    STREAMPLAYCODE_PLAYING = 0, // the player reached playing
    STREAMPLAYCODE_STOPPED = 1, // the player or its media ended or failed
};

using StreamPlayCallback = std::function<void(void* player, STREAMPLAYCODE code, void* user)>;

// Messages of the event thread; wParam: the item's id, lParam: its run.
constexpr uint32_t WM_PLAYER_STOPPED = 1040;
constexpr uint32_t WM_PLAYER_PLAYING = 1041;

struct STREAM_PLAYER_ITEM;

// Plays URL streams and files through the VLC media library bound at run
// time (MediaLibrary.h), records them through a named broadcast of a second
// library instance, takes snapshots. RTSP URLs are read through a relay
// (RtspRelay.h) that the player owns. A player is known to callers by its
// handle (the library's media player). Without the library every operation
// fails with its failure value.
//
// Pictures are drawn into a VideoSurface at its size, on a library thread.
//
// Threads: callers use the player from one thread (the GUI thread). The
// library's event callback only records an event and posts it to the
// player's event thread, which stops a player that ended or failed and calls
// the user callbacks; so a user callback never runs inside the library.
// The end of a run (an end or a failure raises several events) is reported
// once, until the player plays again.
// ClosePlayer waits for a user callback of the player that is running (not
// when called from that callback), so a closed player never calls back, and
// an item lives until its player, the source of its events, is released.
// Every wait is bounded: a player that gives no first event within
// kFirstEventWaitMs counts as failed.
class VLCMediaPlayer {
public:
    static constexpr int kFirstEventWaitMs = 10000;
    static constexpr int kCallbackWaitMs = 10000;
    static constexpr int kEventThreadJoinMs = 10000;

    // The program folder's StreamPlay/libvlc.so.5 when it exists, else the
    // system's library.
    static std::string DefaultLibraryPath();

    explicit VLCMediaPlayer(const std::string& libraryPath);
    virtual ~VLCMediaPlayer();
    VLCMediaPlayer(const VLCMediaPlayer&) = delete;
    VLCMediaPlayer& operator=(const VLCMediaPlayer&) = delete;

    // Closes every player and recording and ends the instances.
    void Release();
    bool IsEnabled() const { return m_pInstance != nullptr; }

    // A stopped player for the URL drawing into the surface (null: none, no
    // picture); null when it cannot be made. With a surface the URL is tried
    // once first (up to the first decisive event, bounded); a player already
    // drawing into the same surface is closed.
    void* OpenPlayer(VideoSurface* surface, const std::string& url, int networkCachingMs);
    // True when the URL reaches playing before it ends or fails, within the bound.
    bool ProbeUrl(const std::string& url);
    bool Play(void* player);
    bool Pause(void* player);
    bool Stop(void* player);
    bool ClosePlayer(void* player);
    bool SetAspectRatio(void* player, const std::string& ratio);
    bool SetEventCallback(void* player, StreamPlayCallback callback, void* user);
    // Width and height 0 keep the video's size. Paths are UTF-8.
    bool TakeSnapshot(void* player, const std::string& path, int width, int height);
    bool StartRecord(void* player, const std::string& path);
    bool StopRecord(void* player);

private:
    using ItemPtr = std::shared_ptr<STREAM_PLAYER_ITEM>;
    struct STREAM_RECORD_ITEM {
        void* player = nullptr;
        std::string name;
    };

    static void EventCallback(const libvlc_event_t* event, void* item);
    void OnEventMessage(CMessageEvent& message);
    // The media of a URL; an RTSP URL gets the relay it is read through.
    libvlc_media_t* MediaFor(const std::string& url, std::unique_ptr<CRtspRelay>& relay) const;
    // A player item for the media (taken) and its relay, appended to the
    // list; null when no player could be made.
    ItemPtr AddItem(libvlc_media_t* media, std::unique_ptr<CRtspRelay> relay, VideoSurface* surface,
                    bool waitArmed);
    void AttachEvents(STREAM_PLAYER_ITEM& item, bool buffering);
    // Plays the item until its first decisive event (bounded); its result.
    bool PlayToFirstEvent(STREAM_PLAYER_ITEM& item);
    ItemPtr Find(void* player) const;
    ItemPtr FindById(uint64_t id) const;
    ItemPtr Take(void* player);
    ItemPtr TakeSurfacePlayer(const VideoSurface* surface);
    // Stops and releases the player of an item already taken out of the list.
    void Dispose(const ItemPtr& item);
    void EndRecording(std::list<STREAM_RECORD_ITEM>::iterator record);
    std::string NextBroadcastName();

    libvlc_instance_t* m_pInstance = nullptr;
    mutable std::mutex m_listMutex;
    std::list<ItemPtr> m_players;
    uint64_t m_nextItemId = 1;
    uint64_t m_actingId = 0; // the item the event thread acts on (list lock)
    std::condition_variable m_actingDone;
    std::unique_ptr<CWorkerThread> m_eventThread;
    libvlc_instance_t* m_pVlm = nullptr;
    std::list<STREAM_RECORD_ITEM> m_records;
    bool m_vlmStarted = false; // a broadcast was added: the manager exists
    uint64_t m_broadcastCount = 0;
};

} // namespace TuvikVLCMediaPlayer
