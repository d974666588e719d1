#pragma once

#include "app/tree/DeviceTreeView.h"
#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "video/BackVideo.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <vector>

// What the running main window shows, and what the operator does to it,
// for the window tests.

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

// Runs action while the first dialog that opens over the main window is
// handed to inspect and closed.
inline void WithDialogOf(QWidget& main, const std::function<void()>& action, const std::function<void(QDialog&)>& inspect) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* opened = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!opened || opened == &main)
            return;
        poll.stop();
        inspect(*opened);
        opened->done(QDialog::Rejected);
    });
    poll.start(20);
    action();
}

// A key pressed and released on the window.
inline void PressKey(QWidget& window, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(window.windowHandle(), &down);
    QApplication::sendEvent(window.windowHandle(), &up);
}

// Runs the main window on the prepared program folder: then() runs once the
// window is up, after which the program is asked to end quietly; a window
// still running after giveUpMs ends with timedOut.
inline int RunMainWindow(const std::function<void(CZandrelDlg&)>& then, int giveUpMs, int timedOut) {
    CZandrelDlg dialog(nullptr);
    QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog, then] {
        then(dialog);
        QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
    });
    QTimer::singleShot(giveUpMs, &dialog, [&dialog, timedOut] { dialog.done(timedOut); });
    dialog.OnInitDialog();
    return dialog.exec();
}
