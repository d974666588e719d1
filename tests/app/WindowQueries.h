#pragma once

#include "app/DeviceTreeView.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "video/BackVideo.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <vector>

// What the running main window shows, for the window tests.

// The cameras the cells 0..15 of the current page show (null: none).
inline std::vector<const CTermCamera*> ShownCameras(const CBackVideo& area) {
    std::vector<const CTermCamera*> cameras;
    for (int cell = 0; cell < 16; ++cell)
        cameras.push_back(area.CellCamera(cell));
    return cameras;
}

inline QTreeWidgetItem* ItemOf(QTreeWidget& tree, CDeviceTreeView::Kind kind, const std::function<bool(QTreeWidgetItem*)>& match) {
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (CDeviceTreeView::KindOf(*it) == kind && match(*it))
            return *it;
    return nullptr;
}

// "server/channel" of the cameras the cells 0..15 show ("" for none).
inline QStringList ShownNames(const CBackVideo& area) {
    QStringList names;
    for (const CTermCamera* camera : ShownCameras(area))
        names << (camera ? QStringLiteral("%1/%2").arg(camera->m_pServer->m_strName).arg(camera->m_nChannel) : QString());
    return names;
}
