/*
 * Opens a shared library with dlopen and fills a table of function pointers from it, every slot or
 * none. Path, module handle, flag and table sit in one process-wide state that the functions
 * share. The path is set first, LoadMediaLibrary then binds, MediaLibrary hands out the table, and
 * UnloadMediaLibrary undoes the binding.
 */
#include "video/MediaLibrary.h"

#include <unistd.h>

namespace {

struct MediaLibraryState {
    std::string path;
    void* module = nullptr;
    bool loaded = false;
    MediaLibraryEntryPoints entryPoints;
};

MediaLibraryState& State() {
    static MediaLibraryState state;
    return state;
}

bool IsBareFileName(const std::string& path) {
    return path.find('/') == std::string::npos;
}

// Binds every slot in declaration order; stops at the first missing name.
bool BindAll(void* module, MediaLibraryEntryPoints& s) {
#define QV_BIND(name) BindEntryPoint(module, #name, s.name)
    return QV_BIND(libvlc_new) && QV_BIND(libvlc_release) && QV_BIND(libvlc_media_new_path) &&
           QV_BIND(libvlc_media_new_location) && QV_BIND(libvlc_media_add_option) &&
           QV_BIND(libvlc_media_player_new_from_media) && QV_BIND(libvlc_media_release) &&
           QV_BIND(libvlc_video_set_callbacks) && QV_BIND(libvlc_video_set_format_callbacks) &&
           QV_BIND(libvlc_media_player_play) && QV_BIND(libvlc_media_player_stop) &&
           QV_BIND(libvlc_media_player_release) && QV_BIND(libvlc_media_player_is_playing) &&
           QV_BIND(libvlc_media_player_pause) && QV_BIND(libvlc_video_set_aspect_ratio) &&
           QV_BIND(libvlc_media_player_event_manager) && QV_BIND(libvlc_event_attach) &&
           QV_BIND(libvlc_media_player_get_media) && QV_BIND(libvlc_media_event_manager) &&
           QV_BIND(libvlc_video_take_snapshot) && QV_BIND(libvlc_media_get_mrl) && QV_BIND(libvlc_free) &&
           QV_BIND(libvlc_vlm_add_broadcast) && QV_BIND(libvlc_vlm_play_media) && QV_BIND(libvlc_vlm_stop_media) &&
           QV_BIND(libvlc_vlm_del_media) && QV_BIND(libvlc_vlm_release);
#undef QV_BIND
}

} // namespace

bool SetMediaLibraryPath(const std::string& path) {
    // A new path does not rebind: a loaded library stays bound, and LoadMediaLibrary keeps
    // returning true for it, until UnloadMediaLibrary has run.
    if (State().path == path)
        return false;
    State().path = path;
    return true;
}

bool LoadMediaLibrary() {
    MediaLibraryState& state = State();
    if (state.loaded)
        return true;
    UnloadMediaLibrary();
    // access() would look for a bare name in the working directory, while dlopen searches the
    // system's library directories, so the existence check covers paths with a slash.
    if (state.path.empty() || (!IsBareFileName(state.path) && access(state.path.c_str(), F_OK) != 0))
        return false;
    state.module = dlopen(state.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // BindAll may have filled some slots before it met a missing name; unloading clears those as
    // well.
    if (!state.module || !BindAll(state.module, state.entryPoints)) {
        UnloadMediaLibrary();
        return false;
    }
    state.loaded = true;
    return true;
}

int UnloadMediaLibrary() {
    MediaLibraryState& state = State();
    // The slots are emptied before dlclose, so the table keeps no address into a module that may
    // be unmapped.
    state.entryPoints = MediaLibraryEntryPoints();
    state.loaded = false;
    if (!state.module)
        return 0;
    const int result = dlclose(state.module);
    state.module = nullptr;
    return result;
}

bool IsMediaLibraryLoaded() {
    return State().loaded;
}

const MediaLibraryEntryPoints& MediaLibrary() {
    return State().entryPoints;
}
