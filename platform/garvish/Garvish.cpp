/*
 * Maps the library's plain functions onto the one CGarvishService object. Each setter changes a
 * single callback in a copy of the set and stores the whole set again. The service takes its
 * working copy when it starts, so callbacks must be set before GARVISH_StartService to count for
 * that run.
 */
#include "platform/garvish/Garvish.h"

#include "platform/garvish/GarvishService.h"

namespace {

// Reading and storing lock separately, so setters must be called one at a time; of two overlapping
// calls the later store would undo the other's change.
template <class Set>
int SetCallback(Set set) {
    CGarvishService& service = CGarvishService::Instance();
    CGarvishService::Callbacks callbacks = service.GetCallbacks();
    set(callbacks);
    service.SetCallbacks(callbacks);
    return 1;
}

} // namespace

int GARVISH_Initialize() {
    // Asking for the instance is enough: the first call constructs it.
    CGarvishService::Instance();
    return 1;
}

int GARVISH_Cleanup() {
    CGarvishService::Instance().Stop();
    return 1;
}

int GARVISH_SetLoginCheck(GARVISH_LOGIN_CHECK check) {
    return SetCallback([check](CGarvishService::Callbacks& callbacks) { callbacks.login = check; });
}

int GARVISH_SetFileSearch(GARVISH_FILE_SEARCH search) {
    return SetCallback([search](CGarvishService::Callbacks& callbacks) { callbacks.search = search; });
}

int GARVISH_SetOpenByTime(GARVISH_OPEN_BY_TIME open) {
    return SetCallback([open](CGarvishService::Callbacks& callbacks) { callbacks.open = open; });
}

int GARVISH_SetReadData(GARVISH_READ_DATA read) {
    return SetCallback([read](CGarvishService::Callbacks& callbacks) { callbacks.read = read; });
}

int GARVISH_StartService(int, uint16_t port) {
    return CGarvishService::Instance().Start(port) ? 1 : 0;
}

int GARVISH_StopService() {
    CGarvishService::Instance().Stop();
    return 1;
}

void GARVISH_SearchResult(const _NETFILE_SEARCHITEM* item, int handle) {
    CGarvishService::Instance().SearchResult(item, handle);
}

uint16_t GARVISH_ServicePort() {
    return CGarvishService::Instance().Port();
}
