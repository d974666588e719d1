/*
 * Plays, probes and records URL streams and files through libVLC functions bound at run time. A
 * URL becomes a media (for RTSP, one that reads a local relay), the media a player, and the player
 * an item in a list guarded by m_listMutex. libVLC events wake a waiting opener and are then
 * posted by item id and run number to the event thread, which looks the item up again before it
 * calls the user. Closing works in a fixed order: out of the list, wait for a running callback,
 * stop, release, drop the relay. Recordings run on a second libVLC instance and are tied to a
 * player by its handle alone.
 */
#include "video/VLCMediaPlayer.h"

#include "common/ProgramFolder.h"
#include "platform/surface/VideoSurface.h"
#include "video/MediaLibrary.h"
#include "video/RtspRelay.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>

namespace TuvikVLCMediaPlayer {

// Its address is given to libVLC as the data pointer of the event and picture callbacks, so an
// item must stay where it is until Dispose has released the player.
struct STREAM_PLAYER_ITEM {
    VLCMediaPlayer* owner = nullptr;
    // Event messages carry this number instead of a pointer: a message handled after the item was
    // closed finds no match, even if a new item was allocated at the old address.
    uint64_t id = 0;
    libvlc_media_player_t* player = nullptr;
    VideoSurface* surface = nullptr;
    // The RTSP receiver the player reads from; null for other URLs.
    std::unique_ptr<CRtspRelay> relay;

    // The first-event wait of the opener.
    std::mutex waitMutex;
    std::condition_variable waitDone;
    // These three flags are guarded by waitMutex. The first decisive event sets firstResult; later
    // ones leave it alone.
    bool waitArmed = false;
    bool firstArrived = false;
    bool firstResult = false;

    // Under the owner's list lock.
    StreamPlayCallback callback;
    void* user = nullptr;
    // The end of this run was reported (an end or a failure raises several
    // events); cleared by playing and by every start.
    bool stopReported = false;
    // Counts the starts by Play; events of an earlier run (of the opener's
    // trial) are dropped.
    std::atomic<uint32_t> run{0};

    // The pictures drawn in turn (the surface may still hold the last one)
    // and the one being drawn; touched only on the library's video thread.
    QImage frames[2];
    int drawing = 0;
};

namespace {

const char* const kLocationPrefixes[] = {"rtsp://", "rtmp://", "rtp://", "tcp://",
                                         "udp://",  "ftp://",  "http://", "https://"};

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// ---- pictures into the surface ----

unsigned SetupFormat(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                     unsigned* lines) {
    auto* item = static_cast<STREAM_PLAYER_ITEM*>(*opaque);
    // The surface's size replaces the video's, so libVLC does the scaling. While the surface has
    // no size the video keeps its own.
    const QSize size = item->surface->SurfaceSize();
    if (!size.isEmpty()) {
        *width = unsigned(size.width());
        *height = unsigned(size.height());
    }
    // Returning 0 tells libVLC that the output could not be set up.
    if (*width == 0 || *height == 0)
        return 0;
    // RV32 has 4 bytes a pixel, the layout of Format_RGB32, so libVLC can write straight into the
    // image memory.
    std::memcpy(chroma, "RV32", 4);
    for (QImage& frame : item->frames)
        frame = QImage(int(*width), int(*height), QImage::Format_RGB32);
    // The line length comes from QImage itself; a picture 640 pixels wide gives 2560 bytes.
    pitches[0] = unsigned(item->frames[0].bytesPerLine());
    lines[0] = *height;
    return 1;
}

// Drops just the item's own references. QImage shares its pixels by count, so a copy held
// elsewhere stays intact.
void CleanupFormat(void* opaque) {
    for (QImage& frame : static_cast<STREAM_PLAYER_ITEM*>(opaque)->frames)
        frame = QImage();
}

void* LockFrame(void* opaque, void** planes) {
    auto* item = static_cast<STREAM_PLAYER_ITEM*>(opaque);
    // The next picture goes into the other buffer; when the surface still
    // holds that one too, into a new buffer of its own.
    item->drawing = 1 - item->drawing;
    QImage& frame = item->frames[item->drawing];
    // On a shared image bits() would first copy the old pixels, which the new picture overwrites
    // anyway; a fresh image avoids that copy.
    if (!frame.isDetached())
        frame = QImage(frame.size(), QImage::Format_RGB32);
    planes[0] = frame.bits();
    // No picture identifier is needed, because PresentFrame finds the picture through
    // item->drawing.
    return nullptr;
}

void PresentFrame(void* opaque, void*) {
    auto* item = static_cast<STREAM_PLAYER_ITEM*>(opaque);
    item->surface->PresentFrame(item->frames[item->drawing]);
}

// A value of a stream-output chain, quoted so that the text cannot end it.
std::string QuotedChainValue(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Example: a"b becomes "a\"b" with the outer quotes added, so the inner quote stays part
        // of the value.
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string VLCMediaPlayer::DefaultLibraryPath() {
    const QString own = CProgramFolder::File(QStringLiteral("StreamPlay/libvlc.so.5"));
    return QFileInfo::exists(own) ? own.toStdString() : std::string(kSystemMediaLibrary);
}

VLCMediaPlayer::VLCMediaPlayer(const std::string& libraryPath) {
    SetMediaLibraryPath(libraryPath);
    if (!LoadMediaLibrary())
        return;
    const char* const playArgs[] = {"--no-media-library", "--ignore-config", "--no-mouse-events", "--no-osd",
                                    "--no-snapshot-preview", "-I", "dummy", "--vout", "dummy", "--reset-config",
                                    "--quiet"};
    m_pInstance = MediaLibrary().libvlc_new(int(std::size(playArgs)), playArgs);
    // With m_pInstance null no player is ever made, so the missing event thread is not reached.
    if (!m_pInstance)
        return;
    m_eventThread = std::make_unique<CWorkerThread>([this](CMessageEvent& message) { OnEventMessage(message); });
    const char* const vlmArgs[] = {"--ignore-config", "-I", "dummy", "--quiet"};
    // If this second instance cannot be made, playing still works; StartRecord tests m_pVlm and
    // fails on its own.
    m_pVlm = MediaLibrary().libvlc_new(int(std::size(vlmArgs)), vlmArgs);
}

// Release calls library functions, so the library may be unloaded only after it.
VLCMediaPlayer::~VLCMediaPlayer() {
    Release();
    UnloadMediaLibrary();
}

// A second call finds the lists empty and the pointers null, and so does nothing.
void VLCMediaPlayer::Release() {
    if (!IsMediaLibraryLoaded())
        return;
    std::list<ItemPtr> players;
    {
        std::lock_guard lock(m_listMutex);
        // The items are moved out first and disposed of without the lock, because Dispose takes
        // the same non-recursive mutex.
        players.swap(m_players);
    }
    for (const ItemPtr& item : players)
        Dispose(item);
    if (m_pInstance) {
        MediaLibrary().libvlc_release(m_pInstance);
        m_pInstance = nullptr;
    }
    if (m_pVlm) {
        while (!m_records.empty())
            EndRecording(m_records.begin());
        // The broadcast manager exists from the first broadcast on and holds
        // its instance, also after the last broadcast ended.
        if (m_vlmStarted)
            MediaLibrary().libvlc_vlm_release(m_pVlm);
        m_vlmStarted = false;
        MediaLibrary().libvlc_release(m_pVlm);
        m_pVlm = nullptr;
    }
    // The event thread goes last: EventCallback posts to it until the last player has been
    // stopped.
    if (m_eventThread) {
        m_eventThread->Quit();
        m_eventThread->Join(kEventThreadJoinMs);
        m_eventThread.reset();
    }
}

libvlc_media_t* VLCMediaPlayer::MediaFor(const std::string& url, std::unique_ptr<CRtspRelay>& relay) const {
    const MediaLibraryEntryPoints& vlc = MediaLibrary();
    // The relay is handed back through the reference and must live as long as the player reading
    // from it. When Start fails, the caller's own pointer frees it on return.
    if (CRtspRelay::IsRtspUrl(url)) {
        // The media library has no RTSP client of its own here: it reads the
        // relay's transport stream instead.
        relay = std::make_unique<CRtspRelay>(url);
        if (!relay->Start())
            return nullptr;
        libvlc_media_t* media = vlc.libvlc_media_new_location(m_pInstance, relay->LocalUrl().c_str());
        // Naming the demuxer spares libVLC from guessing the format of the relayed data.
        if (media)
            vlc.libvlc_media_add_option(media, ":demux=ts");
        return media;
    }
    const bool location = std::any_of(std::begin(kLocationPrefixes), std::end(kLocationPrefixes),
                                      [&](const char* prefix) { return Contains(url, prefix); });
    return location ? vlc.libvlc_media_new_location(m_pInstance, url.c_str())
                    : vlc.libvlc_media_new_path(m_pInstance, url.c_str());
}

VLCMediaPlayer::ItemPtr VLCMediaPlayer::AddItem(libvlc_media_t* media, std::unique_ptr<CRtspRelay> relay,
                                                VideoSurface* surface, bool waitArmed) {
    const MediaLibraryEntryPoints& vlc = MediaLibrary();
    libvlc_media_player_t* player = vlc.libvlc_media_player_new_from_media(media);
    // The player keeps its own reference to the media, so the caller's is given back here whether
    // or not a player was made. Callers must not touch the media afterwards.
    vlc.libvlc_media_release(media);
    if (!player)
        return nullptr;
    auto item = std::make_shared<STREAM_PLAYER_ITEM>();
    item->owner = this;
    item->player = player;
    item->surface = surface;
    item->relay = std::move(relay);
    // Set before any event is attached, so that the first event cannot slip past the wait.
    item->waitArmed = waitArmed;
    if (surface) {
        vlc.libvlc_video_set_callbacks(player, LockFrame, nullptr, PresentFrame, item.get());
        vlc.libvlc_video_set_format_callbacks(player, SetupFormat, CleanupFormat);
    }
    std::lock_guard lock(m_listMutex);
    item->id = m_nextItemId++;
    m_players.push_back(item);
    return item;
}

void VLCMediaPlayer::AttachEvents(STREAM_PLAYER_ITEM& item, bool buffering) {
    const MediaLibraryEntryPoints& vlc = MediaLibrary();
    libvlc_event_manager_t* events = vlc.libvlc_media_player_event_manager(item.player);
    vlc.libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, EventCallback, &item);
    vlc.libvlc_event_attach(events, libvlc_MediaPlayerEndReached, EventCallback, &item);
    // A buffering event already counts as success for the trial in OpenPlayer. ProbeUrl leaves it
    // out and so waits for real playing.
    if (buffering)
        vlc.libvlc_event_attach(events, libvlc_MediaPlayerBuffering, EventCallback, &item);
    vlc.libvlc_event_attach(events, libvlc_MediaPlayerPlaying, EventCallback, &item);
    // The media reports its own end and error as well. libvlc_media_player_get_media adds a
    // reference, which is given back below.
    if (libvlc_media_t* media = vlc.libvlc_media_player_get_media(item.player)) {
        vlc.libvlc_event_attach(vlc.libvlc_media_event_manager(media), libvlc_MediaStateChanged, EventCallback,
                                &item);
        vlc.libvlc_media_release(media);
    }
}

bool VLCMediaPlayer::PlayToFirstEvent(STREAM_PLAYER_ITEM& item) {
    MediaLibrary().libvlc_media_player_play(item.player);
    std::unique_lock lock(item.waitMutex);
    // The predicate covers an event that arrives between the start of playing and this wait;
    // without it that wake-up would be lost.
    item.waitDone.wait_for(lock, std::chrono::milliseconds(kFirstEventWaitMs), [&] { return item.firstArrived; });
    // Disarmed under waitMutex, so events of later runs no longer touch the result.
    item.waitArmed = false;
    return item.firstArrived && item.firstResult;
}

void* VLCMediaPlayer::OpenPlayer(VideoSurface* surface, const std::string& url, int networkCachingMs) {
    if (!m_pInstance || url.empty())
        return nullptr;
    if (surface) {
        if (ItemPtr old = TakeSurfacePlayer(surface))
            Dispose(old);
    }
    std::unique_ptr<CRtspRelay> relay;
    libvlc_media_t* media = MediaFor(url, relay);
    if (!media)
        return nullptr;
    const MediaLibraryEntryPoints& vlc = MediaLibrary();
    if (Contains(url, ".hevc"))
        vlc.libvlc_media_add_option(media, ":demux=hevc");
    // A smaller caching time from the caller is raised to the relay's minimum; a larger one is
    // kept.
    if (relay)
        networkCachingMs = std::max(networkCachingMs, CRtspRelay::kMinPlayerCachingMs);
    if (Contains(url, "://") && !Contains(url, "file:///"))
        vlc.libvlc_media_add_option(media, (":network-caching=" + std::to_string(networkCachingMs)).c_str());
    for (const char* option : {":avcodec-hw=any", ":no-mouse-events", ":reset-config"})
        vlc.libvlc_media_add_option(media, option);
    if (!surface) {
        vlc.libvlc_media_add_option(media, ":no-video");
        vlc.libvlc_media_add_option(media, ":no-audio");
    }
    ItemPtr item = AddItem(media, std::move(relay), surface, surface != nullptr);
    if (!item)
        return nullptr;
    // Setting the surface's own ratio, such as 640:360, makes the picture fill it instead of
    // keeping the video's shape. SetAspectRatio looks the player up in the list, so AddItem must
    // have run.
    if (surface) {
        const QSize size = surface->SurfaceSize();
        SetAspectRatio(item->player, std::to_string(size.width()) + ":" + std::to_string(size.height()));
    }
    AttachEvents(*item, surface != nullptr);
    if (surface) {
        // The trial's result is not used; the player is handed out stopped in either case. Events
        // left over from the trial carry run 0 and are dropped once Play has raised the run to 1.
        PlayToFirstEvent(*item);
        vlc.libvlc_media_player_stop(item->player);
    }
    return item->player;
}

bool VLCMediaPlayer::ProbeUrl(const std::string& url) {
    if (!m_pInstance || url.empty())
        return false;
    std::unique_ptr<CRtspRelay> relay;
    libvlc_media_t* media = MediaFor(url, relay);
    if (!media)
        return false;
    ItemPtr item = AddItem(media, std::move(relay), nullptr, true);
    if (!item)
        return false;
    AttachEvents(*item, false);
    const bool playing = PlayToFirstEvent(*item);
    // Taken out of the list before disposal, so the events posted by the probe find no item.
    Dispose(Take(item->player));
    return playing;
}

void VLCMediaPlayer::EventCallback(const libvlc_event_t* event, void* data) {
    auto* item = static_cast<STREAM_PLAYER_ITEM*>(data);
    if (!event || !item)
        return;
    bool stopped = false;
    switch (event->type) {
    case libvlc_MediaStateChanged:
        // Just the end and error states matter here. They repeat what the player's own events say,
        // and OnEventMessage reports the first of them.
        if (event->u.media_state_changed.new_state != libvlc_Ended &&
            event->u.media_state_changed.new_state != libvlc_Error)
            return;
        stopped = true;
        break;
    case libvlc_MediaPlayerEndReached:
    case libvlc_MediaPlayerEncounteredError:
        stopped = true;
        break;
    case libvlc_MediaPlayerBuffering:
    case libvlc_MediaPlayerPlaying:
        break;
    default:
        return;
    }
    {
        std::lock_guard lock(item->waitMutex);
        if (item->waitArmed && !item->firstArrived) {
            item->firstArrived = true;
            item->firstResult = !stopped;
            item->waitDone.notify_all();
        }
    }
    // Buffering serves the opener's wait only and is not passed on to the user.
    if (event->type == libvlc_MediaPlayerBuffering)
        return;
    // The run is read now, so the message names the start it belongs to. If Play is called before
    // it is handled, run 1 no longer equals run 2 and the message is dropped.
    item->owner->m_eventThread->Post(stopped ? WM_PLAYER_STOPPED : WM_PLAYER_PLAYING, intptr_t(item->id),
                                     intptr_t(item->run.load()));
}

void VLCMediaPlayer::OnEventMessage(CMessageEvent& message) {
    ItemPtr item;
    StreamPlayCallback callback;
    void* user = nullptr;
    const bool stopped = message.Message() == WM_PLAYER_STOPPED;
    {
        std::lock_guard lock(m_listMutex);
        item = FindById(uint64_t(message.WParam()));
        if (!item || uint32_t(message.LParam()) != item->run || (stopped && item->stopReported))
            return;
        // A playing event clears the flag, so a later end within the same run is reported again.
        item->stopReported = stopped;
        callback = item->callback;
        user = item->user;
        // Marks the item as busy; Dispose on another thread waits until this is cleared. Ids start
        // at 1, so 0 means no item.
        m_actingId = item->id;
    }
    if (stopped && MediaLibrary().libvlc_media_player_is_playing(item->player))
        MediaLibrary().libvlc_media_player_stop(item->player);
    // Called without the list lock, because the callback may itself call Play or ClosePlayer,
    // which take it. The local shared pointer keeps the item alive meanwhile.
    if (callback)
        callback(item->player, stopped ? STREAMPLAYCODE_STOPPED : STREAMPLAYCODE_PLAYING, user);
    {
        std::lock_guard lock(m_listMutex);
        m_actingId = 0;
    }
    m_actingDone.notify_all();
}

// The returned shared pointer keeps the item alive after the lock is gone, but the player itself
// may still be closed.
VLCMediaPlayer::ItemPtr VLCMediaPlayer::Find(void* player) const {
    if (!player)
        return nullptr;
    std::lock_guard lock(m_listMutex);
    const auto it = std::find_if(m_players.begin(), m_players.end(),
                                 [player](const ItemPtr& item) { return item->player == player; });
    return it == m_players.end() ? nullptr : *it;
}

// The caller must already hold m_listMutex, unlike with Find, which locks for itself.
VLCMediaPlayer::ItemPtr VLCMediaPlayer::FindById(uint64_t id) const {
    const auto it =
        std::find_if(m_players.begin(), m_players.end(), [id](const ItemPtr& item) { return item->id == id; });
    return it == m_players.end() ? nullptr : *it;
}

// Finding and erasing happen under one lock, so two callers can never both get the item and
// release its player twice.
VLCMediaPlayer::ItemPtr VLCMediaPlayer::Take(void* player) {
    std::lock_guard lock(m_listMutex);
    const auto it = std::find_if(m_players.begin(), m_players.end(),
                                 [player](const ItemPtr& item) { return item->player == player; });
    if (it == m_players.end())
        return nullptr;
    ItemPtr item = *it;
    m_players.erase(it);
    return item;
}

// The surface must not be null: players opened without a surface would match it.
VLCMediaPlayer::ItemPtr VLCMediaPlayer::TakeSurfacePlayer(const VideoSurface* surface) {
    std::lock_guard lock(m_listMutex);
    const auto it = std::find_if(m_players.begin(), m_players.end(),
                                 [surface](const ItemPtr& item) { return item->surface == surface; });
    if (it == m_players.end())
        return nullptr;
    ItemPtr item = *it;
    m_players.erase(it);
    return item;
}

void VLCMediaPlayer::Dispose(const ItemPtr& item) {
    if (!item)
        return;
    // A user callback that closes its own player runs on the event thread; waiting here would mean
    // waiting for itself.
    if (m_eventThread && !m_eventThread->IsCurrentThread()) {
        // Waits out the item's callback that is running; out of the list,
        // the item gets no new one.
        std::unique_lock lock(m_listMutex);
        m_actingDone.wait_for(lock, std::chrono::milliseconds(kCallbackWaitMs),
                              [&] { return m_actingId != item->id; });
    }
    // Stopping ends the player's input and picture threads, the sources of
    // its events and pictures; after the release none can arrive.
    MediaLibrary().libvlc_media_player_stop(item->player);
    MediaLibrary().libvlc_media_player_release(item->player);
    item->relay.reset(); // its readers are gone with the player
}

bool VLCMediaPlayer::Play(void* player) {
    const ItemPtr item = m_pInstance ? Find(player) : nullptr;
    if (!item)
        return false;
    {
        // Run and flag change together under the lock, so the event thread cannot pair the new run
        // with the old flag.
        std::lock_guard lock(m_listMutex);
        item->stopReported = false;
        ++item->run;
    }
    // libVLC returns 0 when playing was started.
    return MediaLibrary().libvlc_media_player_play(item->player) == 0;
}

bool VLCMediaPlayer::Pause(void* player) {
    const ItemPtr item = Find(player);
    // The libVLC call toggles: a second one resumes playing. The return value tells just that the
    // player is known.
    if (item)
        MediaLibrary().libvlc_media_player_pause(item->player);
    return item != nullptr;
}

bool VLCMediaPlayer::Stop(void* player) {
    const ItemPtr item = Find(player);
    if (item && MediaLibrary().libvlc_media_player_is_playing(item->player))
        MediaLibrary().libvlc_media_player_stop(item->player);
    return item != nullptr;
}

bool VLCMediaPlayer::ClosePlayer(void* player) {
    const ItemPtr item = player ? Take(player) : nullptr;
    Dispose(item);
    return item != nullptr;
}

bool VLCMediaPlayer::SetAspectRatio(void* player, const std::string& ratio) {
    const ItemPtr item = ratio.empty() ? nullptr : Find(player);
    if (item)
        MediaLibrary().libvlc_video_set_aspect_ratio(item->player, ratio.c_str());
    return item != nullptr;
}

bool VLCMediaPlayer::SetEventCallback(void* player, StreamPlayCallback callback, void* user) {
    if (!player)
        return false;
    std::lock_guard lock(m_listMutex);
    // Searched here rather than through Find, because the lock has to cover the writes to callback
    // and user as well.
    const auto it = std::find_if(m_players.begin(), m_players.end(),
                                 [player](const ItemPtr& item) { return item->player == player; });
    if (it == m_players.end())
        return false;
    (*it)->callback = std::move(callback);
    (*it)->user = user;
    return true;
}

bool VLCMediaPlayer::TakeSnapshot(void* player, const std::string& path, int width, int height) {
    const ItemPtr item = path.empty() ? nullptr : Find(player);
    return item && MediaLibrary().libvlc_video_take_snapshot(item->player, 0, path.c_str(), unsigned(width),
                                                              unsigned(height)) == 0;
}

void VLCMediaPlayer::EndRecording(std::list<STREAM_RECORD_ITEM>::iterator record) {
    // Stopped before it is deleted, while the name is still known to the broadcast manager.
    // Erasing makes the iterator invalid.
    MediaLibrary().libvlc_vlm_stop_media(m_pVlm, record->name.c_str());
    MediaLibrary().libvlc_vlm_del_media(m_pVlm, record->name.c_str());
    m_records.erase(record);
}

std::string VLCMediaPlayer::NextBroadcastName() {
    // Local time to the millisecond, and a count: two recordings started in
    // the same millisecond get names of their own.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    return stamp.toStdString() + "-" + std::to_string(++m_broadcastCount);
}

bool VLCMediaPlayer::StartRecord(void* player, const std::string& path) {
    const ItemPtr item = player && m_pVlm && !path.empty() ? Find(player) : nullptr;
    if (!item)
        return false;
    const auto old = std::find_if(m_records.begin(), m_records.end(),
                                  [player](const STREAM_RECORD_ITEM& record) { return record.player == player; });
    // A player has one recording at a time, so starting a new one ends the old one.
    if (old != m_records.end())
        EndRecording(old);
    const MediaLibraryEntryPoints& vlc = MediaLibrary();
    libvlc_media_t* media = vlc.libvlc_media_player_get_media(item->player);
    if (!media)
        return false;
    // For a player behind a relay this is the relay's local address, so the recording reads from
    // the relay too.
    char* mrl = vlc.libvlc_media_get_mrl(media);
    vlc.libvlc_media_release(media);
    if (!mrl)
        return false;
    const std::string input = mrl;
    // libVLC allocated the text, so libVLC has to free it.
    vlc.libvlc_free(mrl);
    const std::string name = NextBroadcastName();
    // For /r/a.ts the chain reads #transcode:file{dst="/r/a.ts",no-overwrite}; an existing file is
    // not replaced.
    const std::string output = "#transcode:file{dst=" + QuotedChainValue(path) + ",no-overwrite}";
    const char* const options[] = {"sout-all", "sout-keep"};
    // Set before the call, because a failed add can already have created the manager that Release
    // must free.
    m_vlmStarted = true;
    // The final 1 enables the broadcast and the 0 turns looping off.
    if (vlc.libvlc_vlm_add_broadcast(m_pVlm, name.c_str(), input.c_str(), output.c_str(), 2, options, 1, 0) != 0)
        return false;
    if (vlc.libvlc_vlm_play_media(m_pVlm, name.c_str()) != 0) {
        vlc.libvlc_vlm_del_media(m_pVlm, name.c_str());
        return false;
    }
    m_records.push_back({player, name});
    return true;
}

bool VLCMediaPlayer::StopRecord(void* player) {
    // Searched by handle in m_records alone, so a recording can still be ended after its player
    // was closed.
    const auto record = std::find_if(m_records.begin(), m_records.end(),
                                     [player](const STREAM_RECORD_ITEM& item) { return item.player == player; });
    if (!player || record == m_records.end())
        return false;
    EndRecording(record);
    return true;
}

} // namespace TuvikVLCMediaPlayer
