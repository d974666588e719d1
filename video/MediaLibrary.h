#pragma once

#include <vlc/vlc.h>

#include <dlfcn.h>

#include <string>

// The VLC media library (libvlc), bound at run time. The binding is
// process-wide: one library path, one module, and one slot per entry point
// the stream player uses. Either every entry point is found or the library is
// released again and nothing is bound; the player then stays disabled.
//
// Load and unload on one thread (the GUI thread); the slots are read from
// any thread while the library is bound.

struct MediaLibraryEntryPoints {
    decltype(&::libvlc_new) libvlc_new = nullptr;
    decltype(&::libvlc_release) libvlc_release = nullptr;
    decltype(&::libvlc_media_new_path) libvlc_media_new_path = nullptr;
    decltype(&::libvlc_media_new_location) libvlc_media_new_location = nullptr;
    decltype(&::libvlc_media_add_option) libvlc_media_add_option = nullptr;
    decltype(&::libvlc_media_player_new_from_media) libvlc_media_player_new_from_media = nullptr;
    decltype(&::libvlc_media_release) libvlc_media_release = nullptr;
    decltype(&::libvlc_video_set_callbacks) libvlc_video_set_callbacks = nullptr;
    decltype(&::libvlc_video_set_format_callbacks) libvlc_video_set_format_callbacks = nullptr;
    decltype(&::libvlc_media_player_play) libvlc_media_player_play = nullptr;
    decltype(&::libvlc_media_player_stop) libvlc_media_player_stop = nullptr;
    decltype(&::libvlc_media_player_release) libvlc_media_player_release = nullptr;
    decltype(&::libvlc_media_player_is_playing) libvlc_media_player_is_playing = nullptr;
    decltype(&::libvlc_media_player_pause) libvlc_media_player_pause = nullptr;
    decltype(&::libvlc_video_set_aspect_ratio) libvlc_video_set_aspect_ratio = nullptr;
    decltype(&::libvlc_media_player_event_manager) libvlc_media_player_event_manager = nullptr;
    decltype(&::libvlc_event_attach) libvlc_event_attach = nullptr;
    decltype(&::libvlc_media_player_get_media) libvlc_media_player_get_media = nullptr;
    decltype(&::libvlc_media_event_manager) libvlc_media_event_manager = nullptr;
    decltype(&::libvlc_video_take_snapshot) libvlc_video_take_snapshot = nullptr;
    decltype(&::libvlc_media_get_mrl) libvlc_media_get_mrl = nullptr;
    decltype(&::libvlc_free) libvlc_free = nullptr;
    decltype(&::libvlc_vlm_add_broadcast) libvlc_vlm_add_broadcast = nullptr;
    decltype(&::libvlc_vlm_play_media) libvlc_vlm_play_media = nullptr;
    decltype(&::libvlc_vlm_stop_media) libvlc_vlm_stop_media = nullptr;
    decltype(&::libvlc_vlm_del_media) libvlc_vlm_del_media = nullptr;
    decltype(&::libvlc_vlm_release) libvlc_vlm_release = nullptr;
};

// The library's file name where the system keeps it.
inline constexpr const char* kSystemMediaLibrary = "libvlc.so.5";

// Stores the path when it differs from the stored one; true when it changed.
bool SetMediaLibraryPath(const std::string& path);
// Binds the library at the stored path (a bare file name is searched where
// the system keeps its libraries); true when bound, at once when it already
// is. A path to a missing file is never opened.
bool LoadMediaLibrary();
// Empties every slot and releases the module; the release's result (0 on
// success), or 0 when nothing was held.
int UnloadMediaLibrary();
bool IsMediaLibraryLoaded();
// The slots; all null while the library is not bound.
const MediaLibraryEntryPoints& MediaLibrary();

// Looks the name up in the module: found, the slot takes the address and the
// result is true; missing, the slot is left unchanged.
template <class Function>
bool BindEntryPoint(void* module, const char* name, Function& slot) {
    void* address = dlsym(module, name);
    if (!address)
        return false;
    slot = reinterpret_cast<Function>(address);
    return true;
}
