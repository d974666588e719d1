#pragma once

#include "app/startup/ZandrelApp.h"

// The TV-wall switch on for as long as it lives, then as it was.
class TvWallSwitchOn {
public:
    TvWallSwitchOn() : m_previous(g_bTvWall) { g_bTvWall = true; }
    ~TvWallSwitchOn() { g_bTvWall = m_previous; }
    TvWallSwitchOn(const TvWallSwitchOn&) = delete;
    TvWallSwitchOn& operator=(const TvWallSwitchOn&) = delete;

private:
    bool m_previous;
};
