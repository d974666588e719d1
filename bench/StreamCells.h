#pragma once

// Cells that play one URL: the stream player of the program drawing the
// same stream into several cell surfaces, as the main window's cells do.

#include "CpuFigure.h"
#include "platform/surface/ImageVideoSurface.h"
#include "video/MediaLibrary.h"
#include "video/VLCMediaPlayer.h"

#include <memory>
#include <string>
#include <vector>

inline CpuFigure PlayInCells(const std::string& url, int cellCount, QSize cellSize, int cachingMs) {
    TuvikVLCMediaPlayer::VLCMediaPlayer player(kSystemMediaLibrary);
    if (!player.IsEnabled())
        return {};
    std::vector<std::unique_ptr<CImageVideoSurface>> cells;
    std::vector<void*> handles;
    for (int i = 0; i < cellCount; ++i) {
        cells.push_back(std::make_unique<CImageVideoSurface>(cellSize));
        handles.push_back(player.OpenPlayer(cells.back().get(), url, cachingMs));
        player.Play(handles.back());
    }
    const CpuFigure figure = MeasureCpu(ProcessCpuSeconds, [&] {
        long frames = 0;
        for (const auto& cell : cells)
            frames += cell->FrameCount();
        return frames;
    });
    for (void* handle : handles)
        player.ClosePlayer(handle);
    return figure;
}
