#pragma once

#include "player/PlayerArgs.h"

#include <QString>
#include <functional>

// Fetches a remote recording through the player SDK into a local file of
// the user's temporary folder. progress gets each percentage; the fetch
// gives up after kIdleLimitMs without progress.
namespace RemoteFetch {

constexpr int kIdleLimitMs = 50000;

// The local copy, or empty when the download failed.
QString Fetch(const PlayerArgs& args, const std::function<void(int percent)>& progress = {});

} // namespace RemoteFetch
