/*
 * Keeps a locked table of menu builders by number and makes a fresh, numbered menu from one on
 * request.
 */
#include "controls/LangMenuResources.h"

#include "controls/LangNumbers.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_mutex;

std::map<int, CLangMenuResources::Builder>& Builders() {
    // Built on first use, so registrations during static initialisation find a constructed map
    // whatever their order.
    static std::map<int, CLangMenuResources::Builder> builders;
    return builders;
}
} // namespace

void CLangMenuResources::Register(int menu, Builder builder) {
    std::lock_guard lock(g_mutex);
    Builders()[menu] = std::move(builder);
}

std::unique_ptr<QMenu> CLangMenuResources::Create(int menu) {
    Builder builder;
    {
        std::lock_guard lock(g_mutex);
        const auto found = Builders().find(menu);
        if (found == Builders().end())
            return nullptr;
        // The copy lets the builder run after the lock is released; a builder that calls Create
        // for another menu would otherwise deadlock.
        builder = found->second;
    }
    auto result = std::make_unique<QMenu>();
    LangNumbers::SetMenuNumber(result.get(), menu);
    builder(*result);
    return result;
}
